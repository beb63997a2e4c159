# 64-bit Windows, with MinGW. The framework's larger sources outgrow the
# object format's 2^16 sections: big objects lift that limit.
set(PEL_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_FLAGS_INIT "-Wa,-mbig-obj")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
