# SPDX-License-Identifier: MIT
# The optimised builds, those that are installed and packaged, are hardened
# as Debian hardens its packages: buffer checks of the C library
# (_FORTIFY_SOURCE, which needs the optimiser), the stack protector, and
# relocations read-only and bound at start-up (relro, now). The flags are
# those dpkg-buildflags gives for hardening=+all where it is installed, so
# they follow the distribution; elsewhere the same set written out here.
# The optimisation and debug flags stay the build type's.
include_guard(GLOBAL)

set(domustak_harden_default OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT DOMUSTAK_SANITIZE AND NOT DOMUSTAK_FUZZ)
  set(domustak_harden_default ON)
endif()
option(DOMUSTAK_HARDEN "Build with the hardening flags of Debian's packages (on for the optimised builds)"
       ${domustak_harden_default})

# The hardening part of one of dpkg-buildflags' variables.
function(domustak_dpkg_hardening out variable)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DOMUSTAK_DPKG_BUILDFLAGS} --get ${variable}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags INCLUDE REGEX
       "^(-[DU]_FORTIFY_SOURCE|-fstack-protector|-fstack-clash-protection|-fcf-protection|-mbranch-protection|-Wformat|-Werror=format-security|-Wl,-z,|-fPIE$|-pie$)")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(DOMUSTAK_HARDEN)
  find_program(DOMUSTAK_DPKG_BUILDFLAGS dpkg-buildflags)
  if(DOMUSTAK_DPKG_BUILDFLAGS)
    domustak_dpkg_hardening(domustak_cppflags CPPFLAGS)
    domustak_dpkg_hardening(domustak_cxxflags CXXFLAGS)
    domustak_dpkg_hardening(domustak_ldflags LDFLAGS)
  else()
    set(domustak_cppflags -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
    set(domustak_cxxflags -fstack-protector-strong -Wformat -Werror=format-security)
    set(domustak_ldflags -Wl,-z,relro -Wl,-z,now)
  endif()
  add_compile_options(${domustak_cppflags} ${domustak_cxxflags})
  add_link_options(${domustak_ldflags})
  set(domustak_hardening ${domustak_cppflags} ${domustak_cxxflags} ${domustak_ldflags})
  list(JOIN domustak_hardening " " domustak_shown)
  message(STATUS "Hardened with ${domustak_shown}")
endif()
