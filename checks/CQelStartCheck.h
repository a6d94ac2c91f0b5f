// The start-up data check: the host asks, without opening any window,
// whether the update server has published data newer than what is
// installed, and may then open the data update dialog.
//
//   CQelStartCheck check;
//   switch (check.UpdateCheck()) { ... }   // 0 new data, 1 nothing new, -1 failed
//   check.StartUpdate(engine, secondEngine);
//
// The catalogue always comes from the server (GetURL(2)), never from the
// data update dialog's catalogue file. A failed connection is silent; the
// other download failures show their message box (30149, 30134, 30129,
// 30177, 30148, 30135) through the current ui back end. The check installs
// nothing and writes no setting.
#pragma once

#include <string>
#include <vector>

#include "devidu/Export.h"
#include "devidu/apply/UpdateResult.h"
#include "devidu/catalogue/UpdateObject.h"
#include "devidu/host/CCorCvo.h"
#include "devidu/net/ConnectionSettings.h"

namespace devidu {

// The four connection settings (Url, UseProxy, ProxyAddress, ProxyPort) are
// the shared net::ConnectionSettings, so the one download implementation
// works on this object's own Url and a redirect it follows sticks here.
class DEVIDU_EXPORT CQelStartCheck : public net::ConnectionSettings {
 public:
  // UpdateCheck's results.
  static constexpr int kNewData = 0;
  static constexpr int kNothingNew = 1;
  static constexpr int kCheckFailed = -1;

  // Url = CCommonNetwork::GetURL(2); the proxy settings from the store.
  CQelStartCheck();
  virtual ~CQelStartCheck();

  // Downloads the catalogue, walks it into Entries and answers kNewData
  // when at least one entry is newer than its installed date, kNothingNew
  // when none is, kCheckFailed when the catalogue could not be downloaded
  // or is not a catalogue (wrong "KEY"). VERSION is not consulted: an entry
  // this module may not install still counts as new. The downloaded file is
  // deleted before the call returns, on every path.
  int UpdateCheck();

  // Runs the data update dialog modally with the two engines (not owned,
  // passed on unchanged), scanning as soon as it opens. The dialog reads
  // the catalogue again itself; Entries is not handed over.
  void StartUpdate(CCorCvo* first, CCorCvo* second);
  // What the data update window of the last StartUpdate did (the scan and,
  // when the user ran it, the update), as the dialog's LastResult.
  const UpdateResult& LastUpdateResult() const { return lastUpdate_; }

  std::vector<CUpdateInfoObject> Entries;  // the entries of the last walk
  int UseLastUpdate = 0;                   // loaded by UpdateCheck (root 0)

 protected:
  // Fills UseProxy, ProxyAddress, ProxyPort from the settings store.
  void GetNetworkSettings();
  // Downloads the catalogue into a new temporary file (connect failures
  // silent, no pump); 1 with `path` set, 0 after the failure was reported.
  int GetNetworkControlFile(std::string& path, std::string* received = nullptr);
  // 1 when Entries[index] is newer than what is installed.
  int IsThisLatestFile(int index) const;
 private:
  UpdateResult lastUpdate_;
};

}  // namespace devidu
