#include "os/Utf8File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

/// Removes a file that was just made and could not be set up, keeping the
/// reason why.
std::FILE* abandon(int fd, const char* path) {
    const int error = errno;
    close(fd);
    unlink(path);
    errno = error;
    return nullptr;
}

} // namespace

std::FILE* Utf8FileOpen(const char* path, const char* mode) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(path, mode);
}

std::FILE* Utf8FileCreateNew(const char* path, const char* permissionsOf) {
    if (!path) {
        errno = EINVAL;
        return nullptr;
    }
    struct stat model {};
    const bool copyMode = permissionsOf && stat(permissionsOf, &model) == 0;
    // Private until it has the model's bits: what a private file holds is
    // never readable by others, not even while it is written.
    const mode_t created = copyMode ? S_IRUSR | S_IWUSR : 0666;
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, created);
    if (fd < 0) {
        return nullptr;
    }
    if (copyMode && fchmod(fd, model.st_mode & 07777) != 0) {
        return abandon(fd, path);
    }
    std::FILE* file = fdopen(fd, "w");
    return file ? file : abandon(fd, path);
}

Utf8FileKind Utf8FileKindOf(const char* path) {
    struct stat status {};
    if (!path || stat(path, &status) != 0) {
        // A path that cannot be looked into counts as a file, so that opening
        // it gives the system's reason.
        return !path || errno == ENOENT || errno == ENOTDIR ? Utf8FileKind::kMissing : Utf8FileKind::kFile;
    }
    if (S_ISREG(status.st_mode)) {
        return Utf8FileKind::kFile;
    }
    return S_ISDIR(status.st_mode) ? Utf8FileKind::kFolder : Utf8FileKind::kOther;
}

bool Utf8FileMayWrite(const char* path) {
    // The process's effective ids decide, as they do when it writes.
    return !path || faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0 || errno != EACCES;
}

bool Utf8FileSame(const char* a, const char* b) {
    struct stat first {};
    struct stat second {};
    return a && b && stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
