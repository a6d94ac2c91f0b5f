/*
 * Runs the proxy and satellite-frequency settings dialog: the caller fills UseProxy, ProxyAddress,
 * ProxyPort and UseLastUpdate, OnInitDialog shows them, and OnOK reads the controls back into
 * those fields before closing with OK. The proxy check box enables or disables the address and
 * port controls.
 */
#include "devidu/dialog/CQeleluSettingDlg.h"

#include "devidu/host/CCvoTheme.h"
#include "devidu/host/HelpPage.h"
#include "devidu/res/ModuleResources.h"
#include "devidu/res/StringIds.h"
#include "devidu/ui/Resources.h"

namespace devidu {
namespace {

constexpr int kProxyCheck = 31000;
constexpr int kDescriptionText = res::kMsgProxyDescription;

// The port as typed: its leading decimal digits, 0 when there are none.
int ReadUnsigned(const std::string& text) {
  unsigned long value = 0;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = (value * 10 + static_cast<unsigned long>(text[i] - '0')) & 0xFFFFFFFFul;
  return static_cast<int>(static_cast<unsigned int>(value));
}

}  // namespace

CQeleluSettingDlg::CQeleluSettingDlg(ui::Dialog* parent) : CCvoDialog(kTemplateId, parent) {
  res::InstallResources();
  MapClicked(kProxyCheck, [this] { OnBnClickedCheckUseProxy(); });
}

bool CQeleluSettingDlg::OnInitDialog() {
  CCvoDialog::OnInitDialog();
  AttachControls();
  DescriptionBox.Attach(*this, 30001);
  NetworkBox.Attach(*this, 30040);
  SatelliteBox.Attach(*this, 30041);
  AddressEdit.Attach(*this, 31002);
  PortEdit.Attach(*this, 31004);
  DescriptionPane.Attach(*this, 31007);
  ProxyCheck.Attach(*this, kProxyCheck);
  AddressLabel.Attach(*this, 31001);
  PortLabel.Attach(*this, 31003);
  DailyRadio.Attach(*this, 30036);
  WeeklyRadio.Attach(*this, 30037);

  CheckItem(kProxyCheck, UseProxy != 0);
  AddressEdit.SetText(ProxyAddress);
  // Shown as unsigned, so a negative stored port appears as a large number.
  PortEdit.SetText(std::to_string(static_cast<unsigned int>(ProxyPort)));
  CheckItem(30036, UseLastUpdate != 0);
  // Exactly one radio is checked: non-zero means daily (30036), zero weekly (30037).
  CheckItem(30037, UseLastUpdate == 0);

  DescriptionPane.SetText(ui::LoadString(kDescriptionText));
  // A non-zero Theme() gets the light background; otherwise the pane's visual theme is cleared
  // before the dark colour is set.
  if (Theme() != 0) {
    DescriptionPane.SetBackgroundColor(kLightPaneColour);
  } else {
    CCvoTheme::SetWindowTheme(DescriptionPane, "", "");
    DescriptionPane.SetBackgroundColor(kDarkPaneColour);
  }
  // Runs after the check box is set above, so the proxy controls match its state.
  EnableProxyControls();
  return true;
}

void CQeleluSettingDlg::EnableProxyControls() {
  bool on = IsItemChecked(kProxyCheck);
  AddressLabel.Enable(on);
  AddressEdit.Enable(on);
  PortLabel.Enable(on);
  PortEdit.Enable(on);
}

void CQeleluSettingDlg::OnBnClickedCheckUseProxy() { EnableProxyControls(); }

void CQeleluSettingDlg::OnOK() {
  UseProxy = IsItemChecked(kProxyCheck) ? 1 : 0;
  ProxyAddress = AddressEdit.Text();
  ProxyPort = ReadUnsigned(PortEdit.Text());
  UseLastUpdate = IsItemChecked(30036) ? 1 : 0;
  EndDialog(ui::kIdOk);
}

std::string CQeleluSettingDlg::HelpTopic() const { return HelpPage::kSettingsTopic; }

}  // namespace devidu
