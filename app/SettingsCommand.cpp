// devidu settings get ROOT SECTION NAME
// devidu settings set ROOT SECTION NAME VALUE
// Reads or writes one value of the settings store under root 0 or 1. A
// missing value prints nothing and exits 1; a failed write exits 3.
#include "app/Commands.h"
#include "app/Console.h"
#include "app/ExitCode.h"
#include "devidu/host/CRegistry.h"

namespace devidu::app {

int RunSettings(const SettingsOptions& options) {
  CRegistry::SetDefaultSubKey(options.Root);
  int code = kExitDone;
  if (!options.Set) {
    std::string value;
    if (CRegistry::Read(options.Section, options.Name, "", value)) {
      PrintResult(value);
    } else {
      code = kExitNothingNewer;
    }
  } else if (!CRegistry::Write(options.Section, options.Name, options.Value)) {
    PrintError("devidu: cannot write " + CRegistry::RootFile(options.Root));
    code = kExitFailed;
  }
  CRegistry::SetDefaultSubKey(1);
  return code;
}

}  // namespace devidu::app
