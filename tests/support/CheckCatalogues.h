// Catalogues for tests of the start-up check run as a command: a catalogue
// whose data-file entries are all newer than a sandbox's (empty)
// installation, and the loopback answer that carries one.
#pragma once

#include <string>

#include "tests/support/LoopbackServer.h"

namespace devidu::test {

// The FILE text of entry `index` of CheckCatalogue.
inline std::string CheckEntryFile(int index) {
  return "DERAVE7:stars\\nova" + std::to_string(index) + ".dat";
}

// A catalogue of `entries` data-file entries ("NOVA1", "NOVA2", ...), each
// dated `date` and installed as "DERAVE7:stars\novaN.dat".
inline std::string CheckCatalogue(int entries, const std::string& date = "20261201") {
  std::string sections;
  std::string body;
  for (int i = 1; i <= entries; ++i) {
    const std::string n = std::to_string(i);
    sections += "SECTION" + n + "=NOVA" + n + "\r\n";
    body += "[NOVA" + n + "]\r\nNAME=新星データ" + n + "\r\nFILE=" + CheckEntryFile(i) +
            "\r\nDATA=stars\\nova" + n + ".dat\r\nSIZE=16\r\nDATE=" + date + "\r\n";
  }
  return "[GLOBAL]\r\nKEY=CVOQEL120-DATA-UPDATE-1.0\r\nCOMMENT=テスト\r\n" + sections + body;
}

// One HTTP answer with `status` and `body`, then the connection closes.
inline ConnectionScript AnswerWith(const std::string& body, const std::string& status = "200 OK") {
  return ConnectionScript()
      .Send("HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body)
      .ThenClose();
}

}  // namespace devidu::test
