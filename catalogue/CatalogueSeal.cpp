#include "devidu/catalogue/CatalogueSeal.h"

#include <map>
#include <vector>

#include "devidu/catalogue/Catalogue.h"

namespace devidu {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kSizeKey = "SIZE";
constexpr std::string_view kDigestKey = "SHA256";
// The keys as the reader folds them.
constexpr std::string_view kSizeFolded = "size";
constexpr std::string_view kDigestFolded = "sha256";

struct Line {
  std::string text;    // without its line end
  std::string ending;  // "\r\n", "\n", "\r" or "" (the last line)
};

// The reader splits at CR, LF and CRLF. Neither byte occurs inside a
// character of UTF-8 or CP932, so the split on the bytes is the same.
std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.push_back({std::string(bytes.substr(pos)), ""});
      break;
    }
    std::size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    lines.push_back(
        {std::string(bytes.substr(pos, end - pos)), std::string(bytes.substr(end, next - end))});
    pos = next;
  }
  return lines;
}

// The code page the reader decodes the whole file in (platform/Text.h): a
// line is decoded in it on its own, so a section name reads as it does for
// the reader.
std::string FileCodePage(std::string_view body, bool bom) {
  if (bom) return "UTF-8";
  const std::string pinned = platform::AnsiCodePage();
  if (pinned != "UTF-8/CP932") return pinned;
  bool valid = true;
  platform::AnsiToUtf8WithCodePage(body, "UTF-8", &valid);
  return valid ? "UTF-8" : "CP932";
}

// A section header's name, folded, as the reader takes it; nothing for
// other lines. `text` is the line decoded.
std::optional<std::string> HeaderName(std::string_view text) {
  std::string_view trimmed = platform::Trim(text);
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  std::string_view name = trimmed.substr(1);
  if (auto close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
  return platform::FoldCase(platform::Trim(name));
}

// The key of a value line ("name=value"), folded as the reader folds it;
// empty for other lines. `text` is the line decoded.
std::string KeyOf(std::string_view text) {
  const std::string_view trimmed = platform::Trim(text);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return {};
  const std::size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return {};
  return platform::FoldCase(platform::TrimRight(trimmed.substr(0, eq)));
}

// The line with its value replaced: what stands up to the '=' and the
// blanks after it stay. '=' is a byte of its own in every code page read
// here (it is never part of a CP932 or UTF-8 character), so the first '='
// of the bytes is the reader's.
std::string WithValue(const std::string& line, const std::string& value) {
  std::size_t start = line.find('=') + 1;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  return line.substr(0, start) + value;
}

struct SectionMarks {
  std::optional<std::size_t> header, size, digest, lastValue;
};

}  // namespace

SealResult SealCatalogue(
    std::string_view bytes,
    const std::function<std::optional<SealFacts>(const CUpdateObject&, std::string&)>& facts) {
  SealResult result;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    result.Error = "a UTF-16 catalogue cannot be sealed in place";
    return result;
  }
  const platform::IniFile ini = platform::IniFile::Parse(bytes);
  if (!IsCatalogue(ini)) {
    result.Error = "not a catalogue";
    return result;
  }
  std::vector<CUpdateObject> entries;
  WalkCatalogue(ini, 0, entries, [](std::size_t) {});
  // Folded section name -> the facts written into it.
  std::map<std::string, SealFacts> wanted;
  for (const CUpdateObject& entry : entries) {
    std::string error;
    const std::optional<SealFacts> found = facts(entry, error);
    if (!found) {
      result.Error = error.empty() ? "no data for " + entry.Section : error;
      return result;
    }
    result.Entries.push_back({entry, *found});
    wanted.emplace(platform::FoldCase(platform::Trim(entry.Section)), *found);
  }

  const bool bom = bytes.starts_with(kUtf8Bom);
  const std::string codePage = FileCodePage(bom ? bytes.substr(kUtf8Bom.size()) : bytes, bom);
  std::vector<Line> lines = SplitLines(bytes);
  // The BOM belongs to the first line's bytes but not to its text.
  if (bom && !lines.empty()) lines[0].text.erase(0, kUtf8Bom.size());
  std::string newline = "\r\n";
  for (const Line& line : lines)
    if (!line.ending.empty()) {
      newline = line.ending;
      break;
    }

  std::map<std::string, SectionMarks> marks;
  SectionMarks* current = nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text = platform::AnsiToUtf8WithCodePage(lines[i].text, codePage);
    if (const std::optional<std::string> name = HeaderName(text)) {
      // A repeated section is not read, so it is not written either.
      const bool seen = marks.count(*name) != 0;
      SectionMarks& mark = marks[*name];
      current = !seen && wanted.count(*name) != 0 ? &mark : nullptr;
      if (current != nullptr) current->header = i;
      continue;
    }
    if (current == nullptr) continue;
    const std::string key = KeyOf(text);
    if (key.empty()) continue;
    current->lastValue = i;
    if (key == kSizeFolded && !current->size) current->size = i;
    if (key == kDigestFolded && !current->digest) current->digest = i;
  }

  // Lines after which new lines go, with their texts.
  std::map<std::size_t, std::vector<std::string>> inserts;
  for (auto& [name, mark] : marks) {
    if (!mark.header) continue;
    const SealFacts& fact = wanted.at(name);
    const std::string size = std::to_string(fact.Size);
    const std::size_t last = mark.lastValue ? *mark.lastValue : *mark.header;
    if (mark.size) {
      lines[*mark.size].text = WithValue(lines[*mark.size].text, size);
    } else {
      inserts[last].push_back(std::string(kSizeKey) + "=" + size);
    }
    if (mark.digest) {
      lines[*mark.digest].text = WithValue(lines[*mark.digest].text, fact.Sha256);
    } else {
      inserts[mark.size ? *mark.size : last].push_back(std::string(kDigestKey) + "=" + fact.Sha256);
    }
  }
  if (bom && !lines.empty()) lines[0].text = std::string(kUtf8Bom) + lines[0].text;

  std::string& out = result.Bytes;
  out.reserve(bytes.size() + inserts.size() * 80);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += lines[i].text;
    const auto insert = inserts.find(i);
    if (insert == inserts.end()) {
      out += lines[i].ending;
      continue;
    }
    // New lines take the file's line end; at the very end of a file
    // without a final line end, the file keeps ending without one.
    const bool atEnd = lines[i].ending.empty();
    out += atEnd ? newline : lines[i].ending;
    for (std::size_t n = 0; n < insert->second.size(); ++n) {
      out += insert->second[n];
      if (!atEnd || n + 1 < insert->second.size()) out += newline;
    }
  }
  // The values replaced may have held the file's only bytes that are not
  // UTF-8 (a broken SIZE line, say): the sealed file would then be read as
  // UTF-8 where the original is read as CP932, and every name would read
  // differently from what the publisher saw.
  const std::string_view sealedBody =
      bom ? std::string_view(out).substr(kUtf8Bom.size()) : std::string_view(out);
  if (FileCodePage(sealedBody, bom) != codePage) {
    result.Bytes.clear();
    result.Error =
        "the only bytes that are not UTF-8 are in SIZE or SHA256 values that are "
        "replaced: the sealed file would be read as UTF-8, not " +
        codePage;
  }
  return result;
}

}  // namespace devidu
