// Symbolic install paths. A catalogue "FILE" text is a folder prefix and a
// relative path with '\' separators:
//   "DERAVE7:"  the engine's data folder      (EngineDataFolder())
//   "CVOQEL12:" the application's data folder (AppDataFolder())
// The prefix is the text up to the first colon, compared without regard to
// case; everything after it is the path below the folder.
#pragma once

#include <string>

namespace devidu {

// Absolute path of a symbolic name, or empty text when the name is refused:
// no colon, a colon first, a control character anywhere (a NUL, C0, DEL or
// C1 control), an unknown prefix, no home folder, a path of
// kMaxTargetPath characters or more, or a path that leaves the base folder
// (compared by whole path components: "DERAVE7:..\7.0x\f" is refused).
// Touches no file.
std::string MakeTargetFileName(const std::string& name);

// Longest accepted target path, in UTF-16 code units, plus one.
inline constexpr std::size_t kMaxTargetPath = 260;

}  // namespace devidu
