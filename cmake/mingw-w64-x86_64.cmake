# Cross-building the Windows programs on Linux: MinGW-w64 for x86-64 with
# the POSIX thread model (Qt 6 needs it), against Qt and libsodium built for
# Windows. scripts/windows-sdk.sh makes that folder (ZYK_WINDOWS_SDK, holding
# qt6-win/ and sodium-win/); scripts/build-windows.sh passes it in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Checks of the compiler run this file again in a project of their own,
# without the cache: the environment carries the folder there.
if(NOT ZYK_WINDOWS_SDK AND DEFINED ENV{ZYK_WINDOWS_SDK})
    set(ZYK_WINDOWS_SDK "$ENV{ZYK_WINDOWS_SDK}")
endif()
if(NOT IS_DIRECTORY "${ZYK_WINDOWS_SDK}/qt6-win")
    message(FATAL_ERROR "ZYK_WINDOWS_SDK must name the folder with qt6-win/ and sodium-win/ "
                        "(scripts/windows-sdk.sh prints it); got '${ZYK_WINDOWS_SDK}'")
endif()
set(ZYK_WINDOWS_SDK "${ZYK_WINDOWS_SDK}" CACHE PATH "Qt and libsodium for Windows")
set(ENV{ZYK_WINDOWS_SDK} "${ZYK_WINDOWS_SDK}")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${ZYK_WINDOWS_SDK}/qt6-win" "${ZYK_WINDOWS_SDK}/sodium-win")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# moc, rcc and uic come from the machine's own Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# libsodium's .pc file names the folder it was built in: read it relative
# to where it lies now, and only the Windows one.
set(ENV{PKG_CONFIG_LIBDIR} "${ZYK_WINDOWS_SDK}/sodium-win/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --define-prefix)
