# Cross-builds the Windows edition with Debian's MinGW-w64 on its POSIX thread model
# (std::thread and std::mutex need it). Everything is linked statically, so a program needs
# only the DLLs that ship with Windows. The program is 32-bit (i686), so that it runs on the
# 32-bit Windows some box offices still have as well as on 64-bit Windows;
# DADUDEZ_WINDOWS_ARCH=x86_64 (preset windows64) makes a 64-bit one.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT DADUDEZ_WINDOWS_ARCH)
  set(DADUDEZ_WINDOWS_ARCH i686)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${DADUDEZ_WINDOWS_ARCH})

set(DADUDEZ_MINGW_TRIPLET ${DADUDEZ_WINDOWS_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${DADUDEZ_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DADUDEZ_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${DADUDEZ_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DADUDEZ_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
