# The same cross build with MinGW-w64's posix thread model, whose C++ library has std::mutex,
# which GoogleTest needs: for the Windows unit tests. The program itself is built with
# mingw-w64-x86_64.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
