#include "devidu/apply/SpacecraftList.h"

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

#include "devidu/catalogue/TargetFileName.h"
#include "devidu/host/CSortableStringArray.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"

namespace devidu {
namespace {

// "*.trj" as the platform's file search matches it: ".trj" alone too.
bool IsTrajectoryName(const std::string& name) {
  return name.size() >= 4 &&
         platform::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".trj");
}

}  // namespace

int UpdateSpacecraftList() {
  (void)RebuildSpacecraftList();  // a list that cannot be written leaves the old one
  return 1;
}

SpacecraftListResult RebuildSpacecraftList() {
  // An unresolvable folder would otherwise put the list at the root.
  std::string folder = MakeTargetFileName("DERAVE7:solar\\spacecraft");
  if (folder.empty()) return SpacecraftListResult::NoFolder;

  CSortableStringArray names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (!IsTrajectoryName(name)) continue;
      // A file name is 8-bit text: in a UTF-8 locale a name written on a
      // Japanese system (CP932) is listed with its characters too.
      if (platform::FileExists(platform::JoinPath(folder, name)))
        names.push_back(platform::AnsiToUtf8(name));
    }
    ::closedir(dir);
  }
  names.Sort(CSortableStringArray::Compare);

  std::string bytes = "\xFF\xFE";
  for (const std::string& name : names) {
    for (char16_t unit : platform::Utf8ToUtf16(name + "\r\n")) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
  }
  if (!platform::DirectoryExists(folder)) return SpacecraftListResult::NoFolder;
  const std::string list = platform::JoinPath(folder, "spacecraft.txt");
  if (!platform::WriteFileAtomic(list, bytes)) {
    platform::DiagnoseSystemError("write " + list, errno);
    return SpacecraftListResult::WriteFailed;
  }
  return SpacecraftListResult::Written;
}

}  // namespace devidu
