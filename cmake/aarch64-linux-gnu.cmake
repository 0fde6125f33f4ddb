# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu. The
# libraries come from the private sysroot that scripts/arm64-sysroot.sh
# unpacks (the environment's TBT_ARM64_SYSROOT, default build/arm64-sysroot);
# libc and libstdc++ from the cross compiler's own tree. Programs built here
# run under qemu-aarch64 (the processor is chosen with QEMU_CPU).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(DEFINED ENV{TBT_ARM64_SYSROOT})
  set(TBT_ARM64_SYSROOT "$ENV{TBT_ARM64_SYSROOT}")
else()
  get_filename_component(TBT_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-sysroot" ABSOLUTE)
endif()

set(CMAKE_FIND_ROOT_PATH "${TBT_ARM64_SYSROOT}" /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${TBT_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${TBT_ARM64_SYSROOT}/usr/share/pkgconfig")

# The sysroot's headers and libraries as the compiler's own, so that every
# compile and link (try_compile, the package test's outside build) finds them;
# the linker follows the shared libraries' dependencies there too, and the
# programs find them at run time (RPATH, which also serves the libraries'
# own dependencies, such as MPFR's GMP).
set(_tbt_arm64_libs "${TBT_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu;${TBT_ARM64_SYSROOT}/lib/aarch64-linux-gnu")
string(REPLACE ";" ":" _tbt_arm64_rpath_link "${_tbt_arm64_libs}")
set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${TBT_ARM64_SYSROOT}/usr/include -isystem ${TBT_ARM64_SYSROOT}/usr/include/aarch64-linux-gnu")
set(_tbt_arm64_link_flags "-L${TBT_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu -L${TBT_ARM64_SYSROOT}/lib/aarch64-linux-gnu")
string(APPEND _tbt_arm64_link_flags " -Wl,-rpath-link,${_tbt_arm64_rpath_link} -Wl,--disable-new-dtags,-rpath,${_tbt_arm64_rpath_link}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_tbt_arm64_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_tbt_arm64_link_flags}")

# The emulator finds the dynamic loader, libc and libstdc++ in the cross
# compiler's tree.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
