# The library for other programs: the five libraries with their public
# headers under include/tbt, a CMake package (find_package(tbt CONFIG), targets
# tbt::platform, tbt::pixel, tbt::fx, tbt::texture, tbt::report) and a
# pkg-config file tbt.pc. Included from src/ once the libraries exist.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TBT_PUBLIC_HEADERS
  tbt_platform
    platform/bitmap.h platform/counter.h platform/errors.h platform/executable_folder.h platform/line_list.h
    platform/machine_facts.h platform/memory_stream.h platform/numeric.h platform/owned_list.h
    platform/png_writer.h platform/processor_name.h platform/random.h platform/thread.h
    platform/x87_extended.h
  tbt_pixel pixel/angle_steps.h pixel/bands.h pixel/pixel_view.h pixel/simd_target.h pixel/stream_compression.h pixel/tzr_bitmap.h
  tbt_fx fx/tzr_fx.h
  tbt_texture texture/local_clock.h texture/tdd_zrmodel.h texture/tzr_tzrexture.h texture/tzr_zrtexture_list.h
  tbt_report report/tzr_report.h report/tzr_report_item.h
)
set(TBT_LIBRARIES tbt_platform tbt_pixel tbt_fx tbt_texture tbt_report)

# Each library's headers, as a header set whose folders the installed tree keeps.
set(library "")
foreach(item IN LISTS TBT_PUBLIC_HEADERS)
  if(item IN_LIST TBT_LIBRARIES)
    set(library ${item})
  else()
    target_sources(${library} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}/src
                   FILES ${PROJECT_SOURCE_DIR}/src/${item})
  endif()
endforeach()
foreach(library IN LISTS TBT_LIBRARIES)
  string(REPLACE "tbt_" "" short ${library})
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${short})
endforeach()
# Installed headers include one another as "platform/bitmap.h" and so on;
# programs may also name them <tbt/platform/bitmap.h>.
target_include_directories(tbt_platform PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/tbt>
                                               $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS ${TBT_LIBRARIES} EXPORT tbtTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tbt)
set(TBT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tbt)
install(EXPORT tbtTargets NAMESPACE tbt:: DESTINATION ${TBT_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tbtConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/tbtConfig.cmake INSTALL_DESTINATION ${TBT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tbtConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tbtConfig.cmake ${PROJECT_BINARY_DIR}/tbtConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/FindMPFR.cmake
        DESTINATION ${TBT_CMAKE_DIR})
# Where extended precision is emulated, programs link MPFR too.
set(TBT_PC_REQUIRES "libhwy zlib tbb")
if(NOT TBT_NATIVE_X87_EXTENDED)
  string(APPEND TBT_PC_REQUIRES " mpfr")
endif()

configure_file(${PROJECT_SOURCE_DIR}/cmake/tbt.pc.in ${PROJECT_BINARY_DIR}/tbt.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tbt.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
