#include "devidu/checks/CFailOnBootDlg.h"

namespace devidu {

// The focus goes to the first tab stop, the box: the base's OnInitDialog
// answers true.
CFailOnBootDlg::CFailOnBootDlg(ui::Dialog* parent)
    : PromptDialog(kTemplateId, parent, ui::StockIcon::Warning) {
  MapClicked(ui::kIdOk, [this] { OnBnClickedOk(); });
}

void CFailOnBootDlg::OnBnClickedOk() { InvertAndEnd(ui::kIdOk); }

}  // namespace devidu
