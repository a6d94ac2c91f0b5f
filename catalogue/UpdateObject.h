// One catalogue entry, as the data update dialog and the start-up check
// hold it.
#pragma once

#include <cstdint>
#include <string>

namespace devidu {

// An entry of the data update dialog.
struct CUpdateObject {
  std::string Section;    // the section name; also the entry's kind
  std::string Name;       // "NAME": shown in the list
  std::string File;       // "FILE": symbolic install path, e.g. "DERAVE7:solar\comet.dat"
  std::string Data;       // "DATA": source path relative to the catalogue
  std::uint32_t Size = 0; // "SIZE" in bytes
  std::string Date;       // "DATE", or "LAST_UPDATE" when that is in force
  std::string LocalFile;  // local copy the item is installed from (set at update time)
  std::string Object;     // "OBJECT": engine object class, e.g. "Star.Nova"
  std::string Version;    // "VERSION": lowest module version that may install it
  std::string Sha256;     // "SHA256": digest the data must have; empty when not given
  std::string LocalSha256; // digest of LocalFile taken while downloading it, if known
};

// An entry of the start-up check: no local copy is ever made, and OBJECT
// and VERSION are not read.
struct CUpdateInfoObject {
  std::string Section;
  std::string Name;
  std::string File;
  std::string Data;
  std::uint32_t Size = 0;
  std::string Date;
};

}  // namespace devidu
