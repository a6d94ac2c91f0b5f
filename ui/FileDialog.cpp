#include "ui/FileDialog.h"

#include "ui/Backend.h"
#include "ui/Dialog.h"

namespace devidu::ui {

int FileDialog::DoModal() {
  auto chosen = CurrentBackend().ShowOpenFileDialog(request_);
  if (!chosen) return kIdCancel;
  path_ = *chosen;
  return kIdOk;
}

}  // namespace devidu::ui
