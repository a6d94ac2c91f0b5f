// A prompt that asks a question answered with Yes (30018) or No (30019):
// Yes has the focus when it opens (the box before it is the first tab stop,
// but the prompt asks for an answer), Yes ends it with 6 and No with 7, each
// inverting the flag once as PromptDialog says.
#pragma once

#include "devidu/Export.h"
#include "devidu/checks/PromptDialog.h"

namespace devidu {

class DEVIDU_EXPORT YesNoPromptDialog : public PromptDialog {
 public:
  static constexpr int kYes = 30018;
  static constexpr int kNo = 30019;

 protected:
  YesNoPromptDialog(int templateId, ui::Dialog* parent, ui::StockIcon icon, int iconResource = 0);

  bool OnInitDialog() override;
  void OnBnClickedButtonYes();
  void OnBnClickedButtonNo();
};

}  // namespace devidu
