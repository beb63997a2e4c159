#include "os/Utf8File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

/// As many links as the system itself follows on one path.
constexpr int kMostLinks = 40;

/// The folder part of a path: "." for a bare name, "/" for the root.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// The text of the link at `path`.
bool readLink(const std::string& path, std::string* out) {
    std::vector<char> text(PATH_MAX);
    for (;;) {
        const ssize_t n = readlink(path.c_str(), text.data(), text.size());
        if (n < 0) {
            return false;
        }
        if (static_cast<size_t>(n) < text.size()) {
            out->assign(text.data(), static_cast<size_t>(n));
            return true;
        }
        text.resize(text.size() * 2);
    }
}

#if defined(__linux__)
/// The names of a file's extended attributes; none where its file system
/// keeps none. `list` is listxattr or flistxattr.
template <class List>
bool attributeNames(List list, std::vector<std::string>* out) {
    ssize_t size = list(nullptr, 0);
    std::vector<char> names;
    while (size > 0) {
        names.resize(static_cast<size_t>(size));
        size = list(names.data(), names.size());
        if (size >= 0) {
            names.resize(static_cast<size_t>(size));
            break;
        }
        if (errno != ERANGE) {
            return false;
        }
        size = list(nullptr, 0); // grown since
    }
    if (size < 0) {
        return errno == ENOTSUP;
    }
    for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        out->emplace_back(names.data() + at);
    }
    return true;
}

/// The file open as `fd` gets exactly the extended attributes of `model`.
bool copyAttributes(int fd, const char* model) {
    std::vector<std::string> wanted;
    std::vector<std::string> own;
    if (!attributeNames([&](char* names, size_t size) { return listxattr(model, names, size); }, &wanted) ||
        !attributeNames([&](char* names, size_t size) { return flistxattr(fd, names, size); }, &own)) {
        return false;
    }
    for (const std::string& name : own) {
        // One that the folder gave the new file (an access list it passes on) and the model lacks.
        const bool modelHasIt = std::find(wanted.begin(), wanted.end(), name) != wanted.end();
        if (!modelHasIt && fremovexattr(fd, name.c_str()) != 0) {
            return false;
        }
    }
    std::vector<char> value;
    for (const std::string& name : wanted) {
        const ssize_t size = getxattr(model, name.c_str(), nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<size_t>(size));
        const ssize_t read = getxattr(model, name.c_str(), value.data(), value.size());
        if (read < 0 || fsetxattr(fd, name.c_str(), value.data(), static_cast<size_t>(read), 0) != 0) {
            return false;
        }
    }
    return true;
}
#endif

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

bool Utf8FileTakeOwnersOf(std::FILE* file, const char* model) {
    if (!file || !model) {
        errno = EINVAL;
        return false;
    }
    const int fd = fileno(file);
    struct stat wanted {};
    struct stat own {};
    if (stat(model, &wanted) != 0 || fstat(fd, &own) != 0) {
        return false;
    }
    // The owner first: a change of owner clears the set-id bits, which the
    // permission bits then give back.
    const bool sameOwners = own.st_uid == wanted.st_uid && own.st_gid == wanted.st_gid;
    if (!sameOwners && fchown(fd, wanted.st_uid, wanted.st_gid) != 0) {
        return false;
    }
#if defined(__linux__)
    if (!copyAttributes(fd, model)) {
        return false;
    }
#endif
    // Last, so that an access list's mask and the group bits agree as in the model.
    return fchmod(fd, wanted.st_mode & 07777) == 0;
}

int Utf8FileLinkCount(const char* path) {
    struct stat status {};
    return path && stat(path, &status) == 0 ? static_cast<int>(status.st_nlink) : 0;
}

bool Utf8FileRenameNew(const char* from, const char* to) {
    if (!from || !to) {
        errno = EINVAL;
        return false;
    }
#if defined(__linux__)
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
#endif
    // A file system without that rename: a second name, then the first one goes.
    return link(from, to) == 0 && unlink(from) == 0;
}

bool Utf8FileSyncFolder(const char* folder) {
    const int fd = folder ? open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd < 0) {
        return false;
    }
    const bool synced = fsync(fd) == 0;
    const int error = errno;
    close(fd);
    errno = error;
    return synced;
}

bool Utf8FileTruncate(std::FILE* file, long long size) {
    return file && std::fflush(file) == 0 && ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
}

bool Utf8FileFollowLinks(const char* path, std::string* out) {
    if (!path || !out) {
        errno = EINVAL;
        return false;
    }
    std::string current = path;
    for (int hops = 0;; ++hops) {
        // The folder as the system finds it, its own links and ".." resolved.
        char* const realFolder = realpath(folderOf(current).c_str(), nullptr);
        if (!realFolder) {
            return false;
        }
        const std::string_view folder = realFolder;
        const size_t slash = current.rfind('/');
        std::string resolved = std::string(folder) + (folder.ends_with('/') ? "" : "/") +
                               current.substr(slash == std::string::npos ? 0 : slash + 1);
        std::free(realFolder);
        struct stat status {};
        if (lstat(resolved.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            *out = std::move(resolved);
            return true;
        }
        std::string target;
        if (hops == kMostLinks) {
            errno = ELOOP;
            return false;
        }
        if (!readLink(resolved, &target)) {
            return false;
        }
        current = target.starts_with('/') ? target : folderOf(resolved) + "/" + target;
    }
}
