#include "os/Utf8File.h"

#include "support/Memory.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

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

/// Opens what the path names, its links followed, without asking for any
/// access: a file that another program holds open still answers. Backup
/// semantics let a folder be opened too.
HANDLE OpenToLookAt(const wchar_t* path) {
    return CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

/// The attributes that say how a file is to be treated rather than what
/// happened to it: the archive bit of a new file stays set, so that backups
/// take it.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

/// The volume and index that name the file on disk; false when it cannot be opened.
bool Identity(const char* path, BY_HANDLE_FILE_INFORMATION* out) {
    MemArray<wchar_t> widePath;
    if (!path || !Widen(path, &widePath)) {
        return false;
    }
    const HANDLE file = OpenToLookAt(widePath.data());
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

std::FILE* Utf8FileCreateNew(const char* path, const char* permissionsOf) {
    MemArray<wchar_t> widePath;
    MemArray<wchar_t> wideModel;
    if (!path || !Widen(path, &widePath) || (permissionsOf && !Widen(permissionsOf, &wideModel))) {
        errno = EINVAL;
        return nullptr;
    }
    // Text mode, as "w" opens: line breaks are written as CR LF.
    const int fd = _wopen(widePath.data(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return nullptr;
    }
    const DWORD model = permissionsOf ? GetFileAttributesW(wideModel.data()) : INVALID_FILE_ATTRIBUTES;
    const DWORD own = GetFileAttributesW(widePath.data());
    const bool copied = model == INVALID_FILE_ATTRIBUTES || own == INVALID_FILE_ATTRIBUTES ||
                        SetFileAttributesW(widePath.data(), own | (model & kKeptAttributes)) != 0;
    std::FILE* file = copied ? _fdopen(fd, "w") : nullptr;
    if (!file) {
        // Removed again: the new file would not be what was asked for.
        const int error = copied ? errno : EACCES;
        _close(fd);
        _wunlink(widePath.data());
        errno = error;
    }
    return file;
}

Utf8FileKind Utf8FileKindOf(const char* path) {
    MemArray<wchar_t> widePath;
    if (!path || !Widen(path, &widePath)) {
        return Utf8FileKind::kMissing;
    }
    const HANDLE file = OpenToLookAt(widePath.data());
    if (file == INVALID_HANDLE_VALUE) {
        // A path that cannot be looked into counts as a file, so that opening
        // it gives the system's reason.
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return missing ? Utf8FileKind::kMissing : Utf8FileKind::kFile;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool folder = GetFileInformationByHandle(file, &info) != 0 &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    if (folder) {
        return Utf8FileKind::kFolder;
    }
    return onDisk ? Utf8FileKind::kFile : Utf8FileKind::kOther;
}

bool Utf8FileMayWrite(const char* path) {
    MemArray<wchar_t> widePath;
    if (!path || !Widen(path, &widePath)) {
        return true; // nothing by that name can exist
    }
    // Opening for writing and writing nothing changes nothing; it asks the
    // read-only attribute and the access list at once. A file that another
    // program holds is no matter of permission.
    const HANDLE file =
        CreateFileW(widePath.data(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return true;
    }
    if (GetLastError() != ERROR_ACCESS_DENIED) {
        return true;
    }
    errno = EACCES;
    return false;
}

bool Utf8FileSame(const char* a, const char* b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return Identity(a, &first) && Identity(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

bool Utf8FileTakeOwnersOf(std::FILE* file, const char* model) {
    if (!file || !model) {
        errno = EINVAL;
        return false;
    }
    return true; // the system's replace carries them over
}

int Utf8FileLinkCount(const char* path) {
    BY_HANDLE_FILE_INFORMATION info{};
    return Identity(path, &info) ? static_cast<int>(info.nNumberOfLinks) : 0;
}

bool Utf8FileRenameNew(const char* from, const char* to) {
    MemArray<wchar_t> wideFrom;
    MemArray<wchar_t> wideTo;
    if (!from || !to || !Widen(from, &wideFrom) || !Widen(to, &wideTo)) {
        errno = EINVAL;
        return false;
    }
    // Without MOVEFILE_REPLACE_EXISTING, a name that is taken fails the move.
    if (MoveFileExW(wideFrom.data(), wideTo.data(), MOVEFILE_WRITE_THROUGH) != 0) {
        return true;
    }
    const DWORD error = GetLastError();
    errno = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST : EACCES;
    return false;
}

bool Utf8FileSyncFolder(const char* folder) {
    if (!folder) {
        errno = EINVAL;
        return false;
    }
    return true;
}

bool Utf8FileTruncate(std::FILE* file, long long size) {
    return file && std::fflush(file) == 0 && _chsize_s(_fileno(file), size) == 0;
}
