// The prompt after a start-up check that found new data (template 30103):
// "最新の天体データが公開されました。今すぐデータを更新しますか？" with the
// system's information icon, Yes (30018, focused) and No (30019).
// Modal result 6 after Yes, 7 after No; GetUpdMsg as PromptDialog says.
// After Yes the host calls CQelStartCheck::StartUpdate.
#pragma once

#include "devidu/Export.h"
#include "devidu/checks/YesNoPromptDialog.h"

namespace devidu {

class DEVIDU_EXPORT CCheckOnBootDlg : public YesNoPromptDialog {
 public:
  static constexpr int kTemplateId = 30103;

  explicit CCheckOnBootDlg(ui::Dialog* parent = nullptr);
};

}  // namespace devidu
