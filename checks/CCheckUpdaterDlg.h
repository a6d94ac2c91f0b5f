// The prompt announcing a new updater release (template 30241):
// "最新アップデータが公開されました。Celvaro・ホームページを表示しますか？"
// with the module's icon 30018, Yes (30018, focused) and No (30019).
// Modal result 6 after Yes, 7 after No; GetUpdMsg as PromptDialog says.
// What Yes leads to (opening the address CDevIduaterCheck returned) is the
// host's.
#pragma once

#include "devidu/Export.h"
#include "devidu/checks/YesNoPromptDialog.h"

namespace devidu {

class DEVIDU_EXPORT CCheckUpdaterDlg : public YesNoPromptDialog {
 public:
  static constexpr int kTemplateId = 30241;
  static constexpr int kModuleIcon = 30018;

  explicit CCheckUpdaterDlg(ui::Dialog* parent = nullptr);
};

}  // namespace devidu
