#include "os/Utf8File.h"

#include <cerrno>

std::FILE* Utf8FileOpen(const char* path, const char* mode) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(path, mode);
}
