# Debian packages, made by CPack in a build folder (cpack -G DEB; see
# scripts/package-deb.sh): "tbtbench" (the command line, its assets, its man
# page and bash completion), "tbtbench-gui" (the window, where it was built)
# and "libtbt-dev" (the library's static libraries, headers, CMake package
# and pkg-config file), one per install component. Each package carries the
# copyright file and changelog Debian asks for; the man pages are made from
# the programs' --help by help2man at build time, so they say what --help says.
# CPack rather than dpkg-buildpackage: the packages come from the same
# install rules as `cmake --install`, and no debian/ tree is kept in step.
include(GNUInstallDirs)

set(TBT_PACKAGE_CONTACT "TBT bench developers <tbt-bench@lists.example.org>")
set(TBT_DEB_PACKAGES tbtbench library)
if(TARGET tbtbench-gui)
  list(APPEND TBT_DEB_PACKAGES tbtbench-gui)
endif()
set(TBT_DEB_NAME_tbtbench tbtbench)
set(TBT_DEB_NAME_tbtbench-gui tbtbench-gui)
set(TBT_DEB_NAME_library libtbt-dev)

# Every package's /usr/share/doc/<package>: copyright, and the changelog
# compressed as Debian wants it (gzip -9n: the same bytes on every build).
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
set(changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
                   COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/packaging/changelog > ${changelog_gz}
                   DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog VERBATIM)
set(package_files ${changelog_gz})
foreach(component IN LISTS TBT_DEB_PACKAGES)
  set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${TBT_DEB_NAME_${component}})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog_gz} DESTINATION ${doc} COMPONENT ${component})
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/tbtbench.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME tbtbench COMPONENT tbtbench)

# Man pages need the programs to run here: not in a cross build.
find_program(HELP2MAN help2man)
if(CMAKE_CROSSCOMPILING OR NOT HELP2MAN)
  message(STATUS "help2man not found or cross-compiling: no man pages")
else()
  set(man_tbtbench "benchmark of a software 2D graphics library")
  set(man_tbtbench-gui "window of the tbtbench benchmark")
  foreach(component IN LISTS TBT_DEB_PACKAGES)
    if(NOT TARGET ${component})
      continue()  # the library has no program
    endif()
    set(page ${PROJECT_BINARY_DIR}/packaging/${component}.1.gz)
    add_custom_command(OUTPUT ${page}
                       COMMAND ${HELP2MAN} --no-info --no-discard-stderr --name=${man_${component}}
                               --output=${PROJECT_BINARY_DIR}/packaging/${component}.1 $<TARGET_FILE:${component}>
                       COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/packaging/${component}.1
                       DEPENDS ${component} VERBATIM)
    list(APPEND package_files ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  endforeach()
endif()
add_custom_target(package_files ALL DEPENDS ${package_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tbt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TBT_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${TBT_DEB_PACKAGES})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_TBTBENCH_PACKAGE_NAME tbtbench)
set(CPACK_DEBIAN_TBTBENCH_PACKAGE_SECTION utils)
# "tbtbench report" inlines Debian's Chart.js into its pages.
set(CPACK_DEBIAN_TBTBENCH_PACKAGE_DEPENDS "libjs-chart.js")
set(CPACK_COMPONENT_TBTBENCH_DESCRIPTION "benchmark of a software 2D graphics library
 tbtbench times the TBT library's clipped copies, colour-key copies and alpha
 blends on random-noise images, and a game scene of bump-mapped bricks,
 lights and rotated sprites, on every instruction set the processor offers.
 It prints a table of times, frame rates and fill rates, and writes JSON,
 CSV, Markdown and charts, compared with saved results, and an HTML report
 of saved results.")

set(CPACK_DEBIAN_TBTBENCH-GUI_PACKAGE_NAME tbtbench-gui)
set(CPACK_DEBIAN_TBTBENCH-GUI_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_TBTBENCH-GUI_PACKAGE_DEPENDS "tbtbench (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_TBTBENCH-GUI_DESCRIPTION "window of the tbtbench benchmark
 tbtbench-gui runs the tbtbench benchmark in a window, shows its table and
 the game scene's frames, and saves the table. The assets come from the
 tbtbench package.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libtbt-dev)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libdevel)
# The static libraries' own needs, as the CMake package and tbt.pc name them.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "libhwy-dev, zlib1g-dev")
if(NOT TBT_NATIVE_X87_EXTENDED)
  string(APPEND CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS ", libmpfr-dev")
endif()
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "software 2D graphics library (development files)
 TBT keeps images as 32-bit RGBA pixel buffers and draws them onto each other
 with clipped copies, colour-key copies and alpha blends vectorised for every
 instruction set the processor offers (chosen at run time), with image
 effects, bump-mapped lighting, textures with their own file format and
 rotated sprites. This package holds the static libraries, the headers, the
 CMake package (find_package(tbt)) and the pkg-config file (tbt).")

include(CPack)
