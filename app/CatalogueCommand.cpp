// devidu catalogue PATH: walks a catalogue with the settings in force and
// prints one tab-separated line per entry:
//   Section  Name  File  target-path-or-"-"  date-number  installed-number  newer(1/0)
#include <cstdio>

#include "app/Commands.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Freshness.h"
#include "catalogue/TargetFileName.h"
#include "net/NetworkSettings.h"
#include "platform/IniFile.h"
#include "ui/Resources.h"

namespace devidu::app {

int RunCatalogue(const Args& args) {
  if (args.size() != 1) return Usage("catalogue takes one PATH");
  net::ApplyCodePageSetting();
  auto ini = platform::IniFile::Load(args[0]);
  if (!ini || !IsCatalogue(*ini)) {
    std::fprintf(stderr, "%s\n", ui::LoadString(30166).c_str());
    return 2;
  }
  std::vector<CUpdateObject> entries;
  WalkCatalogue(*ini, ReadUseLastUpdate(), entries, [&](std::size_t i) {
    const CUpdateObject& e = entries[i];
    std::string target = MakeTargetFileName(e.File);
    int installed = platform::Wtoi(ReadInstalledDate(e.Section, e.File));
    std::printf("%s\t%s\t%s\t%s\t%d\t%d\t%d\n", e.Section.c_str(), e.Name.c_str(), e.File.c_str(),
                target.empty() ? "-" : target.c_str(), DateNumber(e.Date), installed,
                IsThisLatestFile(e));
  });
  return 0;
}

}  // namespace devidu::app
