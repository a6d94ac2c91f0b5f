#include "devidu/dialog/CQelEluDlg.h"

#include <csignal>

#include "devidu/apply/Leftovers.h"
#include "devidu/apply/SpacecraftList.h"
#include "devidu/apply/UpdateRun.h"
#include "devidu/catalogue/Catalogue.h"
#include "devidu/catalogue/Freshness.h"
#include "devidu/catalogue/ScanRow.h"
#include "devidu/catalogue/SettingNames.h"
#include "devidu/catalogue/TargetFileName.h"
#include "devidu/dialog/CQelEluDlgFeedback.h"
#include "devidu/dialog/CQeleluSettingDlg.h"
#include "devidu/host/CCommonFile.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/host/CCvoFileDialog.h"
#include "devidu/host/CCvoTheme.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/DataFolders.h"
#include "devidu/net/CatalogueDownload.h"
#include "devidu/net/FileDownload.h"
#include "devidu/net/NetworkSettings.h"
#include "devidu/net/UrlAnalysis.h"
#include "devidu/res/StringIds.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/IniFile.h"
#include "devidu/platform/Interruption.h"
#include "devidu/platform/NamedMutex.h"
#include "devidu/platform/UserFolders.h"
#include "devidu/res/ModuleResources.h"
#include "devidu/ui/MessagePump.h"
#include "devidu/ui/Resources.h"
#include "devidu/ui/WebAddress.h"

namespace devidu {
namespace {

using namespace res;  // the string table's ids
constexpr int kIdClose = 2;

// Controls of the update source, in the order they are disabled after a
// scan: group box, Internet and file radios, settings button, connection
// label, browse button, file-name label.
constexpr int kSourceControls[] = {31006, 30002, 30003, 31001, 30004, 31002, 30005};
constexpr int kNetRadio = 30002;
constexpr int kFileRadio = 30003;
constexpr int kSettingsButton = 31001;
constexpr int kConnectionLabel = 30004;
constexpr int kBrowseButton = 31002;
constexpr int kFileLabel = 30005;

constexpr const char* kAnotherRunText = "他のアプリケーションがデータ更新を実行中です。";
constexpr int kCatalogueUrlKind = 2;  // CCommonNetwork::GetURL: the catalogue

// Attach arguments of the settings and browse buttons (host style, face,
// text and frame colours, flag).
constexpr int kButtonStyle = 0;
constexpr std::uint32_t kButtonFace = 0xC4C4C4;
constexpr std::uint32_t kButtonText = 0x6B6B6B;
constexpr std::uint32_t kButtonFrame = 0xC4C4C4;
constexpr int kButtonFlag = 1;

// The check-list's font: a fixed-pitch Japanese face, so the columns of
// the rows line up.
constexpr const char* kListFace = "ＭＳ ゴシック";

}  // namespace

CQelEluDlg::CQelEluDlg(CCorCvo* engine, CCorCvo* secondEngine, ui::Dialog* parent)
    : CCvoDialog(kTemplateId, engine, parent),
      Engine(engine),
      SecondEngine(secondEngine),
      feedback_(std::make_unique<CQelEluDlgFeedback>(*this)) {
  res::InstallResources();
  SetPlacementKey(ui::LoadString(kStrPlacementKey));
  MapMessages();
}

CQelEluDlg::CQelEluDlg(ui::Dialog* parent) : CQelEluDlg(nullptr, nullptr, parent) {}

// The window (and with it every callback into this object) goes before the
// members it would use.
CQelEluDlg::~CQelEluDlg() { DestroyWindow(); }

void CQelEluDlg::MapMessages() {
  MapClicked(kSettingsButton, [this] { OnEluTypeNetSetup(); });
  MapClicked(kNetRadio, [this] { OnEluRadioTypeNet(); });
  MapClicked(kFileRadio, [this] { OnEluRadioTypeFile(); });
  MapClicked(kBrowseButton, [this] { OnEluTypeFileRef(); });
  MapClicked(kScanButton, [this] { OnEluScanUpdate(); });
  MapLink(kInfoPane, [this](const ui::LinkEvent& link, long* result) { OnInfoLink(link, result); });
}

void CQelEluDlg::StartUpdate(int start) { ScanState = start; }

ui::UserFeedback& CQelEluDlg::Feedback() { return *feedback_; }

bool CQelEluDlg::OnInitDialog() {
  CCvoDialog::OnInitDialog();
  AttachControls();
  Url = CCommonNetwork::GetURL(kCatalogueUrlKind);
  GetUpdateType();
  ShowUpdateType();
  GetNetworkSettings();
  ShowNetworkConnection();
  GetFileSettings();
  ShowUpdateFile();
  UseLastUpdate = ReadUseLastUpdate();

  RestoreWindowSize();
  DisplayMessage(kStatusLine, kStatusScanForUpdates);
  ListLabel.Enable(false);
  for (std::size_t row = 0; row < UpdateObjects.size(); ++row) {
    CheckList.Enable(static_cast<int>(row), false);
  }
  EnableAllListItems(0);
  Progress.Enable(false);
  DisplayIdleMessage();

  if (ScanState == 0) {
    ScanState = 1;
  } else if (ScanUpdate() == 0) {
    EnableItem(kScanButton, true);
    DisplayMessage(kStatusLine, kStatusScanForUpdates);
  }

  // The status line reads as a link: its text is the second Scan button.
  StatusFont = Font(kStatusLine);
  StatusFont.underline = true;
  if (ui::DialogWindow* window = Window()) window->SetFont(kStatusLine, StatusFont);
  return true;
}

void CQelEluDlg::AttachControls() {
  CCvoDialog::AttachControls();
  MethodGroup.Attach(*this, 31006);
  SettingsButton.Attach(*this, 31001, kButtonStyle, kButtonFace, kButtonText, kButtonFrame,
                        kButtonFlag);
  BrowseButton.Attach(*this, 31002, kButtonStyle, kButtonFace, kButtonText, kButtonFrame,
                      kButtonFlag);
  ListLabel.Attach(*this, kListLabel);
  NetRadio.Attach(*this, 30002);
  FileRadio.Attach(*this, 30003);
  ConnectionLabel.Attach(*this, 30004);

  ScanButton.Attach(*this, kScanButton);
  CheckList.Attach(*this, kCheckList);
  InfoPane.Attach(*this, kInfoPane);
  if (Theme() != 0) {
    ScanButton.SetText("SCANS");
  } else {
    CCvoTheme::SetWindowTheme(CheckList, "", "");
    CCvoTheme::SetWindowTheme(InfoPane, "", "");
  }
  ScanButton.AutoLoad();

  const ui::FontSpec current = CheckList.Font();
  ListFont = ui::FontSpec{};
  ListFont.face = kListFace;
  ListFont.pointSize = current.pointSize;
  ListFont.height = current.height;
  ListFont.width = current.width;
  ListFont.weight = ui::kWeightNormal;
  ListFont.charset = ui::kShiftJisCharset;
  ListFont.pitchAndFamily = ui::kFamilyModern;
  // The new font must not change the row height.
  const int rowHeight = CheckList.GetItemHeight();
  CheckList.SetFont(ListFont);
  CheckList.SetItemHeight(rowHeight);

  InfoPane.SetAutoUrlDetect(true);
  InfoPane.SetLinkEvents(true);
  Progress.Attach(*this, kProgress);
  SetItemAccessibleName(kProgress, ui::LoadString(kTextProgressName));
}

ui::FontSpec CQelEluDlg::Font(int id) const {
  ui::DialogWindow* window = Window();
  return window ? window->Font(id) : ui::FontSpec{};
}

void CQelEluDlg::OnDestroy() {
  SaveWindowSize();
  CCvoDialog::OnDestroy();
}

void CQelEluDlg::RestoreWindowSize() {
  ui::DialogWindow* window = Window();
  const int width = CRegistry::ReadInt(PlacementKey(), kWidthName, 0);
  const int height = CRegistry::ReadInt(PlacementKey(), kHeightName, 0);
  // The window never takes less than its layout, whatever was stored.
  if (window && width > 0 && height > 0) window->SetClientSize({width, height});
}

// Only a size the window really has is kept (headless windows have none),
// and only a change: a window closed as it opened writes nothing (nor does
// a picture of it), so the settings hold a size only once the user chose
// one.
void CQelEluDlg::SaveWindowSize() {
  ui::DialogWindow* window = Window();
  if (!window) return;
  const ui::Size size = window->ClientSize();
  if (size.width <= 0 || size.height <= 0) return;
  const ui::Size stored{CRegistry::ReadInt(PlacementKey(), kWidthName, 0),
                        CRegistry::ReadInt(PlacementKey(), kHeightName, 0)};
  const bool none = stored.width <= 0 || stored.height <= 0;
  if (size == stored || (none && size == window->MinimumClientSize())) return;
  CRegistry::Write(PlacementKey(), kWidthName, size.width, 0);
  CRegistry::Write(PlacementKey(), kHeightName, size.height, 0);
}

void CQelEluDlg::DisplayMessage(int itemId, int stringId) {
  const std::string text = ui::LoadString(stringId);
  SetItemText(itemId, text);
  if (itemId == kStatusLine) SetItemAccessibleName(kScanButton, text);
}

void CQelEluDlg::DisplayIdleMessage() {
  InfoPane.SetText(ui::LoadString(kTextIdlePartOne) + ui::LoadString(kTextIdlePartTwo) +
                   ui::LoadString(kTextIdlePartThree));
}

void CQelEluDlg::ParseMessage(std::string& text) {
  std::string result;
  std::string_view rest = text;
  // Each round restarts at the shortened text, so the character after an
  // escape never starts another one ("\\\\n" gives a backslash and n).
  for (;;) {
    const std::size_t slash = rest.find('\\');
    if (slash == std::string_view::npos || slash + 1 == rest.size()) break;
    result.append(rest.substr(0, slash));
    const char next = rest[slash + 1];
    result += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    rest.remove_prefix(slash + 2);
  }
  result.append(rest);
  text = std::move(result);
}

void CQelEluDlg::OnInfoLink(const ui::LinkEvent& link, long* result) {
  *result = 0;
  switch (link.message) {
    case ui::MouseMessage::LButtonDown: {
      const ui::CharRange saved = InfoPane.GetSel();
      InfoPane.SetSel(link.range);
      const std::string address = InfoPane.GetSelText();
      InfoPane.SetSel(saved);
      // Only web and mail addresses open; anything else stays inert.
      ui::OpenWebAddress(address);
      *result = 1;
      break;
    }
    case ui::MouseMessage::LButtonUp:
      *result = 1;
      break;
    default:
      break;
  }
}

void CQelEluDlg::DispatchWindowsMessage() {
  pumping_ = true;
  ui::PumpMessages();
  pumping_ = false;
  if (cancelPending_) {
    cancelPending_ = false;
    AskToCancel();
  }
}

void CQelEluDlg::OnCloseWhileBusy() {
  if (!downloading_ || asking_ || platform::InterruptionRequested()) return;
  // A close can arrive while a socket waits, where the window repaints but
  // takes no input: the question waits for the next pump, where the run
  // hands the window its time anyway.
  if (!pumping_) {
    cancelPending_ = true;
    return;
  }
  AskToCancel();
}

void CQelEluDlg::AskToCancel() {
  if (!downloading_ || platform::InterruptionRequested()) return;
  asking_ = true;
  const ui::Answer answer =
      Feedback().ShowMessage(kMsgCancelUpdate, ui::Icon::Warning, ui::Buttons::YesNo);
  asking_ = false;
  // The downloads may have ended while the question was up; then the run
  // goes on to the install pass, which is never cut short.
  if (answer != ui::Answer::Yes || !downloading_) return;
  cancelled_ = true;
  platform::Diagnose("update cancelled by the user during the downloads");
  // The run stops as it does on SIGINT: at the next block, dropping what
  // it downloaded and installing nothing.
  platform::RequestInterruption(SIGINT);
}

void CQelEluDlg::EnableAllListItems(int flag) {
  // The count is read again after each row, as rows may change meanwhile.
  for (int row = 0; row < CheckList.GetCount(); ++row) CheckList.Enable(row, flag != 0);
}

int CQelEluDlg::CheckFilePath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return 0;
  const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  if (platform::PathExists(folder)) return 1;
  return platform::EnsureFolder(folder) ? 1 : 0;
}

void CQelEluDlg::OnLButtonDown(ui::Point point) {
  ui::DialogWindow* window = Window();
  if (!window) return;
  const ui::Rect status = window->ControlRect(kStatusLine);
  const int textWidth = window->TextWidth(kStatusLine, window->Text(kStatusLine));
  StatusHotRect = ui::Rect{status.left, status.top, status.left + textWidth, status.bottom};
  if (StatusHotRect.ContainsInclusive(point)) SetCapture();
}

void CQelEluDlg::OnLButtonUp(ui::Point point) {
  ReleaseCapture();
  if (StatusHotRect.ContainsInclusive(point) && IsItemEnabled(kScanButton)) OnEluScanUpdate();
}

// The update run sees the dialog through this: its rows, its commands and
// its feedback.
class CQelEluDlg::RunHost : public UpdateRunHost {
 public:
  explicit RunHost(CQelEluDlg& dialog) : dialog_(dialog) {}
  bool IsRowChecked(std::size_t row) const override { return dialog_.RowChecked(row); }
  void EnableAllListItems(int flag) override { dialog_.EnableAllListItems(flag); }
  int CheckFilePath(const std::string& path) override { return dialog_.CheckFilePath(path); }
  void EnableRunCommands(bool enable) override {
    for (int id : {kIdClose, ui::kIdHelp, kScanButton}) dialog_.EnableItem(id, enable);
  }
  int DownloadAllFiles(std::uint64_t totalSize, ui::UserFeedback& feedback) override {
    return dialog_.DownloadAllFiles(totalSize, feedback);
  }
  ui::UserFeedback& Feedback() override { return dialog_.Feedback(); }

  UpdateRun Run() {
    return UpdateRun(*this, {dialog_.Engine, dialog_.SecondEngine, &dialog_.UpdateObjects,
                             dialog_.UpdateViaNet, dialog_.UpdateFile, &dialog_.TempFolder,
                             &dialog_.result_, dialog_.Signature.DigestsRequired()});
  }

 private:
  CQelEluDlg& dialog_;
};

bool CQelEluDlg::RowChecked(std::size_t row) const {
  return CheckList.GetCheck(static_cast<int>(row)) == 1;
}

int CQelEluDlg::UpdateSpacecraftList() { return devidu::UpdateSpacecraftList(); }

std::string CQelEluDlg::MakeTargetFileName(const std::string& name) {
  return devidu::MakeTargetFileName(name);
}

void CQelEluDlg::GetUpdateType() { UpdateViaNet = ReadUpdateViaNet(); }

void CQelEluDlg::GetFileSettings() { UpdateFile = ReadUpdateFile(); }

void CQelEluDlg::ShowUpdateType() {
  const bool net = UpdateViaNet != 0;
  CheckItem(kNetRadio, net);
  CheckItem(kFileRadio, !net);
  EnableItem(kSettingsButton, net);
  EnableItem(kConnectionLabel, net);
  EnableItem(kBrowseButton, !net);
  EnableItem(kFileLabel, !net);
  CRegistry::Write(names::kCvoelu, names::kUpdateViaNet, UpdateViaNet, 0);
}

void CQelEluDlg::ShowNetworkConnection() {
  SetItemText(kConnectionLabel, ui::LoadString(UseProxy != 0 ? kTextProxyConnection : kTextNormalConnection));
}

void CQelEluDlg::ShowUpdateFile() { SetItemText(kFileLabel, UpdateFile); }

void CQelEluDlg::OnEluRadioTypeNet() {
  UpdateViaNet = 1;
  ShowUpdateType();
}

void CQelEluDlg::OnEluRadioTypeFile() {
  UpdateViaNet = 0;
  ShowUpdateType();
}

void CQelEluDlg::OnEluTypeFileRef() {
  CCvoFileDialog dialog(true, "ini", "*.ini",
                        CCvoFileDialog::kHideReadOnly | CCvoFileDialog::kFileMustExist,
                        ui::LoadString(kStrFileFilter), nullptr);
  std::string start = CRegistry::ReadText(names::kFiles, names::kEluDir, "");
  if (!start.empty()) dialog.SetStartFolder(start);
  if (dialog.DoModal() != ui::kIdOk) return;
  UpdateFile = dialog.GetPathName();
  ShowUpdateFile();
  CRegistry::Write(names::kCvoelu, names::kUpdateFile, UpdateFile);
}

void CQelEluDlg::OnEluTypeNetSetup() {
  CQeleluSettingDlg settings(nullptr);
  settings.UseProxy = UseProxy;
  settings.ProxyAddress = ProxyAddress;
  settings.ProxyPort = ProxyPort;
  settings.UseLastUpdate = UseLastUpdate;
  if (settings.DoModal() == ui::kIdOk) {
    UseProxy = settings.UseProxy;
    ProxyAddress = settings.ProxyAddress;
    ProxyPort = settings.ProxyPort;
    UseLastUpdate = settings.UseLastUpdate;
    CRegistry::Write(names::kCvoelu, names::kUseProxy, UseProxy != 0 ? "1" : "0");
    CRegistry::Write(names::kCvoelu, names::kProxyAddress, ProxyAddress);
    CRegistry::Write(names::kCvoelu, names::kProxyPort, platform::Format("%d", ProxyPort));
    UnderRoot0([&] { return CRegistry::Write(names::kGeneral, names::kUseLastUpdate, UseLastUpdate, 0); });
  }
  DisplayIdleMessage();
  ShowNetworkConnection();
}

void CQelEluDlg::GetNetworkSettings() {
  net::ConnectionSettings settings;
  net::GetNetworkSettings(settings, [](int id) { return ui::LoadString(id); });
  UseProxy = settings.UseProxy;
  ProxyAddress = settings.ProxyAddress;
  ProxyPort = settings.ProxyPort;
}

int CQelEluDlg::GetNetworkControlFile(std::string& path, std::string* received) {
  net::ConnectionSettings settings{Url, UseProxy, ProxyAddress, ProxyPort};
  net::CatalogueDownloadOptions options;
  options.Received = received;
  int result = net::GetNetworkControlFile(settings, Feedback(), options, path);
  Url = settings.Url;  // data files are fetched relative to the last redirect
  return result;
}

int CQelEluDlg::DownloadAllFiles(std::uint64_t totalSize) {
  return DownloadAllFiles(totalSize, Feedback());
}

int CQelEluDlg::DownloadAllFiles(std::uint64_t totalSize, ui::UserFeedback& feedback) {
  net::ConnectionSettings settings{Url, UseProxy, ProxyAddress, ProxyPort};
  downloading_ = true;
  const int result =
      net::DownloadAllFiles(UpdateObjects, [this](std::size_t row) { return RowChecked(row); },
                            settings, totalSize, feedback, TempFolder);
  downloading_ = false;
  cancelPending_ = false;
  return result;
}

std::string CQelEluDlg::MakeUrl(const std::string& relativePath) const {
  return net::MakeUrl(Url, relativePath);
}

int CQelEluDlg::IsThisLatestFile(int index) {
  return devidu::IsThisLatestFile(UpdateObjects[static_cast<std::size_t>(index)]);
}

void CQelEluDlg::EnableSourceControls(bool enable) {
  for (int id : kSourceControls) EnableItem(id, enable);
}

void CQelEluDlg::ShowOutcome(UpdateOutcome outcome) {
  result_.Outcome = outcome;
  switch (outcome) {
    case UpdateOutcome::NewerFound:
      DisplayMessage(kStatusLine, kStatusRunUpdate);
      break;
    case UpdateOutcome::NothingNewer:
      if (!result_.RunStarted) DisplayMessage(kStatusLine, kStatusNothingToUpdate);
      break;
    case UpdateOutcome::Completed:
    case UpdateOutcome::ItemsFailed:
      DisplayMessage(kStatusLine, kStatusComplete);
      break;
    case UpdateOutcome::Busy:
      DisplayMessage(kStatusLine, kStatusCannotUpdate);
      break;
    case UpdateOutcome::Failed:
      if (!result_.RunStarted) DisplayMessage(kStatusLine, kStatusScanForUpdates);
      break;
    case UpdateOutcome::None:
    case UpdateOutcome::Interrupted:
      break;
  }
}

int CQelEluDlg::ScanFailed(const std::string& cause) {
  result_.MessageId = feedback_->TakeLastFailure();
  result_.Cause = cause;
  result_.Outcome = UpdateOutcome::Failed;
  return 0;
}

int CQelEluDlg::ScanUpdate() {
  // Every run, also one that will find nothing newer, first clears what
  // killed runs left; only under the lock, and never waiting for it.
  {
    platform::NamedMutex mutex(kUpdateMutexName, VendorDataFolder());
    if (mutex.Acquire() == platform::NamedMutex::Result::Acquired) ClearLeftovers();
  }
  result_ = UpdateResult{};
  feedback_->TakeLastFailure();
  feedback_->RestartCauses();
  platform::DiagnosticCapture causes;
  std::string catalogue;
  // The catalogue's bytes as they arrived or lie on disk: the signature
  // covers these, before any decoding.
  std::string received;
  const bool downloaded = UpdateViaNet != 0;
  // The signature lies beside the catalogue as it was asked for; a
  // redirect moves the data files, not the name the catalogue is known by.
  const std::string requestedUrl = Url;
  Signature = {};
  if (downloaded) {
    if (GetNetworkControlFile(catalogue, &received) == 0) return ScanFailed(causes.Joined());
  } else if (UpdateFile.empty()) {
    Feedback().ShowMessage(kMsgChooseUpdateFile, ui::Icon::Exclamation, ui::Buttons::Ok);
    return ScanFailed(causes.Joined());
  } else if (!CCommonFile::DoesFileExist(UpdateFile)) {
    platform::DiagnosePath("open", UpdateFile);
    Feedback().ShowMessage(kMsgUpdateFileMissing, ui::Icon::Exclamation, ui::Buttons::Ok);
    return ScanFailed(causes.Joined());
  } else {
    catalogue = UpdateFile;
  }
  // A downloaded catalogue is ours to delete, whatever happens next.
  struct Cleanup {
    const std::string& path;
    bool active;
    ~Cleanup() {
      if (active) platform::RemoveFile(path);
    }
  } cleanup{catalogue, downloaded};

  std::optional<platform::IniFile> ini;
  std::optional<std::string> bytes =
      downloaded ? std::optional<std::string>(std::move(received)) : platform::ReadFileBytes(catalogue);
  if (!bytes) {
    platform::DiagnosePath("read", catalogue);
  } else {
    net::ConnectionSettings connection{requestedUrl, UseProxy, ProxyAddress, ProxyPort};
    const net::CatalogueOrigin origin{downloaded ? &connection : nullptr,
                                      downloaded ? requestedUrl : catalogue};
    Signature = net::AuthenticateCatalogue(*bytes, origin, Feedback());
    if (!Signature.Accepted()) return ScanFailed(causes.Joined());
    // A download was checked as it arrived and is read from its UTF-8
    // copy; a file is read from the very bytes that were checked.
    ini = downloaded ? platform::IniFile::Load(catalogue) : platform::IniFile::Parse(*bytes);
    if (!ini) platform::DiagnosePath("read", catalogue);
  }
  if (ini && !IsCatalogue(*ini)) DiagnoseNotCatalogue(catalogue);
  if (!ini || !IsCatalogue(*ini)) {
    Feedback().ShowMessage(kMsgNotACatalogue, ui::Icon::Exclamation, ui::Buttons::Ok);
    return ScanFailed(causes.Joined());
  }
  std::string comment = CatalogueComment(*ini);
  ParseMessage(comment);
  InfoPane.SetText(comment);

  UpdateObjects.clear();
  const int width = ScanColumnWidth(static_cast<int>(GetDialogBaseUnits() & 0xFFFF));
  int newer = 0;
  WalkCatalogue(*ini, UseLastUpdate, UpdateObjects, [&](std::size_t i) {
    const CUpdateObject& entry = UpdateObjects[i];
    const int row = static_cast<int>(i);
    CheckList.AddString(FormatScanRow(entry, width));
    const int isNewer = IsThisLatestFile(row);
    CheckList.Enable(row, isNewer != 0);
    CheckList.SetCheck(row, isNewer);
    if (!IsVersionInstallable(entry.Version)) {
      CheckList.Enable(row, false);
      CheckList.SetCheck(row, 0);
    }
    // A newer entry counts even when this module may not install it.
    newer += isNewer;
  });

  result_.Entries.assign(UpdateObjects.size(), EntryResult{});
  if (newer > 0) {
    ShowOutcome(UpdateOutcome::NewerFound);
    EnableItem(kScanButton, true);
    EnableItem(kListLabel, true);
    ScanState = 2;
    SetFocusItem(kScanButton);
  } else {
    ShowOutcome(UpdateOutcome::NothingNewer);
    EnableItem(kScanButton, false);
    SetFocusItem(kIdClose);
  }
  EnableSourceControls(false);
  return 1;
}

int CQelEluDlg::ConfirmFileOverwrite() { return RunHost(*this).Run().ConfirmFileOverwrite(); }

int CQelEluDlg::DoUpdate() { return RunHost(*this).Run().DoUpdate(); }

void CQelEluDlg::DeleteTemporaryFiles() { RunHost(*this).Run().DeleteTemporaryFiles(); }

void CQelEluDlg::EndOfUpdate() {
  EnableItem(kIdClose, true);
  EnableItem(ui::kIdHelp, true);
  EnableAllListItems(0);
  EnableItem(kListLabel, false);
  EnableItem(kScanButton, false);
}

void CQelEluDlg::OnEluScanUpdate() {
  if (ScanState == 1) {
    EnableItem(kScanButton, false);
    DisplayMessage(kStatusLine, kStatusScanning);
    if (ScanUpdate() == 0) {
      EnableItem(kScanButton, true);
      DisplayMessage(kStatusLine, kStatusScanForUpdates);
    }
    return;
  }
  if (ScanState != 2) return;

  if (ConfirmFileOverwrite() == 0) {
    result_.Outcome = UpdateOutcome::NothingNewer;  // declined: nothing was done
    return;
  }
  cancelled_ = false;
  // The lock lives where the data it guards lives. Only a lock that another
  // run really holds refuses this one; a lock file that cannot be made
  // guards nothing and stops nothing.
  platform::NamedMutex mutex(kUpdateMutexName, VendorDataFolder());
  const platform::NamedMutex::Result lock = mutex.Acquire();
  if (lock == platform::NamedMutex::Result::HeldByAnother) {
    Feedback().ShowText(kAnotherRunText, ui::Icon::Information, ui::Buttons::Ok);
    EndOfUpdate();
    result_.RunStarted = true;
    ShowOutcome(UpdateOutcome::Busy);
    SetFocusItem(kIdClose);
    return;
  }
  // Downloads of this data happen only under the lock, and a download
  // folder in use elsewhere carries its maker's own lock: what is found
  // now was left by a run that was killed. A partial download of an entry
  // whose DATE or SIZE has changed since is of no use any more.
  if (lock == platform::NamedMutex::Result::Acquired) {
    ClearLeftovers();
    ForgetOutdatedPartials(UpdateObjects);
  }
  // What clearing up reported is no cause of the run's failures.
  feedback_->RestartCauses();
  const int result = DoUpdate();
  EndOfUpdate();
  // Before the lock goes: the next run may start on the same partial files.
  if (UpdateViaNet != 0) DeleteTemporaryFiles();
  mutex.Unlock();
  if (result != 0) {
    ShowOutcome(result_.Outcome);
    SetFocusItem(kIdClose);
  }
  if (cancelled_) {
    // The interruption was ours, not a signal's: the run is over and
    // cleaned up, and the window goes on.
    platform::ResetInterruption();
    DisplayMessage(kStatusLine, kStatusCancelled);
    SetFocusItem(kIdClose);
  }
}

}  // namespace devidu
