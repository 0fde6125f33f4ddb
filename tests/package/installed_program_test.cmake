# Installs the command line's component ("tbtbench": the program and its
# assets) into a fresh prefix and runs the installed program from a folder
# without assets: a noise test and a frame's export find the installed
# assets. A copy of the program away from them fails with an error that lists
# the folders searched and names --assets. Run with cmake -P and -D BUILD_DIR,
# WORK_DIR and, for a cross build, EMULATOR (its words separated by '|').
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component tbtbench OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "|" ";" emulator "${EMULATOR}")
set(program ${prefix}/bin/tbtbench)

execute_process(COMMAND ${emulator} ${program} --seed 1 --only 1 WORKING_DIRECTORY ${WORK_DIR}
                OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
if(NOT table MATCHES "Draw alpha")
  message(FATAL_ERROR "the installed program printed no table:\n${table}")
endif()
execute_process(COMMAND ${emulator} ${program} --seed 1 --export ${WORK_DIR}/frame.bmp WORKING_DIRECTORY ${WORK_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
file(SIZE ${WORK_DIR}/frame.bmp size)
if(size LESS 640)
  message(FATAL_ERROR "the exported frame holds ${size} bytes")
endif()

file(COPY ${program} DESTINATION ${WORK_DIR}/lone)
execute_process(COMMAND ${emulator} ${WORK_DIR}/lone/tbtbench --seed 1 --export ${WORK_DIR}/lone.bmp
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status ERROR_VARIABLE message)
foreach(expected "\"${WORK_DIR}\" (the current folder)" "\"${WORK_DIR}/lone/assets\"" "--assets")
  string(FIND "${message}" "${expected}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "without assets: status ${status}, no ${expected} in:\n${message}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
