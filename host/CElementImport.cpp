/*
 * Merges comet records from a source element file into the engine's comet element file, one source
 * at a time. UpdateElement drives the steps: LoadSource caches the source's records by path,
 * LoadTarget asks the engine for the target path and indexes its comet lines, and MergeSource
 * applies every record, stores one result per record and rewrites the file. Calls after the merge
 * only look up the stored result.
 */
#include "devidu/host/CElementImport.h"

#include <cerrno>
#include <cstring>

#include "devidu/host/ElementFileLines.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"

namespace devidu {
namespace {

constexpr std::size_t kDesignationColumn = 2;
constexpr std::size_t kDesignationWidth = 12;

// Splits on '\n' and drops one trailing '\r' per line, so "a\r\nb\n" gives {"a", "b"}: a final
// newline adds no empty line.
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

CElementImport::~CElementImport() = default;

std::string CElementImport::Designation(const std::string& record) {
  // A record of two characters or fewer holds no designation; substr clips a short record before
  // the blanks are trimmed.
  if (record.size() <= kDesignationColumn) return {};
  return std::string(
      platform::Trim(std::string_view(record).substr(kDesignationColumn, kDesignationWidth)));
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
    // A repeated designation keeps its first ordinal, but each 'C' line still takes one, so
    // ordinals count every comet line.
    cometIndex_.emplace(Designation(targetLines_[i]), cometOrder_.size());
    cometOrder_.push_back(i);
  }
  targetLoaded_ = true;
  return true;
}

bool CElementImport::LoadSource(const std::string& path) {
  // Only the path is compared, so a source already read keeps its records and merge results.
  if (path == sourcePath_) return true;
  // Records are numbered as GetObjectCount counts them.
  sourceRecords_.clear();
  results_.clear();
  merged_ = false;
  writeFailed_ = false;
  if (!ForEachElementRecord(path, [&](const std::string& r) { sourceRecords_.push_back(r); }))
    return false;
  sourcePath_ = path;
  return true;
}

bool CElementImport::MergeSource() {
  results_.clear();
  results_.reserve(sourceRecords_.size());
  cometIndex_.reserve(cometOrder_.size() + sourceRecords_.size());
  for (const std::string& record : sourceRecords_) {
    if (record[0] != 'C') {
      results_.push_back(-1);
      continue;
    }
    // With 5 comets, a new designation gets ordinal 5 and its line is appended; a known one keeps
    // its ordinal, and its line is replaced only if the text differs.
    auto [it, added] = cometIndex_.try_emplace(Designation(record), cometOrder_.size());
    if (added) {
      cometOrder_.push_back(targetLines_.size());
      targetLines_.push_back(record);
    } else if (std::string& line = targetLines_[cometOrder_[it->second]]; line != record) {
      line = record;
    } else {
      results_.push_back(-1);  // already there as it is
      continue;
    }
    results_.push_back(static_cast<long>(it->second));
  }

  std::size_t size = 0;
  // Sizes the text first for one allocation; every line, the last included, ends in '\n'.
  for (const auto& line : targetLines_) size += line.size() + 1;
  std::string text;
  text.reserve(size);
  for (const auto& line : targetLines_) {
    text.append(line);
    text.push_back('\n');
  }
  if (!platform::WriteFileAtomic(targetPath_, text)) {
    error_ = targetPath_ + ": " + std::strerror(errno);
    // The file on disk is unchanged: forget the merge, so a later source
    // starts again from the file.
    targetLoaded_ = false;
    targetLines_.clear();
    cometIndex_.clear();
    cometOrder_.clear();
    results_.clear();
    return false;
  }
  merged_ = true;
  return true;
}

long CElementImport::UpdateElement(const std::string& path, long index, long* status, void*) {
  if (!LoadSource(path)) {
    if (status != nullptr) *status = -1;
    return -1;
  }
  // Bad indexes and non-comet records answer -1 before the target is touched or a latched failure
  // is reported.
  if (index < 0 || static_cast<std::size_t>(index) >= sourceRecords_.size()) return -1;
  const std::string& record = sourceRecords_[static_cast<std::size_t>(index)];
  if (record[0] != 'C') return -1;
  if (writeFailed_) return -2;
  if (!merged_ && !(LoadTarget() && MergeSource())) {
    writeFailed_ = targetLoaded_;  // a target that could not be read may be tried again
    return -2;
  }
  // Answers for later records are looked up, not merged again; only a changed or appended comet is
  // offered to the engine.
  const long result = results_[static_cast<std::size_t>(index)];
  if (result >= 0 && engine_ != nullptr) engine_->OfferCometRecord(result, record);
  return result;
}

}  // namespace devidu
