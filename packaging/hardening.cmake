# The hardening that each platform offers, for every program and library of
# the build.
#
# Linux: Debian's own choice, dpkg-buildflags with every hardening feature on
# (stack protector strong, _FORTIFY_SOURCE, format checks, RELRO with
# immediate binding; PIE is the compiler's default), plus stack clash
# protection and control-flow protection, which Debian 12's dpkg does not
# yet hand out. Optimisation and debug information stay the build type's.
# The Debian package's build takes the same flags from debhelper instead
# (debian/rules), with this file switched off.
#
# Windows (mingw-w64): the stack protector with its runtime linked in, and
# fortified functions; the linker's defaults (ASLR with high-entropy
# addresses, DEP) stay as they are.
#
# _FORTIFY_SOURCE needs optimisation, and AddressSanitizer checks the same
# calls itself (its interceptors do not see the fortified ones): neither a
# Debug build nor the address sanitizer build gets it.
set(tessaly_fortify "$<AND:$<NOT:$<CONFIG:Debug>>,$<NOT:$<STREQUAL:${TESSALY_SANITIZE},address>>>")

if(WIN32)
  add_compile_options(-fstack-protector-strong "$<${tessaly_fortify}:-D_FORTIFY_SOURCE=2>")
  # libssp's static archive: no DLL more to ship.
  add_link_options(-fstack-protector-strong)
  link_libraries(-Wl,-Bstatic -lssp -Wl,-Bdynamic)
  return()
endif()

# Every object of ours is compiled for indirect branch tracking and shadow
# stacks, but Debian 12's glibc start files (Scrt1.o, crti.o, crtn.o) carry
# no such marking, so the linker would drop it from every program: it is
# asked for. (No Linux kernel enforces indirect branch tracking in user
# space; the start files' code is plain calls and returns, which a shadow
# stack accepts.)
set(TESSALY_CET_LINK_FLAGS -Wl,-z,ibt -Wl,-z,shstk)

find_program(TESSALY_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(tessaly_buildflags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${TESSALY_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # The build type's choices, and the source path mapping of a package build.
  list(FILTER flags EXCLUDE REGEX "^-(O|g|ffile-prefix-map=|fdebug-prefix-map=)")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

tessaly_buildflags(CPPFLAGS cpp_flags)
tessaly_buildflags(CXXFLAGS cxx_flags)
tessaly_buildflags(LDFLAGS ld_flags)
set(fortify ${cpp_flags})
list(FILTER fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE=")
list(FILTER cpp_flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE=")
list(TRANSFORM fortify PREPEND "$<${tessaly_fortify}:" OUTPUT_VARIABLE fortify)
list(TRANSFORM fortify APPEND ">" OUTPUT_VARIABLE fortify)
foreach(extra -fstack-clash-protection -fcf-protection)
  if(NOT extra IN_LIST cxx_flags)
    list(APPEND cxx_flags ${extra})
  endif()
endforeach()
add_compile_options(${cpp_flags} ${fortify} ${cxx_flags})
add_link_options(${ld_flags} ${TESSALY_CET_LINK_FLAGS})
