// The open-file dialog of the current back end.
#pragma once

#include <string>

#include "devidu/Export.h"
#include "devidu/ui/OpenFileRequest.h"

namespace devidu::ui {

class DEVIDU_EXPORT FileDialog {
 public:
  explicit FileDialog(OpenFileRequest request) : request_(std::move(request)) {}
  virtual ~FileDialog() = default;

  void SetStartFolder(const std::string& folder) { request_.startFolder = folder; }
  const OpenFileRequest& Request() const { return request_; }

  // 1 (OK) when the user chose a file, 2 (Cancel) otherwise.
  int DoModal();
  // The chosen full path after DoModal returned 1.
  const std::string& GetPathName() const { return path_; }

 private:
  OpenFileRequest request_;
  std::string path_;
};

}  // namespace devidu::ui
