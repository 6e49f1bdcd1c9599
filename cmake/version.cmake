# SPDX-License-Identifier: MIT
# The version a build calls itself, from project(domustak VERSION ...) and
# CHANGELOG.md, and the date that goes with it.
#
# A version is released when CHANGELOG.md has a dated section for it
# ("## [2.1] - 2027-01-15"); a build of it is then "2.1", dated that day.
# Until then the project's version is the next one and a build of it is
# "2.1~dev" ('~' sorts before the release in Debian's order), dated
# SOURCE_DATE_EPOCH, else the time of the commit checked out, else now.
#
# Sets, after include():
#   DOMUSTAK_VERSION        what --version, the man pages and the package say
#   DOMUSTAK_DATE           its date, YYYY-MM-DD (UTC)
#   DOMUSTAK_DATE_RFC5322   the same moment as "Sat, 02 Jan 2027 23:41:47 +0000"
#   DOMUSTAK_CHANGELOG_SECTIONS  one name per section of CHANGELOG.md, newest
#                           first; domustak_changelog_section() reads one
include_guard(GLOBAL)

# (DOMUSTAK_CHANGELOG may name another file, as the test of this file does
# in script mode)
if(NOT DEFINED DOMUSTAK_CHANGELOG)
  set(DOMUSTAK_CHANGELOG ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
endif()
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DOMUSTAK_CHANGELOG})
endif()

# The UTC moment EPOCH (seconds) formatted by string(TIMESTAMP), which
# reads the time from SOURCE_DATE_EPOCH when that is set.
function(domustak_format_epoch out epoch format)
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(had_saved FALSE)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(had_saved TRUE)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP text "${format}" UTC)
  if(had_saved)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  else()
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Seconds from 1970-01-01 to the midnight (UTC) that starts DATE
# (YYYY-MM-DD), by the civil-from-days rule of the proleptic Gregorian
# calendar.
function(domustak_date_epoch out date)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "'${date}' is not a date of the form YYYY-MM-DD")
  endif()
  set(y ${CMAKE_MATCH_1})
  set(m ${CMAKE_MATCH_2})
  set(d ${CMAKE_MATCH_3})
  # (a leading zero would make it octal)
  string(REGEX REPLACE "^0" "" m "${m}")
  string(REGEX REPLACE "^0" "" d "${d}")
  if(m LESS 1 OR m GREATER 12 OR d LESS 1 OR d GREATER 31)
    message(FATAL_ERROR "'${date}' is not a date of the form YYYY-MM-DD")
  endif()
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  if(m GREATER 2)
    math(EXPR mp "${m} - 3")
  else()
    math(EXPR mp "${m} + 9")
  endif()
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  math(EXPR seconds "${days} * 86400")
  set(${out} ${seconds} PARENT_SCOPE)
endfunction()

# The sections of CHANGELOG.md: "## [Unreleased]" and "## [2.0] - 2026-12-21"
# (the brackets may be left out). For each, DOMUSTAK_CHANGELOG_<n>_VERSION
# ("Unreleased" or the number), _DATE (empty while unreleased) and _TEXT
# (its lines up to the next section, without the link lines at the end).
#
# The lines are CMake list elements, so ';', '[' and ']' are kept as the
# control characters below (domustak_unescape() gives them back).
string(ASCII 1 domustak_semicolon)
string(ASCII 2 domustak_open)
string(ASCII 3 domustak_close)
function(domustak_unescape out text)
  string(REPLACE "${domustak_semicolon}" ";" text "${text}")
  string(REPLACE "${domustak_open}" "[" text "${text}")
  string(REPLACE "${domustak_close}" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
file(READ ${DOMUSTAK_CHANGELOG} domustak_changelog_lines)
string(REPLACE ";" "${domustak_semicolon}" domustak_changelog_lines "${domustak_changelog_lines}")
string(REPLACE "[" "${domustak_open}" domustak_changelog_lines "${domustak_changelog_lines}")
string(REPLACE "]" "${domustak_close}" domustak_changelog_lines "${domustak_changelog_lines}")
string(REPLACE "\n" ";" domustak_changelog_lines "${domustak_changelog_lines}")
set(DOMUSTAK_CHANGELOG_SECTIONS "")
set(domustak_current "")
set(domustak_released_versions "")
foreach(escaped IN LISTS domustak_changelog_lines)
  domustak_unescape(line "${escaped}")
  if(line MATCHES "^## +\\[?([^] ]+)\\]?( +- +([0-9-]+))? *$")
    set(version "${CMAKE_MATCH_1}")
    set(date "${CMAKE_MATCH_3}")
    list(LENGTH DOMUSTAK_CHANGELOG_SECTIONS n)
    set(domustak_current ${n})
    list(APPEND DOMUSTAK_CHANGELOG_SECTIONS ${n})
    if(version STREQUAL "Unreleased")
      if(NOT n EQUAL 0)
        message(FATAL_ERROR "CHANGELOG.md: the [Unreleased] section must be the first")
      endif()
    elseif(NOT version MATCHES "^[0-9]+(\\.[0-9]+)*$")
      message(FATAL_ERROR "CHANGELOG.md: '${line}' names no version")
    elseif(date STREQUAL "")
      message(FATAL_ERROR "CHANGELOG.md: '${line}' has no date (\"## [${version}] - YYYY-MM-DD\")")
    else()
      domustak_date_epoch(unused "${date}")
      list(APPEND domustak_released_versions ${version})
    endif()
    set(DOMUSTAK_CHANGELOG_${n}_VERSION "${version}")
    set(DOMUSTAK_CHANGELOG_${n}_DATE "${date}")
    set(DOMUSTAK_CHANGELOG_${n}_TEXT "")
  elseif(line MATCHES "^\\[[^]]+\\]: ")
    # a link reference of a heading
  elseif(NOT domustak_current STREQUAL "")
    list(APPEND DOMUSTAK_CHANGELOG_${domustak_current}_TEXT "${escaped}")
  endif()
endforeach()
if(NOT domustak_released_versions)
  message(FATAL_ERROR "CHANGELOG.md has no dated release (\"## [X.Y] - YYYY-MM-DD\")")
endif()
list(GET domustak_released_versions 0 domustak_last_release)

# Whether section N holds any entry.
function(domustak_changelog_has_entries out n)
  set(has FALSE)
  foreach(line IN LISTS DOMUSTAK_CHANGELOG_${n}_TEXT)
    if(line MATCHES "^ *[-*] ")
      set(has TRUE)
    endif()
  endforeach()
  set(${out} ${has} PARENT_SCOPE)
endfunction()

set(domustak_unreleased_entries FALSE)
if(DOMUSTAK_CHANGELOG_0_VERSION STREQUAL "Unreleased")
  domustak_changelog_has_entries(domustak_unreleased_entries 0)
endif()

if(PROJECT_VERSION VERSION_LESS domustak_last_release)
  message(FATAL_ERROR "project(domustak VERSION ${PROJECT_VERSION}) is behind ${domustak_last_release}, "
                      "the last release in CHANGELOG.md")
elseif(PROJECT_VERSION STREQUAL domustak_last_release)
  if(domustak_unreleased_entries)
    message(FATAL_ERROR "CHANGELOG.md has entries under [Unreleased], but ${PROJECT_VERSION} is released: "
                        "raise project(domustak VERSION ...) to the next version")
  endif()
  set(DOMUSTAK_VERSION ${PROJECT_VERSION})
  foreach(n IN LISTS DOMUSTAK_CHANGELOG_SECTIONS)
    if(DOMUSTAK_CHANGELOG_${n}_VERSION STREQUAL PROJECT_VERSION)
      set(DOMUSTAK_DATE ${DOMUSTAK_CHANGELOG_${n}_DATE})
    endif()
  endforeach()
  domustak_date_epoch(DOMUSTAK_EPOCH ${DOMUSTAK_DATE})
else()
  set(DOMUSTAK_VERSION ${PROJECT_VERSION}~dev)
  if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    set(DOMUSTAK_EPOCH $ENV{SOURCE_DATE_EPOCH})
  else()
    set(DOMUSTAK_EPOCH "")
    find_package(Git QUIET)
    if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                      OUTPUT_VARIABLE DOMUSTAK_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT DOMUSTAK_EPOCH MATCHES "^[0-9]+$")
      string(TIMESTAMP DOMUSTAK_EPOCH "%s" UTC)
    endif()
  endif()
  domustak_format_epoch(DOMUSTAK_DATE ${DOMUSTAK_EPOCH} "%Y-%m-%d")
endif()
domustak_format_epoch(DOMUSTAK_DATE_RFC5322 ${DOMUSTAK_EPOCH} "%a, %d %b %Y %H:%M:%S +0000")
# The unreleased section of a development build takes its version and date.
if(DOMUSTAK_CHANGELOG_0_VERSION STREQUAL "Unreleased" AND DOMUSTAK_VERSION MATCHES "~dev$")
  set(DOMUSTAK_CHANGELOG_0_VERSION ${DOMUSTAK_VERSION})
  set(DOMUSTAK_CHANGELOG_0_DATE ${DOMUSTAK_DATE})
endif()
if(NOT CMAKE_SCRIPT_MODE_FILE)
  message(STATUS "DOMUSTAK version ${DOMUSTAK_VERSION} of ${DOMUSTAK_DATE}")
endif()
