// The prompt after a start-up check that found new data (template 30103):
// "最新の天体データが公開されました。今すぐデータを更新しますか？" with the
// system's information icon, Yes (30018, focused) and No (30019).
// Modal result 6 after Yes, 7 after No; GetUpdMsg as PromptDialog says.
// After Yes the host calls CQelStartCheck::StartUpdate.
#pragma once

#include "checks/PromptDialog.h"

namespace devidu {

class CCheckOnBootDlg : public PromptDialog {
 public:
  static constexpr int kTemplateId = 30103;
  static constexpr int kYes = 30018;
  static constexpr int kNo = 30019;

  explicit CCheckOnBootDlg(ui::Dialog* parent = nullptr);

 protected:
  bool OnInitDialog() override;
  void OnBnClickedButtonYes();
  void OnBnClickedButtonNo();
};

}  // namespace devidu
