// The text of an update catalogue for tests: [GLOBAL] with the KEY, an
// optional COMMENT and one SECTIONn line per entry, then each entry's
// section with its keys in the order given.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace devidu::test {

struct CatalogueEntry {
  CatalogueEntry(std::string section, std::string name, std::string file, std::string data,
                 std::uint64_t size, std::string date = "2026/12/03")
      : Section(std::move(section)),
        Name(std::move(name)),
        File(std::move(file)),
        Data(std::move(data)),
        Size(size),
        Date(std::move(date)) {}

  std::string Section;
  std::string Name;  // NAME; empty: the section's name
  std::string File;  // FILE
  std::string Data;  // DATA
  std::uint64_t Size = 0;
  std::string Date;
  // Further keys (SHA256, VERSION, ...), written after DATE.
  std::vector<std::pair<std::string, std::string>> Extra;
};

class CatalogueText {
 public:
  CatalogueText& Key(std::string key) {
    key_ = std::move(key);
    return *this;
  }
  CatalogueText& Comment(std::string comment) {
    comment_ = std::move(comment);
    return *this;
  }
  // "\r\n" (the default, as the vendor's files) or "\n".
  CatalogueText& LineEnd(std::string end) {
    end_ = std::move(end);
    return *this;
  }
  CatalogueText& Add(CatalogueEntry entry) {
    entries_.push_back(std::move(entry));
    return *this;
  }
  // Sections listed in GLOBAL whose text the test writes itself.
  CatalogueText& AddSection(std::string section, std::string body) {
    raw_.emplace_back(std::move(section), std::move(body));
    return *this;
  }

  std::string Text() const {
    std::string text = "[GLOBAL]" + end_ + "KEY=" + key_ + end_;
    if (!comment_.empty()) text += "COMMENT=" + comment_ + end_;
    int n = 0;
    for (const CatalogueEntry& e : entries_)
      text += "SECTION" + std::to_string(++n) + "=" + e.Section + end_;
    for (const auto& [section, body] : raw_)
      text += "SECTION" + std::to_string(++n) + "=" + section + end_;
    for (const CatalogueEntry& e : entries_) {
      text += "[" + e.Section + "]" + end_;
      text += "NAME=" + (e.Name.empty() ? e.Section : e.Name) + end_;
      text += "FILE=" + e.File + end_ + "DATA=" + e.Data + end_;
      text += "SIZE=" + std::to_string(e.Size) + end_ + "DATE=" + e.Date + end_;
      for (const auto& [key, value] : e.Extra) text += key + "=" + value + end_;
    }
    for (const auto& [section, body] : raw_) text += body;
    return text;
  }

 private:
  std::string key_ = "CVOQEL120-DATA-UPDATE-1.0";
  std::string comment_;
  std::string end_ = "\r\n";
  std::vector<CatalogueEntry> entries_;
  std::vector<std::pair<std::string, std::string>> raw_;
};

}  // namespace devidu::test
