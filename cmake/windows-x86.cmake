# 32-bit Windows, with MinGW. SSE2 arithmetic, as on 64-bit, rather than the
# x87's: results then match the other builds. The stack is realigned on entry
# because callers built elsewhere keep it only 4-byte aligned.
set(PEL_MINGW_TARGET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
