// The spacecraft list: "spacecraft.txt" in the spacecraft folder
// (DERAVE7:solar\spacecraft) names every trajectory file ("*.trj", ".trj"
// itself included; not folders, not below sub-folders) lying there, the
// names read as 8-bit text (platform/Text.h). Rebuilt whole on every call:
// UTF-16LE with a byte-order mark, one name per line ended by CR LF, in the
// order of CSortableStringArray::Compare; with no trajectory file only the
// byte-order mark. The file is replaced atomically; when the folder is
// missing or cannot be written, or the list is read-only, nothing is
// written and the old list stays.
#pragma once

namespace devidu {

enum class SpacecraftListResult {
  Written,      // the list is in place
  NoFolder,     // there is no spacecraft folder: nothing to list, nothing written
  WriteFailed,  // the folder is there but the list could not be replaced (causes reported)
};

// Rebuilds the list as described above.
[[nodiscard]] SpacecraftListResult RebuildSpacecraftList();

// The same, always 1, whether or not the list could be written: an update
// run goes on without it.
int UpdateSpacecraftList();

}  // namespace devidu
