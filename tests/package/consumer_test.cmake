# Installs the build into a fresh prefix and builds programs outside the tree
# against it: examples/consumer through find_package(tbt CONFIG), and one
# that includes every installed header through pkg-config's flags, with only
# include/ on their include path. Each is then run. Run with cmake -P and
# -D BUILD_DIR, SOURCE_DIR, WORK_DIR, GENERATOR, CXX, CXX_FLAGS, LINKER_FLAGS,
# and for a cross build TOOLCHAIN_FILE, EMULATOR (its words separated by '|')
# and PKG_CONFIG_LIBDIR.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)

string(REPLACE "|" ";" emulator "${EMULATOR}")
set(toolchain "")
if(TOOLCHAIN_FILE)
  # A cross build finds packages inside its sysroot only: name tbt's folder.
  file(GLOB_RECURSE config ${prefix}/*/tbtConfig.cmake)
  get_filename_component(config_dir "${config}" DIRECTORY)
  set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -Dtbt_DIR=${config_dir})
endif()
set(pkg_config_libdir "")
if(PKG_CONFIG_LIBDIR)
  set(pkg_config_libdir PKG_CONFIG_LIBDIR=${PKG_CONFIG_LIBDIR})
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer -B ${WORK_DIR}/cmake -G ${GENERATOR} ${toolchain}
                        -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
                        "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/cmake OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${emulator} ${WORK_DIR}/cmake/tbt_consumer COMMAND_ERROR_IS_FATAL ANY)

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
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} ${pkg_config_libdir} pkg-config --cflags --libs tbt
                OUTPUT_VARIABLE pc_flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# Only include/ goes on a program's path, so that the library's folders
# (platform/, pixel/, ...) do not stand beside the program's own.
file(GLOB_RECURSE targets_files ${prefix}/*/tbtTargets.cmake)
file(READ "${targets_files}" targets)
foreach(flags IN ITEMS "${pc_flags}" "${targets}")
  if(flags MATCHES "include/tbt")
    message(FATAL_ERROR "include/tbt is on the include path: ${CMAKE_MATCH_0} in\n${flags}")
  endif()
endforeach()
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
execute_process(COMMAND ${CXX} -std=c++20 ${cxx_flags} ${WORK_DIR}/all_headers.cpp ${pc_flags} -o ${WORK_DIR}/all_headers
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${emulator} ${WORK_DIR}/all_headers COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${WORK_DIR})
