// The host's settings store: named text values in sections, under one of
// two roots. Root 1 is the application's usual root and the one the store
// is always left on; root 0 is the engine's. Every access under root 0 is
// bracketed by SetDefaultSubKey(0) and SetDefaultSubKey(1).
//
// Storage: one INI-layout file per root in ConfigFolder()/Kestrelle/
// ("cvoqel12.ini" for root 1, "CorCvo7.ini" for root 0). Section and value
// names compare without regard to case (simple Unicode case folding); any
// name and any value round-trips (special characters are %XX-escaped in the
// file). Every write is a read-modify-write under an flock() between
// processes, replacing the file atomically, so two processes never lose
// each other's values.
//
// The store writes UTF-8. It reads UTF-8, and what an editor may have saved
// instead: UTF-16 or UTF-8 with a byte-order mark, 8-bit text in the code
// page (decoded as the INI reader decodes files). A file with bytes that do
// not decode is kept aside as "<file>.bad" before the next write replaces
// it with what could be read; a file that cannot be read at all is not
// replaced (the write fails).
// Reads fall back to their defaults; writes report failure only through
// their result, which callers may ignore.
#pragma once

#include <string>
#include <string_view>

#include "devidu/Export.h"

namespace devidu {

class DEVIDU_EXPORT CRegistry {
 public:
  // Text form: outText receives the stored text or defaultText. Returns 1
  // when the value was stored, 0 when the default was used.
  static int Read(std::string_view section, std::string_view name, std::string_view defaultText,
                  std::string& outText);
  // Integer form: the stored text read as a decimal number (leading digits),
  // or defaultInt when the value is missing. The last argument is unused.
  static int Read(std::string_view section, std::string_view name, int defaultInt, int& outInt,
                  int unused);
  // Returns 1 when the value was written.
  static int Write(std::string_view section, std::string_view name, std::string_view text);
  static int Write(std::string_view section, std::string_view name, int number, int unused);

  // Chooses the root of the following calls: 1 the usual root, 0 the second.
  static void SetDefaultSubKey(int selector);
  static int DefaultSubKey();

  // Convenience forms of Read.
  static std::string ReadText(std::string_view section, std::string_view name,
                              std::string_view defaultText = {});
  static int ReadInt(std::string_view section, std::string_view name, int defaultInt);

  // The file behind a root.
  static std::string RootFile(int selector);
  // The lock file beside it (".<file name>.lock") that serialises the
  // root's writers: while it is held, no writer is between naming and
  // renaming the file's replacement.
  static std::string RootLockFile(int selector);

  // A value for this process only (the command line's one-run choices):
  // reads under root `selector` answer `text` and the file is not touched.
  // A write of the same text is taken as done; a write of another text ends
  // the override and is stored as usual, so a choice the user makes later
  // in a window is kept.
  static void OverrideForProcess(int selector, std::string_view section, std::string_view name,
                                 std::string_view text);
};

// Runs `body` with the store switched to root 0 and switches back to root 1.
template <typename Body>
auto UnderRoot0(Body body) {
  struct Restore {
    ~Restore() { CRegistry::SetDefaultSubKey(1); }
  } restore;
  CRegistry::SetDefaultSubKey(0);
  return body();
}

}  // namespace devidu
