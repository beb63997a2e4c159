#include "os/Utf8File.h"

#include <sys/stat.h>

#include <cerrno>

std::FILE* Utf8FileOpen(const char* path, const char* mode) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(path, mode);
}

bool Utf8FileSame(const char* a, const char* b) {
    struct stat first {};
    struct stat second {};
    return a && b && stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
