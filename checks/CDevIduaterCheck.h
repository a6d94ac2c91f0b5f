// The updater release check: asks the updater-information URL whether a
// newer updater has been published and returns the address the server
// names in the header "X-Kestrelle-Updater-Uri". The host decides when to
// ask and what to do with the answer (CCheckUpdaterDlg is its prompt).
//
// Url = CCommonNetwork::GetURL(1) + "?ver=" + the installed updater version
// (root 1, "General"/"Updater"; "12.0" when nothing is stored), appended
// even when the URL has a query already. A plain value: copies carry the
// four connection settings.
#pragma once

#include <string>

#include "devidu/Export.h"
#include "devidu/net/ConnectionSettings.h"

namespace devidu {

class DEVIDU_EXPORT CDevIduaterCheck : public net::ConnectionSettings {
 public:
  static constexpr const char* kUpdaterUriHeader = "X-Kestrelle-Updater-Uri";
  static constexpr const char* kDefaultUpdaterVersion = "12.0";

  CDevIduaterCheck();
  CDevIduaterCheck(const CDevIduaterCheck& other);
  CDevIduaterCheck& operator=(const CDevIduaterCheck& other);
  ~CDevIduaterCheck();

  // Requests Url and reads the answer's head (the body is not read).
  // 1: the final answer's status was 200; `uri` holds the value of the last
  //    "X-Kestrelle-Updater-Uri" header read during the exchange, redirect
  //    answers included (trimmed, one leading ':' dropped), or is empty.
  // 0: any failure (bad URL, no connection, request not sent, unreadable
  //    head, status other than 200, more than kMaxRedirects redirects);
  //    `uri` is empty or as read before the failure.
  // A redirect replaces the whole Url, query included, for this and every
  // later call. Silent, except message 30149 when the system gives no socket.
  int UpdateCheck(std::string& uri);
};

}  // namespace devidu
