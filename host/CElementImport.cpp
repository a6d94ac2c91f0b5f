#include "host/CElementImport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/ElementFileLines.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace devidu {
namespace {

constexpr std::size_t kDesignationColumn = 2;
constexpr std::size_t kDesignationWidth = 12;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return lines;
}

}  // namespace

CElementImport::CElementImport(int, CCorCvo* engine) : engine_(engine) {}

CElementImport::~CElementImport() {
  // Each record was already renamed into place; make the last state durable.
  if (dirty_) {
    int fd = ::open(targetPath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
}

std::string CElementImport::Designation(const std::string& record) {
  if (record.size() <= kDesignationColumn) return {};
  return std::string(platform::Trim(std::string_view(record).substr(kDesignationColumn, kDesignationWidth)));
}

bool CElementImport::LoadTarget() {
  if (targetLoaded_) return true;
  targetPath_ = engine_ != nullptr ? engine_->Doit("? solar.comet.file") : std::string();
  if (targetPath_.empty()) {
    error_ = "彗星の軌道要素ファイルが指定されていません。";
    return false;
  }
  auto bytes = platform::ReadFileBytes(targetPath_);
  if (!bytes) {
    error_ = targetPath_ + ": " + std::strerror(errno);
    return false;
  }
  targetLines_ = SplitLines(*bytes);
  for (std::size_t i = 0; i < targetLines_.size(); ++i) {
    if (targetLines_[i].empty() || targetLines_[i][0] != 'C') continue;
    cometIndex_.emplace(Designation(targetLines_[i]), cometOrder_.size());
    cometOrder_.push_back(i);
  }
  targetLoaded_ = true;
  return true;
}

bool CElementImport::LoadSource(const std::string& path) {
  if (path == sourcePath_) return true;
  // Records are numbered as GetObjectCount counts them.
  sourceRecords_.clear();
  if (!ForEachElementRecord(path, [&](const std::string& r) { sourceRecords_.push_back(r); }))
    return false;
  sourcePath_ = path;
  return true;
}

long CElementImport::UpdateElement(const std::string& path, long index, long* status, void*) {
  if (!LoadSource(path)) {
    if (status != nullptr) *status = -1;
    return -1;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= sourceRecords_.size()) return -1;
  const std::string& record = sourceRecords_[static_cast<std::size_t>(index)];
  if (record[0] != 'C') return -1;
  if (!LoadTarget()) return -2;

  std::string designation = Designation(record);
  long result;
  std::string previous;
  auto it = cometIndex_.find(designation);
  const bool added = it == cometIndex_.end();
  if (!added) {
    std::string& line = targetLines_[cometOrder_[it->second]];
    if (line == record) return -1;
    previous = std::move(line);
    line = record;
    result = static_cast<long>(it->second);
  } else {
    result = static_cast<long>(cometOrder_.size());
    cometIndex_.emplace(designation, cometOrder_.size());
    cometOrder_.push_back(targetLines_.size());
    targetLines_.push_back(record);
  }

  // Every record is written through, so what the engine is told matches
  // the file; the buffer is reused to keep the rewrite a plain copy.
  text_.clear();
  for (const auto& line : targetLines_) {
    text_.append(line);
    text_.push_back('\n');
  }
  if (!platform::WriteFileAtomic(targetPath_, text_, /*durable=*/false)) {
    error_ = targetPath_ + ": " + std::strerror(errno);
    // The file on disk is unchanged; keep the index in step with it.
    if (added) {
      cometIndex_.erase(designation);
      cometOrder_.pop_back();
      targetLines_.pop_back();
    } else {
      targetLines_[cometOrder_[it->second]] = std::move(previous);
    }
    return -2;
  }
  dirty_ = true;
  return result;
}

}  // namespace devidu
