# The browser build: Debian's emscripten, with C++ exceptions on for the program's jumps.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
