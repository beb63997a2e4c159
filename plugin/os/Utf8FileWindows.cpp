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

/// The volume and index that name the file on disk; false when it cannot be opened.
bool Identity(const char* path, BY_HANDLE_FILE_INFORMATION* out) {
    MemArray<wchar_t> widePath;
    if (!path || !Widen(path, &widePath)) {
        return false;
    }
    // No access asked for: a file that another program holds open still tells
    // who it is. Backup semantics let a folder be opened too.
    const HANDLE file =
        CreateFileW(widePath.data(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = GetFileInformationByHandle(file, out) != 0;
    CloseHandle(file);
    return known;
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

bool Utf8FileSame(const char* a, const char* b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return Identity(a, &first) && Identity(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}
