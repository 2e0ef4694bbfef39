# Cross-builds Lunamere.scr for 64-bit Windows with Debian's mingw-w64:
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The -posix compilers: the -win32 thread model has no std::thread, which the multimedia timer's
# callers and the sound use. Everything is linked statically, since a Windows (or Wine) system has
# no libstdc++ or libgcc DLLs to offer.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LUNAMERE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LUNAMERE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUNAMERE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_ASM_COMPILER ${LUNAMERE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${LUNAMERE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LUNAMERE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -mwindows: a GUI program, no console window opens when Windows starts the saver.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -mwindows")
