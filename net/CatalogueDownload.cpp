#include "devidu/net/CatalogueDownload.h"

#include <cstdint>
#include <cstdio>

#include "devidu/net/CHttpSocket.h"
#include "devidu/net/HttpExchange.h"
#include "devidu/net/HttpTunables.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/FileTunables.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Interruption.h"
#include "devidu/platform/Text.h"
#include "devidu/platform/UserFolders.h"
#include "devidu/res/StringIds.h"

namespace devidu::net {
namespace {

constexpr int kMsgBadUrl = res::kMsgBadAnswer;
using res::kMsgTempFile;
constexpr int kMsgBadBody = res::kMsgBadElementData;
using platform::kTempPrefix;
// The copy is UTF-8 whatever the body's code page was, marked so, so the
// INI reader reads it as UTF-8 in every locale and with every CodePage.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

int GetNetworkControlFile(ConnectionSettings& settings, ui::UserFeedback& feedback,
                          const CatalogueDownloadOptions& options, std::string& path) {
  CHttpSocket socket;
  if (OpenHttpAnswer(socket, settings, settings.Url, feedback,
                     {kMsgBadUrl, options.OnConnectFailure, {}, false}) != 1) {
    return 0;
  }
  if (options.Received != nullptr) options.Received->clear();
  socket.CopyLinesTo(options.Received);

  // Locked while it exists: a clean-up by another run leaves a copy in use.
  const std::string tempPath =
      platform::MakeUniqueTempFile(platform::TempFolder(), kTempPrefix, true);
  // The file exists already (made empty and exclusively); open it without
  // creating or truncating.
  std::FILE* file = tempPath.empty() ? nullptr : std::fopen(tempPath.c_str(), "r+b");
  // Every failure from here on takes the partial file with it: a catalogue
  // cut short must not be mistaken for a whole one later.
  const auto fail = [&](int message) {
    socket.Close();
    if (file != nullptr) std::fclose(file);
    if (!tempPath.empty()) platform::RemoveFile(tempPath);
    // An interrupted run says nothing here; its caller tells the user once.
    if (!platform::InterruptionRequested()) {
      feedback.ShowMessage(message, ui::Icon::Exclamation, ui::Buttons::Ok);
    }
    return 0;
  };
  if (file == nullptr) return fail(kMsgTempFile);

  // A catalogue is small; a body that keeps coming, or announces more, is
  // not one.
  socket.LimitBody(kMaxCatalogueBody);
  std::string line;
  bool first = true;
  // A body that starts with the UTF-8 byte-order mark is UTF-8, as a file
  // with it is in file mode: its lines are taken as they come, and the mark
  // is not repeated in the copy. Any other body is 8-bit text.
  bool utf8 = false;
  for (;;) {
    // The first line is taken as it came until its start is known.
    const int received = socket.ReceiveLine(line, first || utf8 ? CHttpSocket::kRawLine : 0);
    if (platform::InterruptionRequested()) return fail(kMsgBadBody);
    if (received == 0) break;
    if (received < 0) return fail(kMsgBadBody);
    if (first) {
      utf8 = line.starts_with(kUtf8Bom);
      line = utf8 ? line.substr(kUtf8Bom.size()) : platform::AnsiToUtf8(line);
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // Each line was read from the 8-bit code page on its own (ReceiveLine),
    // or, after a byte-order mark, kept as it came.
    std::string bytes = first ? std::string(kUtf8Bom) + line : line;
    first = false;
    bytes += '\n';
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      return fail(kMsgTempFile);
    }
    if (options.PumpBetweenLines) feedback.Pump();
  }
  socket.Close();
  // Buffered bytes reach the disk here; a write that fails now fails the
  // download as one in the loop does.
  const int closed = std::fclose(file);
  file = nullptr;
  if (closed != 0) return fail(kMsgTempFile);
  path = tempPath;
  return 1;
}

}  // namespace devidu::net
