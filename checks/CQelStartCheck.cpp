#include "devidu/checks/CQelStartCheck.h"

#include "devidu/catalogue/Catalogue.h"
#include "devidu/catalogue/Freshness.h"
#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/net/CatalogueDownload.h"
#include "devidu/net/CatalogueSignature.h"
#include "devidu/net/NetworkSettings.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/IniFile.h"
#include "devidu/res/ModuleResources.h"
#include "devidu/ui/MessageBoxFeedback.h"
#include "devidu/ui/Resources.h"

namespace devidu {
namespace {

constexpr int kCatalogueUrl = 2;

// Deletes the downloaded catalogue when the check is done with it, whichever
// way the check leaves: the file is the check's alone and must not pile up
// in the temporary folder at every start of the host.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() { platform::RemoveFile(path_); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

CQelStartCheck::CQelStartCheck() {
  // The setting names and the messages are string-table texts.
  res::InstallResources();
  Url = CCommonNetwork::GetURL(kCatalogueUrl);
  GetNetworkSettings();
}

CQelStartCheck::~CQelStartCheck() = default;

void CQelStartCheck::GetNetworkSettings() { net::GetNetworkSettings(*this, ui::LoadString); }

int CQelStartCheck::GetNetworkControlFile(std::string& path, std::string* received) {
  // Nobody waits for the start-up check: an unreachable server is the
  // host's matter (its fail prompt), and there is no window to keep alive.
  ui::MessageBoxFeedback feedback;
  const net::CatalogueDownloadOptions options{net::ConnectFailure::Quiet, false, received};
  return net::GetNetworkControlFile(*this, feedback, options, path);
}

int CQelStartCheck::IsThisLatestFile(int index) const {
  return devidu::IsThisLatestFile(Entries.at(static_cast<std::size_t>(index)));
}

int CQelStartCheck::UpdateCheck() {
  std::string path;
  std::string received;
  // The signature lies beside the catalogue as it was asked for.
  const net::ConnectionSettings requested = *this;
  if (GetNetworkControlFile(path, &received) != 1) return kCheckFailed;
  // The reader keeps the whole file in memory, so the file can go before
  // the walk.
  std::optional<platform::IniFile> ini;
  {
    const TemporaryFile catalogue(path);
    // The check never announces data that the update would refuse: the
    // catalogue is held to the same signature policy, and a refusal shows
    // the same message.
    ui::MessageBoxFeedback feedback;
    if (!net::AuthenticateCatalogue(received, {&requested, requested.Url}, feedback).Accepted())
      return kCheckFailed;
    ini = platform::IniFile::Load(catalogue.Path());
    if (ini && !IsCatalogue(*ini)) DiagnoseNotCatalogue(catalogue.Path());
  }
  if (!ini || !IsCatalogue(*ini)) return kCheckFailed;

  UseLastUpdate = ReadUseLastUpdate();
  int newer = 0;
  WalkCatalogue(*ini, UseLastUpdate, Entries,
                [&](std::size_t index) { newer += IsThisLatestFile(static_cast<int>(index)); });
  return newer == 0 ? kNothingNew : kNewData;
}

void CQelStartCheck::StartUpdate(CCorCvo* first, CCorCvo* second) {
  CQelEluDlg dialog(first, second, nullptr);
  dialog.StartUpdate(1);
  dialog.DoModal();
  lastUpdate_ = dialog.LastResult();
}

}  // namespace devidu
