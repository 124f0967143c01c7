# Cross-compiling the 32-bit Windows DLLs with Debian's MinGW (posix threads flavour).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_NM i686-w64-mingw32-nm)
set(CMAKE_OBJDUMP i686-w64-mingw32-objdump)
set(CMAKE_DLLTOOL i686-w64-mingw32-dlltool)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests run through Wine under qemu on a host that cannot execute 32-bit code; an ordinary machine
# may set ZYNQO_WIN32_RUNNER=wine.
set(ZYNQO_WIN32_RUNNER "${CMAKE_CURRENT_LIST_DIR}/../.ci/run-win32" CACHE FILEPATH "How to run a Windows program")
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZYNQO_WIN32_RUNNER})
