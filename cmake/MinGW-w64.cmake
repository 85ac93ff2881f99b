# Cross-builds the Windows edition (x86-64) with Debian's MinGW-w64 on its POSIX thread model
# (std::thread and std::mutex need it). Everything is linked statically, so a program needs
# only the DLLs that ship with Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DADUDEZ_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DADUDEZ_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DADUDEZ_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${DADUDEZ_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DADUDEZ_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
