// The network settings dialog (template 30101, "データ更新設定"): whether an
// HTTP proxy is used, its address and port, and how often satellite data
// are updated (daily or weekly). It only shows and collects the four values;
// the caller fills them before DoModal and takes them back after OK (1).
// Nothing is validated: an empty address or a port that is not a number
// (read as 0) are accepted.
#pragma once

#include <string>

#include "devidu/Export.h"
#include "devidu/host/CCvoCheckBox.h"
#include "devidu/host/CCvoDialog.h"
#include "devidu/host/CCvoEdit.h"
#include "devidu/host/CCvoGroupBox.h"
#include "devidu/host/CCvoRadioButton.h"
#include "devidu/host/CCvoRichEditCtrl.h"
#include "devidu/host/CCvoStatic.h"

namespace devidu {

class DEVIDU_EXPORT CQeleluSettingDlg : public CCvoDialog {
 public:
  static constexpr int kTemplateId = 30101;
  // The description pane's background in the dark look.
  static constexpr ui::Rgb kDarkPaneColour = 0x282828;
  // ... and in the light look: the colour of button faces.
  static constexpr ui::Rgb kLightPaneColour = 0xF0F0F0;

  explicit CQeleluSettingDlg(ui::Dialog* parent = nullptr);

  int UseProxy = 0;
  std::string ProxyAddress;
  int ProxyPort = 0;
  int UseLastUpdate = 0;  // non-zero: daily; 0: weekly

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  // Help opens the help page at its section on these settings.
  std::string HelpTopic() const override;
  void OnBnClickedCheckUseProxy();
  // Enables the address and port controls exactly while 31000 is ticked.
  void EnableProxyControls();

  CCvoGroupBox DescriptionBox;       // 30001
  CCvoGroupBox NetworkBox;           // 30040
  CCvoGroupBox SatelliteBox;         // 30041
  CCvoEdit AddressEdit;              // 31002
  CCvoEdit PortEdit;                 // 31004
  CCvoRichEditCtrl DescriptionPane;  // 31007
  CCvoCheckBox ProxyCheck;           // 31000
  CCvoStatic AddressLabel;           // 31001
  CCvoStatic PortLabel;              // 31003
  CCvoRadioButton DailyRadio;        // 30036
  CCvoRadioButton WeeklyRadio;       // 30037
};

}  // namespace devidu
