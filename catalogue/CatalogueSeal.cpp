#include "devidu/catalogue/CatalogueSeal.h"

#include <map>
#include <vector>

#include "devidu/catalogue/Catalogue.h"

namespace devidu {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kSizeKey = "SIZE";
constexpr std::string_view kDigestKey = "SHA256";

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
    lines.push_back({std::string(bytes.substr(pos, end - pos)),
                     std::string(bytes.substr(end, next - end))});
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
// other lines.
std::optional<std::string> HeaderName(const std::string& line, const std::string& codePage) {
  const std::string text = platform::AnsiToUtf8WithCodePage(line, codePage);
  std::string_view trimmed = platform::Trim(text);
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  std::string_view name = trimmed.substr(1);
  if (auto close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
  return platform::FoldCase(platform::Trim(name));
}

// The key of a value line ("name=value"), as bytes; empty for other lines.
std::string_view KeyOf(std::string_view line) {
  const std::string_view trimmed = platform::Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return {};
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {};
  return platform::Trim(line.substr(0, eq));
}

// The line with its value replaced: what stands up to the '=' and the
// blanks after it stay.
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
    if (const std::optional<std::string> name = HeaderName(lines[i].text, codePage)) {
      // A repeated section is not read, so it is not written either.
      const bool seen = marks.count(*name) != 0;
      SectionMarks& mark = marks[*name];
      current = !seen && wanted.count(*name) != 0 ? &mark : nullptr;
      if (current != nullptr) current->header = i;
      continue;
    }
    if (current == nullptr) continue;
    const std::string_view key = KeyOf(lines[i].text);
    if (key.empty()) continue;
    current->lastValue = i;
    if (platform::EqualsNoCase(key, kSizeKey) && !current->size) current->size = i;
    if (platform::EqualsNoCase(key, kDigestKey) && !current->digest) current->digest = i;
  }

  // Lines after which a "SHA256=" line goes, with its text.
  std::map<std::size_t, std::string> inserts;
  for (auto& [name, mark] : marks) {
    if (!mark.header) continue;
    const SealFacts& fact = wanted.at(name);
    if (mark.size) lines[*mark.size].text = WithValue(lines[*mark.size].text, std::to_string(fact.Size));
    if (mark.digest) {
      lines[*mark.digest].text = WithValue(lines[*mark.digest].text, fact.Sha256);
    } else {
      const std::size_t after = mark.size ? *mark.size : mark.lastValue ? *mark.lastValue : *mark.header;
      inserts[after] = std::string(kDigestKey) + "=" + fact.Sha256;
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
    // The new line takes the file's line end; at the very end of a file
    // without a final line end, the file keeps ending without one.
    if (lines[i].ending.empty()) {
      out += newline + insert->second;
    } else {
      out += lines[i].ending + insert->second + newline;
    }
  }
  return result;
}

}  // namespace devidu
