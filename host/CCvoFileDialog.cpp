#include "devidu/host/CCvoFileDialog.h"

namespace devidu {
namespace {

ui::OpenFileRequest MakeRequest(const std::string& defaultExtension, const std::string& fileName,
                                unsigned flags, const std::string& filter) {
  ui::OpenFileRequest request;
  request.defaultExtension = defaultExtension;
  request.initialName = fileName;
  request.filter = filter;
  request.hideReadOnly = (flags & CCvoFileDialog::kHideReadOnly) != 0;
  request.fileMustExist = (flags & CCvoFileDialog::kFileMustExist) != 0;
  return request;
}

}  // namespace

// The back ends have no parent window for file dialogs and only an open
// form, so `open` and `parent` are accepted for the host's signature alone.
CCvoFileDialog::CCvoFileDialog(bool /*open*/, const std::string& defaultExtension,
                               const std::string& fileName, unsigned flags,
                               const std::string& filter, ui::Dialog* /*parent*/)
    : ui::FileDialog(MakeRequest(defaultExtension, fileName, flags, filter)) {}

}  // namespace devidu
