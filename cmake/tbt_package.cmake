# The library for other programs: the five libraries with their public
# headers under include/tbt, a CMake package (find_package(tbt CONFIG), targets
# tbt::platform, tbt::pixel, tbt::fx, tbt::texture, tbt::report) and a
# pkg-config file tbt.pc, all in the install component "library". Included
# from src/ once the libraries exist.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TBT_PUBLIC_HEADERS
  tbt_platform
    platform/bitmap.h platform/counter.h platform/errors.h platform/line_list.h platform/memory_stream.h
    platform/numeric.h platform/one_call_at_a_time.h platform/owned_list.h platform/random.h platform/thread.h
    platform/x87_extended.h
  tbt_pixel pixel/angle_steps.h pixel/bands.h pixel/pixel_view.h pixel/simd_target.h pixel/stream_compression.h pixel/tzr_bitmap.h
  tbt_fx fx/tzr_fx.h
  tbt_texture texture/local_clock.h texture/tdd_zrmodel.h texture/tzr_tzrexture.h texture/tzr_zrtexture_list.h
  tbt_report report/tzr_report.h report/tzr_report_item.h
)
set(TBT_LIBRARIES tbt_platform tbt_pixel tbt_fx tbt_texture tbt_report)

# The headers, each in its folder under include/tbt. They are installed as
# files rather than as header sets, whose folder would join a program's
# include path.
foreach(item IN LISTS TBT_PUBLIC_HEADERS)
  if(NOT item IN_LIST TBT_LIBRARIES)
    get_filename_component(folder ${item} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/src/${item} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tbt/${folder}
            COMPONENT library)
  endif()
endforeach()
foreach(library IN LISTS TBT_LIBRARIES)
  string(REPLACE "tbt_" "" short ${library})
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${short})
endforeach()
# Programs name the headers <tbt/pixel/tzr_bitmap.h>, with only include/ on
# their path; the headers include one another by relative paths.
target_include_directories(tbt_platform PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS ${TBT_LIBRARIES} EXPORT tbtTargets COMPONENT library
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
set(TBT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tbt)
install(EXPORT tbtTargets NAMESPACE tbt:: DESTINATION ${TBT_CMAKE_DIR} COMPONENT library)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tbtConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/tbtConfig.cmake INSTALL_DESTINATION ${TBT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tbtConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tbtConfig.cmake ${PROJECT_BINARY_DIR}/tbtConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/FindMPFR.cmake
        DESTINATION ${TBT_CMAKE_DIR} COMPONENT library)
# Where extended precision is emulated, programs link MPFR too.
set(TBT_PC_REQUIRES "libhwy zlib")
if(NOT TBT_NATIVE_X87_EXTENDED)
  string(APPEND TBT_PC_REQUIRES " mpfr")
endif()

configure_file(${PROJECT_SOURCE_DIR}/cmake/tbt.pc.in ${PROJECT_BINARY_DIR}/tbt.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tbt.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT library)
