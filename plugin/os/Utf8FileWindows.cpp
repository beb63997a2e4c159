#include "os/Utf8File.h"

#include "support/Memory.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cerrno>

namespace {

/// The UTF-16 form of a UTF-8 text; false when the text is not valid UTF-8
/// or the memory cannot be had.
bool Widen(const char* text, MemArray<wchar_t>* out) {
    const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (count <= 0) {
        return false;
    }
    *out = MemArray<wchar_t>(static_cast<size_t>(count));
    return *out && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out->data(), count) == count;
}

} // namespace

std::FILE* Utf8FileOpen(const char* path, const char* mode) {
    MemArray<wchar_t> widePath;
    MemArray<wchar_t> wideMode;
    if (!path || !mode || !Widen(path, &widePath) || !Widen(mode, &wideMode)) {
        errno = EINVAL;
        return nullptr;
    }
    return _wfopen(widePath.data(), wideMode.data());
}
