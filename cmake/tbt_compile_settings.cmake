# Compiler settings of this project's own targets, as interface targets that
# each target links instead of directory-wide flags: they reach neither the
# configure checks nor the installed package's users, and a target shows in
# its link libraries what it is built with.

# Warnings, linked by every library and program defined here (tbt_link_warnings).
add_library(tbt_warnings INTERFACE)
target_compile_options(tbt_warnings INTERFACE -Wall -Wextra)
# GCC 12 reports false -Wrestrict overlaps inside std::string concatenation
# at -O3 (fixed in GCC 13).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tbt_warnings INTERFACE -Wno-restrict)
endif()
if(TBT_WERROR)
  target_compile_options(tbt_warnings INTERFACE -Werror)
endif()

# Highway as the kernels are built with it; tbt_pixel passes it on to every
# target here that includes the kernels' headers.
add_library(tbt_highway INTERFACE)
target_link_libraries(tbt_highway INTERFACE hwy::hwy)
# Highway marks its portable 128-bit fallback as broken for GCC before 12.3 and
# falls back to a one-lane target lacking many operations. Our kernels are
# proven against scalar references on every compiled target, so use EMU128.
target_compile_definitions(tbt_highway INTERFACE HWY_BROKEN_EMU128=0)
# Compile the portable target on every architecture (on aarch64 Highway would
# otherwise start at NEON), so "scalar" is the same baseline everywhere.
target_compile_definitions(tbt_highway INTERFACE HWY_COMPILE_ALL_ATTAINABLE)

# Links tbt_warnings into every library and program defined in <dir> and the
# folders below it; called once all of them exist. Only in the build tree: the
# installed libraries' users choose their own warnings.
function(tbt_link_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:tbt_warnings>)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    tbt_link_warnings(${folder})
  endforeach()
endfunction()
