# Cross build for 32-bit Windows with MinGW-w64. Its programs see the 32-bit view of the
# registry on 64-bit Windows; its tests run under Wine's 32-bit support.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
