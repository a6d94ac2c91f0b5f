// Removing what a killed process left in the temporary folder: its
// download folders and temporary files, named "<prefix><hex>.tmp" by
// MakeUniqueTempFolder and MakeUniqueTempFile; and the hidden copies that
// an atomic replacement names for a moment before its rename.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace devidu::platform {

// True for "<prefix>" followed by one or more hexadecimal digits and ".tmp".
bool IsUniqueTempName(std::string_view name, std::string_view prefix);

// Looks directly in `folder` (not below it) for entries of the user with a
// unique temporary name of `prefix`, and removes
//  - each folder that holds only regular files and that no live process
//    has in use (MakeUniqueTempFolder's lock): the files, then the folder,
//  - each regular file that no live process holds a lock on
//    (MakeUniqueTempFile with `holdLock`) and that was last modified more
//    than `fileAge` ago (0: any unlocked file).
// Anything else is left alone: links (never followed), other kinds of
// files, folders that hold anything but regular files, other users' entries.
// Every step works on descriptors of folders opened without following links,
// so a name swapped for a link meanwhile cannot redirect a removal. Returns
// the number of entries removed from `folder`.
int RemoveStaleTemporaries(const std::string& folder, std::string_view prefix,
                           std::chrono::seconds fileAge);

// True for ".<name>.<hex>" with 2 to 16 hexadecimal capitals: the name
// WriteFileAtomic and CopyFileAtomic give a finished copy of <name> in the
// moment between naming it and renaming it over <name>.
bool IsHiddenCopyName(std::string_view name);

// Removes the user's regular files with a hidden-copy name in `folder`, and
// with `below` in every folder under it (links are never followed). The
// caller makes sure no writer of those files is at work (it holds their
// lock). Returns the number removed.
int RemoveHiddenCopies(const std::string& folder, bool below);

}  // namespace devidu::platform
