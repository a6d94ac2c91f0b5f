// Files and folders. Paths are UTF-8 with '/' separators.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace devidu::platform {

bool FileExists(const std::string& path);       // a regular file (links followed)
bool DirectoryExists(const std::string& path);  // a folder (links followed)
bool PathExists(const std::string& path);       // anything

// Writes every byte to the open file `fd`, going on after interrupted or
// short writes; false on the first error (errno tells which).
bool WriteAll(int fd, const void* data, std::size_t size);

// Whole file; nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Replaces `path` atomically: writes a temporary file in the same folder,
// flushes it to disk, renames it over `path`, and syncs the folder. On any
// failure the old file is untouched and false is returned. An existing
// file that the user may not write (read-only) is not replaced (false); a
// replaced file keeps its mode and, where the user may give it, its group.
// With `durable` false the data is not flushed to disk: the replacement
// stays atomic for other processes and after a crash of this one, but not
// after a power loss (for callers that rewrite a file many times and flush
// once).
[[nodiscard]] bool WriteFileAtomic(const std::string& path, std::string_view bytes,
                                   bool durable = true);

// Copies `from` over `to` atomically (as WriteFileAtomic, streaming).
// False when `from` cannot be read or `to` cannot be written; the old `to`
// is then untouched.
[[nodiscard]] bool CopyFileAtomic(const std::string& from, const std::string& to);

// Makes `from`, a finished file in the folder of `to` (same file system),
// the file `to` without copying it: flushes it to disk, gives it the mode
// and, where the user may give it, the group of the file it replaces (else
// the mode a new file gets), renames it over `to` and syncs the folder.
// A read-only `to` is not replaced. False on failure (errno tells why);
// `from` and the old `to` then stay as they were.
bool RenameFileIntoPlace(const std::string& from, const std::string& to);

// False when it did not exist or failed; a held lock (MakeUniqueTempFile)
// is given up either way.
bool RemoveFile(const std::string& path);
// Only an empty folder; a folder of MakeUniqueTempFolder is no longer in
// use afterwards, whether it could be removed or not.
bool RemoveEmptyFolder(const std::string& path);
bool MakeFolder(const std::string& path);       // one level; false when it failed

// Makes sure the folder exists, creating missing parents first. True when
// the path is a folder afterwards; an existing plain file there gives false.
bool EnsureFolder(const std::string& folder);

// The folder part of a path: everything before the last '/'; empty when
// there is none.
std::string ParentFolder(std::string_view path);
// The last component of a path.
std::string FileName(std::string_view path);
// Joins with exactly one '/'.
std::string JoinPath(std::string_view a, std::string_view b);

// Resolves "." and ".." and repeated separators lexically (no file system
// access). Keeps a leading '/'. ".." at the root stays at the root.
std::string NormalizePath(std::string_view path);
// True when `path` is `folder` or lies below it, comparing whole components
// of the two normalised paths ("/a/b" is not inside "/a/bc").
bool IsInsideFolder(std::string_view path, std::string_view folder);

// Creates a new empty file named "<prefix><hex>.tmp" (<hex>: eight
// hexadecimal digits of 32 random bits) in `folder` that did not exist
// before (O_EXCL); returns its path, or empty on failure.
// With `holdLock` the file carries a shared flock() until RemoveFile is
// called on it (or the process ends), the sign that it is in use: a clean-up
// of the temporary folder (StaleTemporaries.h) leaves it alone.
std::string MakeUniqueTempFile(const std::string& folder, std::string_view prefix,
                               bool holdLock = false);
// Creates a new folder "<prefix><hex>.tmp" (as above) in `folder`; empty
// on failure.
// Until RemoveEmptyFolder is called on it (or the process ends) the folder
// carries a shared flock(), the sign that it is in use. The folder is
// handed out only once it holds that lock: a clean-up that got to a new
// folder first (and would remove it) makes this try another name.
std::string MakeUniqueTempFolder(const std::string& folder, std::string_view prefix);

// Two paths name the same file on disk (same device and inode).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace devidu::platform
