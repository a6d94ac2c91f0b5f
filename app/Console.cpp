#include "app/Console.h"

#include <cstdio>

namespace devidu::app {
namespace {

bool transientShown = false;

}  // namespace

void PrintResult(const std::string& line) { PrintResultText(line + "\n"); }

void PrintResultText(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void PrintError(const std::string& line) {
  ClearTransientLine();
  // stdout first: what was printed before this line must stay before it.
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void ShowTransientLine(const std::string& text) {
  // "\x1b[K" erases what a longer earlier line left to the right.
  std::fprintf(stderr, "\r%s\x1b[K", text.c_str());
  std::fflush(stderr);
  transientShown = true;
}

void ClearTransientLine() {
  if (!transientShown) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  transientShown = false;
}

}  // namespace devidu::app
