# SPDX-License-Identifier: GPL-3.0-or-later
# Installation to any prefix, and the Debian package (cpack, `make package`).
#
#   <prefix>/lib/krum/krum            the program, with its seven data files
#   <prefix>/lib/krum/0000110?.gk     (it reads them beside its real file)
#   <prefix>/bin/krum                 relative symlink to ../lib/krum/krum
#   <prefix>/bin/krumdata             the data tool
#   <prefix>/share/applications/krum.desktop, share/metainfo/<id>.metainfo.xml,
#   share/icons/hicolor/{16x16..256x256,scalable}/apps/krum.{png,svg}, share/man/man1/*.1.gz,
#   share/doc/krum/                   README, docs/, copyright, changelog
include(GNUInstallDirs)

# The program and its data stay together in one private directory, whatever
# the platform's library directory is called.
set(KRUM_PKGLIBDIR lib/krum)
set(KRUM_APP_ID ru.krum.map)
set(KRUM_RELEASE_DATE 2026-12-22)
set(KRUM_RELEASE_DATE_RFC2822 "Tue, 22 Dec 2026 12:00:00 +0000")
set(KRUM_PACKAGE_MAINTAINER "Крумь map developers <krum-map@example.org>"
    CACHE STRING "Maintainer named in the Debian package: the project, no person")
set(KRUM_MAINTAINER ${KRUM_PACKAGE_MAINTAINER})
# AppStream takes screenshots by web address only; the pictures themselves are
# installed in share/krum/screenshots, and a distribution publishes them there.
# Without an address the metainfo lists no screenshot: a software centre would
# fetch whatever address stood there.
set(KRUM_SCREENSHOTS_URL ""
    CACHE STRING "Web address under which the AppStream screenshots are published (none: no screenshots listed)")
set(KRUM_APPSTREAM_SCREENSHOTS window.png street-press.png firm.png)

set(krum_pkg_dir ${PROJECT_BINARY_DIR}/packaging)
set(krum_src_dir ${PROJECT_SOURCE_DIR}/packaging)
file(MAKE_DIRECTORY ${krum_pkg_dir})

# --- The program and its data -------------------------------------------------
install(TARGETS krum RUNTIME DESTINATION ${KRUM_PKGLIBDIR})
list(TRANSFORM KRUM_DATA_FILES PREPEND ${PROJECT_BINARY_DIR}/ OUTPUT_VARIABLE krum_data_paths)
install(FILES ${krum_data_paths} DESTINATION ${KRUM_PKGLIBDIR})

# The link is made here and installed as a link, so that it is relative in
# every prefix and the package lists it like any other file.
cmake_path(RELATIVE_PATH KRUM_PKGLIBDIR BASE_DIRECTORY ${CMAKE_INSTALL_BINDIR}
           OUTPUT_VARIABLE krum_link_dir)
file(MAKE_DIRECTORY ${krum_pkg_dir}/bin)
file(CREATE_LINK ${krum_link_dir}/krum ${krum_pkg_dir}/bin/krum SYMBOLIC)
install(FILES ${krum_pkg_dir}/bin/krum DESTINATION ${CMAKE_INSTALL_BINDIR})

install(TARGETS krumdata RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(krum_programs ${KRUM_PKGLIBDIR}/krum ${CMAKE_INSTALL_BINDIR}/krumdata)
# A stripped install (the package) also drops the compiler's notes, as
# Debian's own packaging tools do.
foreach(program ${krum_programs})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

# --- Documentation ------------------------------------------------------------
# Compressed without a name or time stamp, so that the package is the same
# from build to build.
function(krum_gzip source output)
  get_filename_component(name ${output} NAME_WLE)
  set(plain ${krum_pkg_dir}/gz/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${krum_pkg_dir}/gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND gzip -9nf ${plain}
    COMMAND ${CMAKE_COMMAND} -E rename ${plain}.gz ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(krum_man_pages krum.1 krumdata.1)
set(krum_gz_files)
foreach(page ${krum_man_pages})
  krum_gzip(${krum_src_dir}/${page} ${krum_pkg_dir}/${page}.gz)
  list(APPEND krum_gz_files ${krum_pkg_dir}/${page}.gz)
  install(FILES ${krum_pkg_dir}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

configure_file(${krum_src_dir}/changelog.in ${krum_pkg_dir}/changelog @ONLY)
krum_gzip(${krum_pkg_dir}/changelog ${krum_pkg_dir}/changelog.gz)
list(APPEND krum_gz_files ${krum_pkg_dir}/changelog.gz)
add_custom_target(krumdocs ALL DEPENDS ${krum_gz_files})

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${krum_src_dir}/copyright
              ${krum_pkg_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- Desktop integration ------------------------------------------------------
install(FILES ${krum_src_dir}/krum.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
set(KRUM_APPSTREAM_SCREENSHOTS_XML "")
if(KRUM_SCREENSHOTS_URL)
  file(READ ${krum_src_dir}/krum.screenshots.xml.in krum_screenshots)
  string(FIND "${krum_screenshots}" "  <screenshots>" krum_start) # after the file's own comment
  string(SUBSTRING "${krum_screenshots}" ${krum_start} -1 krum_screenshots)
  string(CONFIGURE "${krum_screenshots}" KRUM_APPSTREAM_SCREENSHOTS_XML @ONLY)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${krum_src_dir}/krum.screenshots.xml.in)
configure_file(${krum_src_dir}/krum.metainfo.xml.in
               ${krum_pkg_dir}/${KRUM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${krum_pkg_dir}/${KRUM_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
list(TRANSFORM KRUM_APPSTREAM_SCREENSHOTS PREPEND ${PROJECT_SOURCE_DIR}/docs/screenshots/
     OUTPUT_VARIABLE krum_appstream_pictures)
install(FILES ${krum_appstream_pictures} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/krum/screenshots)

# The desktop icon is the city's arms of the program's emblem, which krumdata
# draws at each size of the icon theme and as SVG.
set(krum_icon_dir ${krum_pkg_dir}/icons)
set(krum_icons ${krum_icon_dir}/scalable/apps/krum.svg)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND krum_icons ${krum_icon_dir}/${size}x${size}/apps/krum.png)
endforeach()
add_custom_command(OUTPUT ${krum_icons}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${krum_icon_dir}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:krumdata> icons ${krum_icon_dir}
  DEPENDS krumdata
  COMMENT "Drawing the desktop icons"
  VERBATIM)
add_custom_target(krumicons ALL DEPENDS ${krum_icons})
install(DIRECTORY ${krum_icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)

# --- The Debian package -------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME krum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KRUM_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "street map of the city of Krum")
set(CPACK_PACKAGE_DESCRIPTION
  "A colour plan of the city of Krum at four scales. A press on the map names
the green area, residential area or street under the pointer; the right
button magnifies the spot. Directories of streets and of administrative and
commercial organisations move the map to the entry chosen. The program also
shows the city's historical note and telephone list and prints the view.
The user interface is in Russian.

The package also holds krumdata, the tool that builds and checks the map's
data files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The Qt libraries (with the platform plugins) come from the linked
# libraries; the fonts are the ones the windows and krumdata name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcups2 is loaded at the first print, so the linked libraries do not name it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, libcups2")
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
include(CPack)
