#include "dialog/CQelEluDlg.h"

#include "dialog/CQelEluDlgFeedback.h"
#include "host/CCommonNetwork.h"
#include "host/CCvoTheme.h"
#include "platform/Files.h"
#include "res/ModuleResources.h"
#include "ui/MessagePump.h"
#include "ui/Resources.h"
#include "ui/WebAddress.h"

namespace devidu {
namespace {

constexpr int kIdlePartOne = 30143;
constexpr int kIdlePartTwo = 30144;
constexpr int kIdlePartThree = 30145;
constexpr int kStatusScanForUpdates = 30159;
constexpr int kPlacementKeyString = 30185;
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
  SetPlacementKey(ui::LoadString(kPlacementKeyString));
  MapMessages();
}

CQelEluDlg::CQelEluDlg(ui::Dialog* parent) : CQelEluDlg(nullptr, nullptr, parent) {}

// The window (and with it every callback into this object) goes before the
// members it would use.
CQelEluDlg::~CQelEluDlg() { DestroyWindow(); }

void CQelEluDlg::MapMessages() {
  // Source choice (31001, 30002, 30003, 31002) is bound here when its
  // handlers are added.
  MapClicked(kScanButton, [this] { OnEluScanUpdate(); });
  MapLink(kInfoPane, [this](const ui::LinkEvent& link, long* result) { OnInfoLink(link, result); });
}

void CQelEluDlg::StartUpdate(int start) { ScanState = start; }

ui::UserFeedback& CQelEluDlg::Feedback() { return *feedback_; }

bool CQelEluDlg::OnInitDialog() {
  CCvoDialog::OnInitDialog();
  AttachControls();
  Url = CCommonNetwork::GetURL(kCatalogueUrlKind);

  // Not written yet: the update source, network and file settings and
  // UseLastUpdate are loaded and shown here (GetUpdateType, ShowUpdateType,
  // GetNetworkSettings, ShowNetworkConnection, GetFileSettings,
  // ShowUpdateFile, "General"/"UseLastUpdate" under root 0).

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
  } else {
    // Not written yet: the scan at opening (ScanUpdate; on 0 the Scan
    // button is enabled and the status line returns to 30159).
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
}

ui::FontSpec CQelEluDlg::Font(int id) const {
  ui::DialogWindow* window = Window();
  return window ? window->Font(id) : ui::FontSpec{};
}

void CQelEluDlg::OnDestroy() { CCvoDialog::OnDestroy(); }

void CQelEluDlg::DisplayMessage(int itemId, int stringId) {
  SetItemText(itemId, ui::LoadString(stringId));
}

void CQelEluDlg::DisplayIdleMessage() {
  InfoPane.SetText(ui::LoadString(kIdlePartOne) + ui::LoadString(kIdlePartTwo) +
                   ui::LoadString(kIdlePartThree));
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

void CQelEluDlg::DispatchWindowsMessage() { ui::PumpMessages(); }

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

void CQelEluDlg::OnEluScanUpdate() {
  // Not written yet: the Scan/Update state machine (ScanState 1 scans,
  // 2 runs the update under the mutex "UPDATE_DERAVE7DATA"). Until it is,
  // the button does nothing.
}

}  // namespace devidu
