# SPDX-License-Identifier: MIT
# What `cmake --install` installs beside the programs, and the Debian
# package `cpack -G DEB` makes of it (domustak_<version>_<arch>.deb).
#
# Components: the programs and the man pages are in the unnamed one
# (install() without COMPONENT), the documents in "doc"; the package takes
# those two, and in place of the upstream CHANGELOG.md and LICENSE
# ("upstream-doc", installed by `cmake --install` only) the same text in the
# forms Debian wants: /usr/share/doc/domustak/changelog.gz and the
# machine-readable copyright ("debian", installed only into the package),
# with the lintian overrides. An install() of a component of its own must be
# added to CPACK_COMPONENTS_ALL below to reach the package.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(DOMUSTAK_MAINTAINER "DOMUSTAK maintainers <maintainers@domustak.org>"
    CACHE STRING "Maintainer of the Debian package (name <address>)")
set(DOMUSTAK_HOMEPAGE "https://domustak.org/" CACHE STRING "Home page named by the Debian package")
# The packages of the libraries the programs link, for a machine without
# dpkg-shlibdeps (dpkg-dev), which elsewhere reads them from the binaries.
# A library linked anew adds its package here; tests/package/deb_test.sh
# checks this list against what the binaries need.
set(DOMUSTAK_DEB_LIBRARIES
    libc6
    libstdc++6
    libgcc-s1
    libsqlite3-0
    libcairo2
    libfreetype6
    libnettle8
    libcups2
    libpaper1
    libxlsxwriter4
    libturbojpeg0
    libheif1
    libwebp7
    libexif12
    libpoppler-glib8
    libglib2.0-0
    zlib1g
    libzip4
    libchafa0)
# What every build of the package depends on besides libraries.
set(DOMUSTAK_DEB_DEPENDS fonts-dejavu-core)

find_program(DOMUSTAK_GZIP gzip)
set(domustak_packaging ${CMAKE_SOURCE_DIR}/packaging)

# gzip -9n of IN into OUT at build time (no name, no time: the same bytes
# every build).
function(domustak_gzip target in out)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -DGZIP=${DOMUSTAK_GZIP} -DIN=${in} -DOUT=${out} -P
                             ${CMAKE_SOURCE_DIR}/cmake/gzip.cmake
                     DEPENDS ${in} ${CMAKE_SOURCE_DIR}/cmake/gzip.cmake
                     COMMENT "Compressing ${out}")
  add_custom_target(${target} ALL DEPENDS ${out})
endfunction()

# The man page man/NAME.SECTION, its version and date filled in, compressed.
function(domustak_man_page name section)
  set(page ${CMAKE_BINARY_DIR}/man/${name}.${section})
  configure_file(${CMAKE_SOURCE_DIR}/man/${name}.${section} ${page} @ONLY)
  if(DOMUSTAK_GZIP)
    domustak_gzip(man_${name} ${page} ${page}.gz)
    set(page ${page}.gz)
  endif()
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
domustak_man_page(domustak 1)
domustak_man_page(domustak-cli 1)

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/THIRD-PARTY.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT doc)
install(FILES ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT upstream-doc)

include(${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake)
set(domustak_debian ${CMAKE_BINARY_DIR}/packaging)
domustak_debian_changelog(${domustak_debian}/changelog)
# The licence's text, from LICENSE, as the paragraph of a copyright file.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE domustak_license_lines)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
set(DOMUSTAK_LICENSE_TEXT "")
set(domustak_in_text FALSE)
foreach(line IN LISTS domustak_license_lines)
  if(line MATCHES "^Copyright ")
    set(domustak_in_text TRUE)
  elseif(domustak_in_text)
    if(line STREQUAL "")
      string(APPEND DOMUSTAK_LICENSE_TEXT "\n .")
    else()
      string(APPEND DOMUSTAK_LICENSE_TEXT "\n ${line}")
    endif()
  endif()
endforeach()
string(REGEX REPLACE "^\n \\.\n" "\n" DOMUSTAK_LICENSE_TEXT "${DOMUSTAK_LICENSE_TEXT}")
configure_file(${domustak_packaging}/copyright.in ${domustak_debian}/copyright @ONLY)
if(DOMUSTAK_GZIP)
  domustak_gzip(debian_changelog ${domustak_debian}/changelog ${domustak_debian}/changelog.gz)
else()
  message(STATUS "No gzip: the Debian package cannot be made")
endif()
install(FILES ${domustak_debian}/copyright ${domustak_debian}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${domustak_packaging}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME domustak COMPONENT debian EXCLUDE_FROM_ALL)
# The package's programs are stripped as Debian strips them (dh_strip): the
# symbols and the debug sections, and the compilers' .comment and .note.
# (CPACK_STRIP_FILES would keep those two.)
if(CMAKE_STRIP)
  string(CONFIGURE [[
    foreach(program domustak domustak-cli)
      execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note
                              "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_BINDIR@/${program}"
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot strip ${program}")
      endif()
    endforeach()]] domustak_strip @ONLY)
  install(CODE "${domustak_strip}" COMPONENT debian EXCLUDE_FROM_ALL)
endif()
# What the test of the package compares with the binaries' needs.
string(REPLACE ";" "\n" domustak_libraries_text "${DOMUSTAK_DEB_LIBRARIES}")
file(WRITE ${domustak_debian}/fallback-libraries "${domustak_libraries_text}\n")

set(CPACK_PACKAGE_NAME domustak)
set(CPACK_PACKAGE_VERSION ${DOMUSTAK_VERSION})
set(CPACK_PACKAGE_VENDOR "DOMUSTAK")
set(CPACK_PACKAGE_CONTACT "${DOMUSTAK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven home property inventory for the text terminal")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "DOMUSTAK keeps the inventory of a home in an 80 x 25 text terminal: the\n"
  "things in it, their categories, locations and owners, when they were\n"
  "bought and what they cost, with printed lists and item sheets for the\n"
  "insurer. Printouts go to a raw printer file, the system's print spooler\n"
  "as PDF, or PDF files. The data is five SQLite files in the folder the\n"
  "program is started in.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${DOMUSTAK_VERSION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${DOMUSTAK_HOMEPAGE}")
# The spooler's lp and lpstat, and the sqlite3 shell to look into the files.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, sqlite3")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
# (installed in this order: "debian" strips the programs "Unspecified" installed)
set(CPACK_COMPONENTS_ALL Unspecified doc debian)
# The libraries come from the binaries themselves where dpkg-shlibdeps can
# read them (CPack needs the file command beside dpkg-shlibdeps for that);
# the font of the PDF printouts is no library and is always named.
find_program(DOMUSTAK_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(DOMUSTAK_FILE_COMMAND file)
if(DOMUSTAK_DPKG_SHLIBDEPS AND DOMUSTAK_FILE_COMMAND)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(domustak_depends ${DOMUSTAK_DEB_DEPENDS})
else()
  set(domustak_depends ${DOMUSTAK_DEB_LIBRARIES} ${DOMUSTAK_DEB_DEPENDS})
endif()
list(JOIN domustak_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_GENERATOR DEB)
include(CPack)
