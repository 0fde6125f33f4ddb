# Installs the build into a fresh prefix and builds programs outside the tree
# against it: examples/consumer through find_package(tbt CONFIG), and one
# that includes every installed header through pkg-config's flags. Each is
# then run. Run with cmake -P and -D BUILD_DIR, SOURCE_DIR, WORK_DIR,
# GENERATOR, CXX, CXX_FLAGS, LINKER_FLAGS.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${WORK_DIR}/cmake -G ${GENERATOR}
                        -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
                        "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/cmake OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${WORK_DIR}/cmake/tbt_consumer COMMAND_ERROR_IS_FATAL ANY)

# Every installed header compiles on its own terms, with pkg-config's flags.
file(GLOB_RECURSE headers RELATIVE ${prefix}/include ${prefix}/include/tbt/*.h)
list(LENGTH headers count)
if(count LESS 20)
  message(FATAL_ERROR "only ${count} headers installed: ${headers}")
endif()
set(source "")
foreach(header IN LISTS headers)
  string(APPEND source "#include <${header}>\n")
endforeach()
string(APPEND source "int main() {\n  tbt::TBT image;\n  image.SetSize(2, 2);\n  return image.ByteCount() == 16 ? 0 : 1;\n}\n")
file(WRITE ${WORK_DIR}/all_headers.cpp "${source}")
file(GLOB_RECURSE pc_files ${prefix}/*/tbt.pc)
get_filename_component(pc_dir "${pc_files}" DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} pkg-config --cflags --libs tbt
                OUTPUT_VARIABLE pc_flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
execute_process(COMMAND ${CXX} -std=c++20 ${cxx_flags} ${WORK_DIR}/all_headers.cpp ${pc_flags} -o ${WORK_DIR}/all_headers
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${WORK_DIR}/all_headers COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${WORK_DIR})
