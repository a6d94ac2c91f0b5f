// Download of the update catalogue into a temporary file, for the data
// update dialog's scan and for the start-up check.
#pragma once

#include <string>

#include "devidu/net/ConnectionSettings.h"
#include "devidu/net/HttpConnection.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::net {

// What tells the two callers apart.
struct CatalogueDownloadOptions {
  ConnectFailure OnConnectFailure = ConnectFailure::Report;  // start-up check: Quiet
  bool PumpBetweenLines = true;                              // start-up check: false
  // When set, receives the body's bytes exactly as they arrived (before
  // any conversion), for the signature check; emptied first.
  std::string* Received = nullptr;
};

// Downloads the catalogue at settings.Url into a new temporary file
// "ELU<hex>.tmp" in platform::TempFolder(). The body is read as 8-bit lines
// (each converted from the 8-bit code page on its own, platform/Text.h), or
// as UTF-8 lines taken unchanged when it starts with the UTF-8 byte-order
// mark, up to its Content-Length, or without one up to the end of the
// connection, and written as UTF-8 with one byte-order mark and one "\n"
// per line, however the server ended its lines. An empty body gives an
// empty file. A UTF-16 body is read as 8-bit lines like any other (and so
// is not a catalogue).
// Result 1 with `path` set: the caller owns the file and deletes it.
// Result 0 after the failure was reported through `feedback`, with no file
// left behind:
//   30134 settings.Url or a redirect target is not an accepted URL;
//   30129 the request was not sent whole, the head was unreadable, or more
//         than kMaxRedirects redirects;
//   30177 a status other than 200 without redirect;
//   30148 the temporary file cannot be made or written;
//   30135 a receive error in the body: the connection failed or ended
//         before the announced Content-Length, the body announced more
//         than kMaxCatalogueBody or grew past it, or it arrived too slowly;
//   30128/30149 from OpenHttpConnection (30128 only with Report).
// An interruption (platform::InterruptionRequested) ends the body at the
// next line as a failure, cleaned up the same way but reported by nobody.
// A redirect overwrites settings.Url, also when the request fails later, so
// data-file URLs are built from the last target.
int GetNetworkControlFile(ConnectionSettings& settings, ui::UserFeedback& feedback,
                          const CatalogueDownloadOptions& options, std::string& path);

}  // namespace devidu::net
