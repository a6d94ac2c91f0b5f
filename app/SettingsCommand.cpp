// devidu settings get ROOT SECTION NAME
// devidu settings set ROOT SECTION NAME VALUE
// Reads or writes one value of the settings store under root 0 or 1. A
// missing value prints nothing and exits 1.
#include <cstdio>

#include "app/Commands.h"
#include "host/CRegistry.h"

namespace devidu::app {

int RunSettings(const Args& args) {
  bool get = args.size() == 4 && args[0] == "get";
  bool set = args.size() == 5 && args[0] == "set";
  if ((!get && !set) || (args[1] != "0" && args[1] != "1"))
    return Usage("settings get ROOT SECTION NAME | settings set ROOT SECTION NAME VALUE");
  int root = args[1] == "0" ? 0 : 1;
  CRegistry::SetDefaultSubKey(root);
  int result;
  if (get) {
    std::string value;
    result = CRegistry::Read(args[2], args[3], "", value);
    if (result) std::printf("%s\n", value.c_str());
  } else {
    result = CRegistry::Write(args[2], args[3], args[4]);
    if (!result) std::fprintf(stderr, "devidu: cannot write %s\n", CRegistry::RootFile(root).c_str());
  }
  CRegistry::SetDefaultSubKey(1);
  return result ? 0 : 1;
}

}  // namespace devidu::app
