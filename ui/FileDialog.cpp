/*
 * Asks the current back end's open-file dialog for a path; an empty answer cancels.
 */
#include "devidu/ui/FileDialog.h"

#include "devidu/ui/Backend.h"
#include "devidu/ui/Dialog.h"

namespace devidu::ui {

int FileDialog::DoModal() {
  auto chosen = CurrentBackend().ShowOpenFileDialog(request_);
  if (!chosen) return kIdCancel;
  path_ = *chosen;
  return kIdOk;
}

}  // namespace devidu::ui
