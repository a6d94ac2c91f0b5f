// What `devidu` shows on a terminal, seen through a real pseudo-terminal
// (`script`): the progress line fitted to the terminal's width and fitted
// again after the terminal is resized, and the scan's rows lined up by the
// columns their characters take.
#include <gtest/gtest.h>
#include <locale.h>

#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DeviduCommandTest.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using namespace std::chrono_literals;

// The columns a terminal gives `utf8`, as the C library's UTF-8 locale
// counts them (wcswidth): an oracle apart from the program's own count.
int Columns(const std::string& utf8) {
  locale_t utf8Locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (utf8Locale == nullptr) return -1;
  const locale_t previous = ::uselocale(utf8Locale);
  std::vector<wchar_t> wide(utf8.size() + 1);
  const std::size_t n = std::mbstowcs(wide.data(), utf8.c_str(), wide.size());
  const int width = n == static_cast<std::size_t>(-1) ? -1 : ::wcswidth(wide.data(), n);
  ::uselocale(previous);
  ::freelocale(utf8Locale);
  return width;
}

// Each drawing of the progress line in a typescript: the text between a
// carriage return and the erase-to-end-of-line that ends it.
std::vector<std::string> Drawings(const std::string& typescript) {
  std::vector<std::string> drawings;
  for (std::size_t at = 0; (at = typescript.find('\r', at)) != std::string::npos;) {
    const std::size_t end = typescript.find("\x1b[K", at);
    if (end == std::string::npos) break;
    const std::string text = typescript.substr(at + 1, end - at - 1);
    if (!text.empty() && text.find('\n') == std::string::npos) drawings.push_back(text);
    at = end;
  }
  return drawings;
}

class TerminalTest : public test::DeviduCommandTest {
 protected:
  // Runs `shell` (sh -c) under a pseudo-terminal and returns what it wrote.
  std::string UnderTerminal(const std::string& shell) {
    const std::string typescript = home.Path("typescript");
    const auto run = test::RunToEnd({"/usr/bin/script", "-q", "-e", "-c", shell, typescript},
                                    home.Path("script.out"));
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return platform::ReadFileBytes(typescript).value_or("");
  }
};

constexpr const char* kLongName = "木星の衛星ガニメデとカリストの軌道要素";  // 38 columns

// A file-mode update in a 40-column terminal: no drawing takes more than
// 39 columns (the last one would wrap on some terminals), the long name is
// cut with "...", and the figures stay.
TEST_F(TerminalTest, ProgressLineFitsForty) {
  home.WriteFile("cat/moons.dat", std::string(3000, 'm'));
  const std::string catalogue = home.WriteFile(
      "cat/update.ini", std::string("[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=Moons\n"
                                    "[Moons]\nNAME=") +
                            kLongName + "\nFILE=DERAVE7:solar\\moons.dat\nDATA=moons.dat\n"
                                        "SIZE=3000\nDATE=2026/12/03\n");
  for (const int columns : {40, 120}) {
    SCOPED_TRACE(columns);
    test::RemoveTree(home.DataHome());
    test::RemoveTree(CRegistry::RootFile(0));  // the installed dates
    const std::string seen =
        UnderTerminal("stty cols " + std::to_string(columns) + "; " + DEVIDU_EXE +
                      " update --yes --file '" + catalogue + "' 2>&1 >/dev/null");
    const auto drawings = Drawings(seen);
    ASSERT_FALSE(drawings.empty()) << seen;
    bool cut = false;
    for (const std::string& drawing : drawings) {
      EXPECT_LE(Columns(drawing), columns - 1) << drawing;
      EXPECT_TRUE(drawing.starts_with("インストール中  木星")) << drawing;
      // The figures outlast the name.
      EXPECT_NE(drawing.find(" KB  "), std::string::npos) << drawing;
      EXPECT_NE(drawing.find('%'), std::string::npos) << drawing;
      cut = cut || drawing.find("...") != std::string::npos;
    }
    // Only the narrow terminal cuts the name; the wide one shows it whole.
    EXPECT_EQ(cut, columns == 40) << seen;
    if (columns == 120) {
      EXPECT_NE(seen.find(kLongName), std::string::npos) << seen;
    }
  }
}

// A download that takes a few seconds; the terminal goes from 120 to 40
// columns while it runs. The line is measured again after SIGWINCH: the
// drawings after the change fit 40 columns.
TEST_F(TerminalTest, ProgressLineFollowsAResize) {
  const std::string body(3000, 'j');
  const std::string catalogue =
      std::string("[GLOBAL]\r\nKEY=CVOQEL120-DATA-UPDATE-1.0\r\nSECTION1=Moons\r\n[Moons]\r\nNAME=") +
      kLongName +
      "\r\nFILE=DERAVE7:solar\\moons.dat\r\nDATA=moons.dat\r\nSIZE=3000\r\nDATE=2026/12/03\r\n";
  const auto answer = [](const std::string& bytes) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n";
  };
  test::ConnectionScript slow;
  slow.Send(answer(body)).Send(body, 100, 100ms);  // 30 pieces, 3 s
  test::LoopbackServer server({test::Reply(answer(catalogue) + catalogue), slow});

  const std::string seen =
      UnderTerminal(std::string("stty cols 120; ") + DEVIDU_EXE + " update --yes --url '" +
                    server.Url("/update.ini") + "' 2>&1 >/dev/null & sleep 1; stty cols 40; wait");
  std::vector<std::string> downloads;
  for (const std::string& drawing : Drawings(seen))
    if (drawing.starts_with("ダウンロード中")) downloads.push_back(drawing);
  ASSERT_GE(downloads.size(), 3u) << seen;
  // Wide at first (the whole name), then within 39 columns to the end.
  EXPECT_GT(Columns(downloads.front()), 39) << downloads.front();
  EXPECT_NE(downloads.front().find(kLongName), std::string::npos) << downloads.front();
  std::size_t firstNarrow = downloads.size();
  for (std::size_t i = 0; i < downloads.size(); ++i)
    if (Columns(downloads[i]) <= 39) {
      firstNarrow = i;
      break;
    }
  ASSERT_LT(firstNarrow, downloads.size()) << seen;
  for (std::size_t i = firstNarrow; i < downloads.size(); ++i)
    EXPECT_LE(Columns(downloads[i]), 39) << downloads[i];
}

// Rows of wide (Japanese), halfwidth and Latin names: the size column and
// the dates start at the same terminal column on every row.
TEST_F(TerminalTest, RowsLineUpByDisplayWidth) {
  const char* names[] = {"新星データ", "Moon", "ｶﾀｶﾅ名", kLongName, "Résumé"};
  std::string catalogue = "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\n";
  for (int i = 0; i < 5; ++i) catalogue += platform::Format("SECTION%d=S%d\n", i + 1, i);
  for (int i = 0; i < 5; ++i)
    catalogue += platform::Format(
        "[S%d]\nNAME=%s\nFILE=DERAVE7:star\\s%d.dat\nDATA=s%d.dat\nSIZE=%d\nDATE=2026/12/0%d\n", i,
        names[i], i, i, 1024 * (i * 700 + 1), i + 1);
  const auto scan = Run({"scan", "--file", home.WriteFile("cat/update.ini", catalogue)});
  EXPECT_EQ(scan.ExitCode, 0) << scan.Errors;

  std::vector<std::string> rows;
  std::istringstream in(scan.Output);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("[")) rows.push_back(line);
  ASSERT_EQ(rows.size(), 5u) << scan.Output;
  const auto columnOf = [](const std::string& row, const std::string& part) {
    const std::size_t at = row.find(part);
    return at == std::string::npos ? -1 : Columns(row.substr(0, at));
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    EXPECT_TRUE(rows[i].starts_with(std::string("[x] ") + names[i])) << rows[i];
    // "KB  (" ends the size column; the digits are right-aligned before it.
    EXPECT_EQ(columnOf(rows[i], "KB  ("), columnOf(rows[0], "KB  ("));
    EXPECT_EQ(Columns(rows[i]), Columns(rows[0]));
  }
}

}  // namespace
}  // namespace devidu
