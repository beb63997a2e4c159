#pragma once
/// Opening a file by a path given as UTF-8, the form in which the framework
/// hands paths over. POSIX systems take such a path as it is; the Windows
/// runtime's fopen would read it in the ANSI code page, so that a file under a
/// user folder such as "C:\Users\Jürgen" or "C:\Users\Łucja" would not open.
/// Any thread.

#include <cstdio>
#include <string>

/// `std::fopen` of a UTF-8 path, with the runtime's modes ("r", "w", "rb", ...).
/// Null, with errno set, when the file cannot be opened; also for a null path
/// or mode and, on Windows, for a path that is not valid UTF-8.
std::FILE* Utf8FileOpen(const char* path, const char* mode);

/// Creates a file that is new: nothing of any kind may have its name, not
/// even a link, which is not followed (errno EEXIST then). Opened for writing
/// as `std::fopen` opens with "w". When `permissionsOf` names a file, the new
/// one takes its permission bits (POSIX) or its hidden, system, archive and
/// not-indexed attributes (Windows); otherwise it gets the ones that "w"
/// gives. Null, with errno set, when the file cannot be made.
std::FILE* Utf8FileCreateNew(const char* path, const char* permissionsOf);

/// What a path names, its links followed.
enum class Utf8FileKind {
    kMissing, ///< nothing, or a link to nothing
    kFile,    ///< a file on a disk
    kFolder,
    kOther, ///< a device, a pipe or a socket: reading it may wait or never end
};
Utf8FileKind Utf8FileKindOf(const char* path);

/// False, with errno EACCES, when the file exists and this process may not
/// write it: its permissions or (on Windows) its read-only attribute or its
/// access list forbid it. True for a missing file.
bool Utf8FileMayWrite(const char* path);

/// True when both UTF-8 paths name one file that exists, however each is
/// spelled or reached (letter case where the system ignores it, "." and ".."
/// in it, links to it or to a folder on its way): the system's identity of
/// the file is compared, not the texts. False for a null or missing path.
bool Utf8FileSame(const char* a, const char* b);

/// Gives the file open as `file` the owner, group, extended attributes and
/// permission bits of the file at `model`; its own extended attributes that
/// the model lacks go. On Linux an access list is one of the extended
/// attributes. False, with errno set, when it cannot take them all: a user
/// who is not root may give a file no other owner, and only a group of their
/// own. On Windows nothing is done and the result is true: the system's
/// replace gives the new file the old one's access list and attributes.
bool Utf8FileTakeOwnersOf(std::FILE* file, const char* model);

/// The number of names (hard links) of the file at the path; 0 when it
/// cannot be looked at.
int Utf8FileLinkCount(const char* path);

/// Renames `from` to `to`, which nothing may have as its name, not even a
/// link (errno EEXIST then): never replaces anything.
bool Utf8FileRenameNew(const char* from, const char* to);

/// Puts the folder's list of names on the disk, so that a rename in it
/// outlives a power cut (POSIX). Nothing on Windows, whose file system keeps
/// its own journal of names. False, with errno set, when it failed.
bool Utf8FileSyncFolder(const char* folder);

/// Cuts or extends the open file to `size` bytes, after flushing what it buffers.
bool Utf8FileTruncate(std::FILE* file, long long size);

#if !defined(_WIN32)
/// The path of what `path` leads to, each link on it followed as the system
/// follows it: a relative link from the folder that really holds it, ".."
/// in it included. Where the path leads to nothing, the path at which a new
/// file would be made. False, with errno set, for a loop of links, or a folder
/// on the way that is missing or may not be looked into.
bool Utf8FileFollowLinks(const char* path, std::string* out);
#endif
