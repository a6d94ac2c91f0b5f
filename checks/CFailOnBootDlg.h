// The prompt after a start-up check that could not reach the server
// (template 30104): "インターネット上のサーバに接続できないため、..." with the
// system's warning icon, the box "今後は起動時にデータ更新の有無を確認しない"
// (30017, focused; OK stays the default button) and OK (1).
// Modal result 1 after OK; GetUpdMsg as PromptDialog says.
#pragma once

#include "devidu/Export.h"
#include "devidu/checks/PromptDialog.h"

namespace devidu {

class DEVIDU_EXPORT CFailOnBootDlg : public PromptDialog {
 public:
  static constexpr int kTemplateId = 30104;

  explicit CFailOnBootDlg(ui::Dialog* parent = nullptr);

 protected:
  void OnBnClickedOk();
};

}  // namespace devidu
