#include "apply/SpacecraftList.h"

#include <dirent.h>
#include <sys/stat.h>

#include "catalogue/TargetFileName.h"
#include "host/CSortableStringArray.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace devidu {
namespace {

bool IsTrajectoryName(const std::string& name) {
  return name.size() > 4 && platform::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".trj");
}

}  // namespace

int UpdateSpacecraftList() {
  // An unresolvable folder would otherwise put the list at the root.
  std::string folder = MakeTargetFileName("DERAVE7:solar\\spacecraft");
  if (folder.empty()) return 1;

  CSortableStringArray names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (!IsTrajectoryName(name)) continue;
      if (platform::FileExists(platform::JoinPath(folder, name))) names.push_back(name);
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
  if (platform::DirectoryExists(folder))
    platform::WriteFileAtomic(platform::JoinPath(folder, "spacecraft.txt"), bytes);
  return 1;
}

}  // namespace devidu
