# The common part of the Windows toolchains: Debian's MinGW with the posix
# thread model (std::thread and std::mutex), for the target that the including
# toolchain names in PEL_MINGW_TARGET.
#
# Everything is linked statically, the compiler's own libraries too, so that
# the plug-in and the programs import nothing but the system's DLLs. A DLL's
# entry points keep their plain names (--kill-at strips the stdcall @N).
#
# PEL_WINDOWS_DEPS is the folder where scripts/windows installs the libraries
# built for the target (libpng, libjpeg); it is searched before the
# compiler's own folder.

set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${PEL_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PEL_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${PEL_MINGW_TARGET}-windres)

# try_compile projects read this file again, without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PEL_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH ${PEL_WINDOWS_DEPS} /usr/${PEL_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -Wl,--kill-at")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -Wl,--kill-at")
