// The data update dialog (template 30102, "データ更新"): the user picks the
// update source, scans the catalogue, ticks items and runs the update with
// the same button. The dialog carries every operation of a data update as a
// member; this file holds its window, its shared state, the status line,
// the information pane and the message pump.
//
// Deep code (network, scan, update run) talks to the user through
// Feedback(), the dialog's ui::UserFeedback: message boxes for string-table
// ids, the status line 30011, the progress bar 31004 and the pump.
//
// While an update run downloads, Escape and the window's close ask whether
// to cancel the update (30321); yes stops the run as an interruption does
// (platform/Interruption.h): the downloads are dropped, nothing is
// installed, the result is Interrupted, the status line says the update
// was cancelled (30322) and the window can be closed again. The install pass is never cancelled: there
// the question is not asked, and the pass finishes.
//
// The window can be made larger; its size is kept in the settings store
// (root 1, section PlacementKey() "Dialog\ElmUpdate", values "Width" and
// "Height", in pixels) and taken again at the next opening.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devidu/Export.h"
#include "devidu/apply/UpdateResult.h"
#include "devidu/catalogue/UpdateObject.h"
#include "devidu/host/CCorCvo.h"
#include "devidu/host/CCvoBitmapButton.h"
#include "devidu/host/CCvoButton.h"
#include "devidu/host/CCvoDialog.h"
#include "devidu/host/CCvoGroupBox.h"
#include "devidu/host/CCvoListBoxCheck.h"
#include "devidu/host/CCvoProgressCtrl.h"
#include "devidu/host/CCvoRadioButton.h"
#include "devidu/host/CCvoRichEditCtrl.h"
#include "devidu/host/CCvoStatic.h"
#include "devidu/net/CatalogueSignature.h"
#include "devidu/ui/FontSpec.h"
#include "devidu/ui/Geometry.h"
#include "devidu/ui/LinkEvent.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu {

class CQelEluDlgFeedback;

class DEVIDU_EXPORT CQelEluDlg : public CCvoDialog {
 public:
  // Control ids the dialog's members address.
  static constexpr int kTemplateId = 30102;
  static constexpr int kStatusLine = 30011;
  static constexpr int kInfoPane = 30008;
  static constexpr int kCheckList = 30009;
  static constexpr int kListLabel = 30012;
  static constexpr int kProgress = 31004;
  static constexpr int kScanButton = 30006;
  // Values of the window's size under PlacementKey().
  static constexpr const char* kWidthName = "Width";
  static constexpr const char* kHeightName = "Height";

  CQelEluDlg(CCorCvo* engine, CCorCvo* secondEngine, ui::Dialog* parent);
  explicit CQelEluDlg(ui::Dialog* parent);
  ~CQelEluDlg() override;

  // 1: scan as soon as the dialog opens. Call between construction and
  // DoModal.
  void StartUpdate(int start);

  // Rebuilds the spacecraft list from the trajectory files on disk; needs
  // no dialog. Always 1.
  static int UpdateSpacecraftList();
  // The absolute path of a symbolic install path ("DERAVE7:...",
  // "CVOQEL12:..."), or empty when refused.
  static std::string MakeTargetFileName(const std::string& name);

  // What the last scan or update did: the outcome, and per catalogue entry
  // what became of it with the message shown and its cause. Valid after
  // DoModal returns, and while the dialog lives.
  const UpdateResult& LastResult() const { return result_; }

  // Name of the lock that keeps two update runs from installing at once.
  static constexpr const char* kUpdateMutexName = "UPDATE_DERAVE7DATA";

  // The user-facing side effects for the network and update code; valid
  // for the dialog's lifetime, acting on the controls while the window is
  // open.
  ui::UserFeedback& Feedback();

  // --- Value fields (the shared state of a data update).
  CCorCvo* Engine = nullptr;        // not owned; null without engines
  CCorCvo* SecondEngine = nullptr;  // not owned; may be null
  std::string Url;                  // catalogue URL; redirects overwrite it
  int ScanState = 0;                // 0 not started, 1 scan next, 2 update next
  int UseProxy = 0;
  std::string ProxyAddress;
  int ProxyPort = 0;
  std::string UpdateFile;           // catalogue file of the file source
  int UpdateViaNet = 1;             // 1 the Internet, 0 the update file
  std::string TempFolder;           // download folder of a network run
  std::vector<CUpdateObject> UpdateObjects;  // entry i is check-list row i
  int UseLastUpdate = 0;            // satellite data: non-zero daily, 0 weekly
  // How the last scanned catalogue stood against the signature policy;
  // under a verified signature the run installs only entries with a digest.
  net::CatalogueTrust Signature;

  // --- Information pane and status messages.
  // Puts string `stringId` into control `itemId` (always the status line);
  // the status line's text is also the Scan button's accessible name, as
  // the button shows only a picture beside it.
  void DisplayMessage(int itemId, int stringId);
  // Makes strings 30143, 30144 and 30145, joined, the pane's text.
  void DisplayIdleMessage();
  // Resolves a catalogue comment's escapes in place: backslash-n a line
  // feed, backslash-r a carriage return, backslash and any other character
  // that character; a backslash at the very end stays.
  static void ParseMessage(std::string& text);
  // Runs every pending window message and returns at once; a cancel asked
  // for while no messages ran is asked about here.
  void DispatchWindowsMessage();

 protected:
  bool OnInitDialog() override;
  void AttachControls() override;
  void OnDestroy() override;
  // Escape or the window's close during the run: during its downloads,
  // the cancel question.
  void OnCloseWhileBusy() override;
  // The status line's text acts as a second Scan/Update button.
  void OnLButtonDown(ui::Point point) override;
  void OnLButtonUp(ui::Point point) override;
  // Link notification of the information pane: a press opens the link's
  // text (http, https and mailto only) and leaves the selection as it was.
  void OnInfoLink(const ui::LinkEvent& link, long* result);

  // Sets every check-list row's enabled state to `flag`.
  void EnableAllListItems(int flag);
  // Makes sure the folder of the full file path `path` exists, creating
  // missing folders; 1 when it exists afterwards, 0 when the path has no
  // folder part or the folder cannot be made. A plain file standing where
  // the folder should be counts as existing.
  int CheckFilePath(const std::string& path);

  // The Scan/Update button: scans (ScanState 1) or runs the update under
  // the lock "UPDATE_DERAVE7DATA" (ScanState 2).
  void OnEluScanUpdate();

  // --- Update source (root 1, "Cvoelu": "UpdateViaNet", "UpdateFile").
  void GetUpdateType();
  void GetFileSettings();
  // Shows the source on the radios, enables its controls and stores it.
  void ShowUpdateType();
  void ShowNetworkConnection();
  void ShowUpdateFile();
  void OnEluRadioTypeNet();
  void OnEluRadioTypeFile();
  // Browse: picks the catalogue file, starting in "Files"/"EluDir".
  void OnEluTypeFileRef();
  // Settings: the proxy and the satellite update frequency.
  void OnEluTypeNetSetup();

  // --- Network.
  void GetNetworkSettings();
  // Downloads the catalogue (redirects update Url); 1 with `path` set and,
  // when `received` is given, the body's bytes as they arrived in it.
  int GetNetworkControlFile(std::string& path, std::string* received = nullptr);
  // Downloads the checked entries into a new TempFolder.
  int DownloadAllFiles(std::uint64_t totalSize);
  int DownloadAllFiles(std::uint64_t totalSize, ui::UserFeedback& feedback);
  // The URL of a data file: Url's folder joined with `relativePath`.
  std::string MakeUrl(const std::string& relativePath) const;

  // --- Scan: lists the catalogue, ticks what is newer. 1 when a catalogue
  // was listed (even with nothing newer), 0 after a reported failure.
  int ScanUpdate();
  int IsThisLatestFile(int index);

  // --- Update run.
  int ConfirmFileOverwrite();
  int DoUpdate();
  // Leaves the dialog spent: Close and Help on; rows, list label and the
  // Scan button off.
  void EndOfUpdate();
  void DeleteTemporaryFiles();

  // --- Control wrappers.
  CCvoGroupBox MethodGroup;         // 31006
  CCvoButton SettingsButton;        // 31001
  CCvoButton BrowseButton;          // 31002
  CCvoStatic ListLabel;             // 30012
  CCvoRadioButton NetRadio;         // 30002
  CCvoRadioButton FileRadio;        // 30003
  CCvoStatic ConnectionLabel;       // 30004
  CCvoBitmapButton ScanButton;      // 30006
  CCvoRichEditCtrl InfoPane;        // 30008
  CCvoProgressCtrl Progress;        // 31004
  CCvoListBoxCheck CheckList;       // 30009
  ui::FontSpec ListFont;            // fixed-pitch font of the check-list
  ui::FontSpec StatusFont;          // underlined font of the status line
  ui::Rect StatusHotRect;           // clickable part of the status line

 private:
  friend class CQelEluDlgFeedback;
  class RunHost;
  bool RowChecked(std::size_t row) const;
  void AskToCancel();
  void RestoreWindowSize();
  void SaveWindowSize();
  void EnableSourceControls(bool enable);
  void MapMessages();
  // Records how the scan or run ended and shows it on the status line.
  void ShowOutcome(UpdateOutcome outcome);
  // A scan that failed: its message and the causes reported meanwhile.
  int ScanFailed(const std::string& cause);
  ui::FontSpec Font(int id) const;

  std::unique_ptr<CQelEluDlgFeedback> feedback_;
  UpdateResult result_;
  bool downloading_ = false;    // the run's downloads are under way
  bool pumping_ = false;        // inside DispatchWindowsMessage
  bool cancelPending_ = false;  // a cancel to ask about at the next pump
  bool asking_ = false;         // the cancel question is up
  bool cancelled_ = false;      // the user cancelled the run under way
};

}  // namespace devidu
