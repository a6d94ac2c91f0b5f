/*
 * Names the partial file kept beside a target and its resume record, and reads and writes that
 * record. The path helpers map a target to a hidden ".name.partial" file and that file to
 * ".name.partial-resume", and back again. The record is seven lines of text; a record of another
 * layout, or one cut short, is read as no record at all. ChooseValidator picks the value a resumed
 * request sends in If-Range, and ContentRangeContinues checks that a 206 answer carries exactly
 * the rest of the body after the bytes already held.
 */
#include "devidu/net/PartialDownload.h"

#include <charconv>
#include <vector>

#include "devidu/catalogue/SettingNames.h"
#include "devidu/catalogue/TargetFileName.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"

namespace devidu::net {
namespace {

constexpr std::string_view kPartialSuffix = ".partial";
constexpr std::string_view kRecordSuffix = "-resume";
// The record's first line: a record of another layout is not read.
constexpr std::string_view kRecordMagic = "devidu-resume 1";

// from_chars takes no sign or blanks, and all of the text must be used: "12x" is refused, and so
// is a value that overflows 64 bits.
bool ParseNumber(std::string_view text, std::uint64_t& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// A value must stay on its line.
bool OneLine(const std::string& value) { return value.find_first_of("\r\n") == std::string::npos; }

}  // namespace

std::string CopiedTargetOf(const CUpdateObject& entry) {
  // Entries of that section never have a copied target, whatever their file name.
  if (platform::EqualsNoCase(entry.Section, names::kComet)) return {};
  // The prefix must be written in capitals to be installed.
  if (entry.File.find("DERAVE7") == std::string::npos &&
      entry.File.find("CVOQEL12") == std::string::npos)
    return {};
  return MakeTargetFileName(entry.File);
}

// A target "/a/b/lib.so" gives "/a/b/.lib.so.partial", a hidden file in the target's own folder.
std::string PartialPathFor(const std::string& target) {
  return platform::JoinPath(platform::ParentFolder(target),
                            "." + platform::FileName(target) + std::string(kPartialSuffix));
}

std::string ResumeRecordPathFor(const std::string& partial) {
  return partial + std::string(kRecordSuffix);
}

// A name without the suffix is returned unchanged.
std::string PartialPathOfRecord(const std::string& record) {
  return record.ends_with(kRecordSuffix) ? record.substr(0, record.size() - kRecordSuffix.size())
                                         : record;
}

// At least one character must stand between the dot and the suffix: ".x.partial" passes,
// ".partial" alone does not.
bool IsPartialName(std::string_view name) {
  return name.size() > 1 + kPartialSuffix.size() && name.front() == '.' &&
         name.ends_with(kPartialSuffix);
}

bool IsResumeRecordName(std::string_view name) {
  return name.ends_with(kRecordSuffix) &&
         IsPartialName(name.substr(0, name.size() - kRecordSuffix.size()));
}

std::optional<ResumeRecord> ReadResumeRecord(const std::string& partial) {
  const std::optional<std::string> bytes = platform::ReadFileBytes(ResumeRecordPathFor(partial));
  if (!bytes) return std::nullopt;
  std::vector<std::string_view> lines;
  // Every line must end in '\n', so text after the last newline refuses the whole record; an empty
  // file gives no lines and fails the count below.
  for (std::size_t at = 0; at < bytes->size();) {
    const std::size_t end = bytes->find('\n', at);
    if (end == std::string::npos) return std::nullopt;  // cut short
    lines.emplace_back(std::string_view(*bytes).substr(at, end - at));
    at = end + 1;
  }
  // The lines are, in order: the layout line, Url, Date, Size, File, Validator and Length.
  if (lines.size() != 7 || lines[0] != kRecordMagic) return std::nullopt;
  ResumeRecord record;
  record.Url = lines[1];
  record.Date = lines[2];
  record.File = lines[4];
  record.Validator = lines[5];
  // A record without a validator is refused, because a resumed request needs one for If-Range.
  if (!ParseNumber(lines[3], record.Size) || !ParseNumber(lines[6], record.Length) ||
      record.Validator.empty())
    return std::nullopt;
  return record;
}

bool WriteResumeRecord(const std::string& partial, const ResumeRecord& record) {
  // A CR or LF inside a value would shift every later line, so such a record is not written at all
  // and the result is false.
  for (const std::string* value : {&record.Url, &record.Date, &record.File, &record.Validator})
    if (!OneLine(*value)) return false;
  std::string text(kRecordMagic);
  text += '\n' + record.Url + '\n' + record.Date + '\n' + std::to_string(record.Size) + '\n' +
          record.File + '\n' + record.Validator + '\n' + std::to_string(record.Length) + '\n';
  return platform::WriteFileAtomic(ResumeRecordPathFor(partial), text, false);
}

void ForgetResumeRecord(const std::string& partial) {
  platform::RemoveFile(ResumeRecordPathFor(partial));
}

std::string ChooseValidator(const std::string& etag, const std::string& lastModified) {
  // A weak ETag names equivalent content, not the same bytes: ranges of
  // two such bodies cannot be joined.
  const bool strongTag = etag.size() >= 2 && etag.front() == '"' && etag.back() == '"';
  // A weak tag such as W/"x" fails the first-character test and falls back to Last-Modified; an
  // empty result means the body cannot be continued later.
  if (strongTag && OneLine(etag)) return etag;
  if (!lastModified.empty() && OneLine(lastModified)) return lastModified;
  return {};
}

bool ContentRangeContinues(std::string_view value, std::uint64_t offset, std::uint64_t length) {
  value = platform::Trim(value);
  constexpr std::string_view kUnit = "bytes ";
  if (!platform::StartsWithNoCase(value, kUnit)) return false;
  value = platform::TrimLeft(value.substr(kUnit.size()));
  const std::size_t dash = value.find('-');
  const std::size_t slash = value.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
    return false;
  std::uint64_t first = 0, last = 0, whole = 0;
  if (!ParseNumber(value.substr(0, dash), first) ||
      !ParseNumber(value.substr(dash + 1, slash - dash - 1), last) ||
      !ParseNumber(value.substr(slash + 1), whole))
    return false;
  // first < length refuses an offset equal to the whole length, where there is nothing left to
  // continue.
  return first == offset && whole == length && last + 1 == length && first < length;
}

}  // namespace devidu::net
