#pragma once
/// Opening a file by a path given as UTF-8, the form in which the framework
/// hands paths over. POSIX systems take such a path as it is; the Windows
/// runtime's fopen would read it in the ANSI code page, so that a file under a
/// user folder such as "C:\Users\Jürgen" or "C:\Users\Łucja" would not open.
/// Any thread.

#include <cstdio>

/// `std::fopen` of a UTF-8 path, with the runtime's modes ("r", "w", "rb", ...).
/// Null, with errno set, when the file cannot be opened; also for a null path
/// or mode and, on Windows, for a path that is not valid UTF-8.
std::FILE* Utf8FileOpen(const char* path, const char* mode);

/// True when both UTF-8 paths name one file that exists, however each is
/// spelled or reached (letter case where the system ignores it, "." and ".."
/// in it, links to it or to a folder on its way): the system's identity of
/// the file is compared, not the texts. False for a null or missing path.
bool Utf8FileSame(const char* a, const char* b);
