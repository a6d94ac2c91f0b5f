// devidu catalogue PATH: walks a catalogue with the settings in force and
// prints one tab-separated line per entry:
//   Section  Name  File  target-path-or-"-"  date-number  installed-number  newer(1/0)
#include "app/Commands.h"
#include "app/Console.h"
#include "app/ExitCode.h"
#include "devidu/catalogue/Catalogue.h"
#include "devidu/catalogue/Freshness.h"
#include "devidu/catalogue/TargetFileName.h"
#include "devidu/net/NetworkSettings.h"
#include "devidu/platform/IniFile.h"
#include "devidu/platform/Text.h"
#include "devidu/ui/Resources.h"

namespace devidu::app {

int RunCatalogue(const CatalogueOptions& options) {
  net::ApplyCodePageSetting();
  auto ini = platform::IniFile::Load(options.Path);
  if (!ini || !IsCatalogue(*ini)) {
    PrintError(ui::LoadString(30166));
    return kExitFailed;
  }
  std::vector<CUpdateObject> entries;
  WalkCatalogue(*ini, ReadUseLastUpdate(), entries, [&](std::size_t i) {
    const CUpdateObject& e = entries[i];
    const std::string target = MakeTargetFileName(e.File);
    const int installed = platform::Wtoi(ReadInstalledDate(e.Section, e.File));
    PrintResult(platform::Format("%s\t%s\t%s\t%s\t%d\t%d\t%d", e.Section.c_str(), e.Name.c_str(),
                                 e.File.c_str(), target.empty() ? "-" : target.c_str(),
                                 DateNumber(e.Date), installed, IsThisLatestFile(e)));
  });
  return kExitDone;
}

}  // namespace devidu::app
