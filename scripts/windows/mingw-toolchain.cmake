# Cross-compiles for 64-bit Windows with Debian's mingw-w64 compilers, posix
# threads variant (std::thread and std::mutex work). The *-posix binaries are
# named directly, so the system's update-alternatives choice does not matter.
#
# The dependencies' prefix (made by build_deps.sh) comes from the cache
# variable TESSALY_WINDOWS_PREFIX or the environment variable of that name.
# Libraries, headers and packages are searched only there and in Debian's
# mingw sysroot (zlib); pkg-config reads only the prefix's .pc files.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSALY_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSALY_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSALY_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSALY_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${TESSALY_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TESSALY_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT TESSALY_WINDOWS_PREFIX AND DEFINED ENV{TESSALY_WINDOWS_PREFIX})
  set(TESSALY_WINDOWS_PREFIX "$ENV{TESSALY_WINDOWS_PREFIX}")
endif()
if(NOT TESSALY_WINDOWS_PREFIX)
  message(FATAL_ERROR "mingw-toolchain: set TESSALY_WINDOWS_PREFIX to the "
                      "prefix printed by scripts/windows/build_deps.sh")
endif()
set(TESSALY_WINDOWS_PREFIX "${TESSALY_WINDOWS_PREFIX}" CACHE PATH
    "Cross-built Windows dependencies")
# try_compile projects read this file again: hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSALY_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH "${TESSALY_WINDOWS_PREFIX}" /usr/${TESSALY_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(PKG_CONFIG_EXECUTABLE pkg-config CACHE FILEPATH "")
set(ENV{PKG_CONFIG_LIBDIR} "${TESSALY_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Test programs (ctest, try_run) run under Wine when it is installed.
find_program(TESSALY_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TESSALY_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${TESSALY_WINE}")
endif()
