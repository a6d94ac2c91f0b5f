// `devidu scan --json` and `devidu update --json`: one JSON document on
// stdout in place of the rows:
//   {"command": "scan"|"update",
//    "source": {"kind": "url"|"file", "location": TEXT},
//    "comment": TEXT (the catalogue's comment, escapes resolved) or null,
//    "entries": [{"section", "name", "file", "target" (path or null),
//                 "size", "date", "installedDate" (or null), "newer",
//                 "selectable", "checked",
//                 update only: "outcome": "installed"|"imported"|"failed"|
//                 "refused"|"not-installed"|"not-chosen",
//                 "message": {"id", "text", "cause"} when failed}],
//    "messages": [{"id", "text"}],
//    "status": TEXT, "result": "newer-found"|"nothing-newer"|"completed"|
//              "items-failed"|"failed"|"interrupted"|"busy",
//    "failure": {"id", "text", "cause"} when the scan or run failed as a
//               whole, "exitCode": N}
#pragma once

#include <string>

#include "app/DialogRun.h"

namespace devidu::app {

std::string MakeJsonReport(const DialogRunReport& report, bool update);

}  // namespace devidu::app
