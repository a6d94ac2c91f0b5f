#include "devidu/host/CRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"
#include "devidu/platform/UserFolders.h"

namespace devidu {
namespace {

using platform::FoldCase;

// One root's values. Sections and names keep the spelling of their first
// write; look-ups go through lower-case keys.
struct Store {
  struct Value {
    std::string name;
    std::string text;
  };
  struct Section {
    std::string name;
    std::map<std::string, Value> values;
  };
  std::map<std::string, Section> sections;
};

// Which characters are escaped: '%' always, control characters always,
// blanks at either end (the parser trims nothing, but editors do), and in
// names the characters that carry the layout.
std::string Escape(std::string_view text, bool isName) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    bool edgeBlank = c == ' ' && (i == 0 || i + 1 == text.size());
    bool layout = isName && (c == '=' || c == '[' || c == ']' || (i == 0 && c == ';'));
    if (c == '%' || c < 0x20 || c == 0x7F || edgeBlank || layout) {
      out += platform::Format("%%%02X", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = HexDigit(text[i + 1]);
      int lo = HexDigit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A settings file's text: what the store writes is UTF-8 without a
// byte-order mark, so bytes that are valid UTF-8 are taken as they are;
// anything else (UTF-16 or UTF-8 with a byte-order mark, as an editor saves
// it, or 8-bit text) is decoded as the INI reader decodes a file. `exact`
// turns false when some bytes could not be decoded.
std::string DecodeSettings(std::string_view bytes, bool* exact) {
  const bool bom = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
                   bytes.starts_with("\xEF\xBB\xBF");
  if (!bom) {
    bool valid = true;
    std::string text = platform::AnsiToUtf8WithCodePage(bytes, "UTF-8", &valid);
    if (valid) {
      *exact = true;
      return text;
    }
  }
  return platform::DecodeText(bytes, exact);
}

Store Parse(std::string_view bytes) {
  bool exact = true;
  const std::string decoded = DecodeSettings(bytes, &exact);
  const std::string_view text = decoded;
  Store store;
  Store::Section* current = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      std::string name = Unescape(line.substr(1, line.size() - 2));
      auto& section = store.sections[FoldCase(name)];
      if (section.name.empty()) section.name = name;
      current = &section;
      continue;
    }
    auto eq = line.find('=');
    if (current == nullptr || eq == std::string_view::npos) continue;
    std::string name = Unescape(line.substr(0, eq));
    current->values[FoldCase(name)] = {name, Unescape(line.substr(eq + 1))};
  }
  return store;
}

std::string Serialise(const Store& store) {
  std::string out;
  for (const auto& [key, section] : store.sections) {
    out += "[" + Escape(section.name, true) + "]\n";
    for (const auto& [k, value] : section.values)
      out += Escape(value.name, true) + "=" + Escape(value.text, false) + "\n";
    out += "\n";
  }
  return out;
}

// Beside a settings file that could not be decoded, its bytes as they were.
constexpr const char* kUndecodableSuffix = ".bad";

int gSubKey = 1;
std::mutex gMutex;  // the store is used from one thread; tests may use more

// A root's file, parsed, kept while the file on disk stays the same
// (a replaced file has a new inode, an edited one a new time or size).
struct CachedRoot {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  off_t size = -1;
  Store store;
};
CachedRoot gCache[2];
// Values of this process only, per root (OverrideForProcess).
Store gOverrides[2];

const Store& Load(int root) {
  std::string path = CRegistry::RootFile(root);
  struct stat st;
  CachedRoot& cache = gCache[root];
  if (::stat(path.c_str(), &st) != 0) {
    cache = CachedRoot{};
    return cache.store;
  }
  if (cache.dev == st.st_dev && cache.ino == st.st_ino && cache.size == st.st_size &&
      cache.mtime.tv_sec == st.st_mtim.tv_sec && cache.mtime.tv_nsec == st.st_mtim.tv_nsec)
    return cache.store;
  auto bytes = platform::ReadFileBytes(path);
  cache.store = Parse(bytes ? *bytes : std::string());
  cache.dev = st.st_dev;
  cache.ino = st.st_ino;
  cache.size = st.st_size;
  cache.mtime = st.st_mtim;
  return cache.store;
}

const Store::Value* Find(const Store& store, std::string_view section, std::string_view name) {
  auto s = store.sections.find(FoldCase(section));
  if (s == store.sections.end()) return nullptr;
  auto v = s->second.values.find(FoldCase(name));
  return v == s->second.values.end() ? nullptr : &v->second;
}

// Read-modify-write under an exclusive lock shared by every process of the
// user, so concurrent writers serialise instead of overwriting each other.
bool WriteValue(std::string_view section, std::string_view name, std::string_view text) {
  int root = gSubKey;
  std::string path = CRegistry::RootFile(root);
  std::string folder = platform::ParentFolder(path);
  if (!platform::EnsureFolder(folder)) return false;
  std::string lockPath = CRegistry::RootLockFile(root);
  int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0) return false;
  while (::flock(lockFd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(lockFd);
      return false;
    }
  }
  auto bytes = platform::ReadFileBytes(path);
  if (!bytes && errno != ENOENT) {  // unreadable: replacing it would lose its values
    ::close(lockFd);
    return false;
  }
  bool exact = true;
  if (bytes) DecodeSettings(*bytes, &exact);
  // What cannot be decoded is kept aside before the file is written anew
  // from what could be read.
  if (!exact && !platform::WriteFileAtomic(path + kUndecodableSuffix, *bytes)) {
    ::close(lockFd);
    return false;
  }
  Store store = Parse(bytes ? *bytes : std::string());
  auto& s = store.sections[FoldCase(section)];
  if (s.name.empty()) s.name = std::string(section);
  auto& v = s.values[FoldCase(name)];
  if (v.name.empty()) v.name = std::string(name);
  v.text = std::string(text);
  bool ok = platform::WriteFileAtomic(path, Serialise(store));
  ::flock(lockFd, LOCK_UN);
  ::close(lockFd);
  return ok;
}

}  // namespace

std::string CRegistry::RootFile(int selector) {
  std::string folder = platform::JoinPath(platform::ConfigFolder(), "Kestrelle");
  return platform::JoinPath(folder, selector == 0 ? "CorCvo7.ini" : "cvoqel12.ini");
}

std::string CRegistry::RootLockFile(int selector) {
  const std::string file = RootFile(selector);
  return platform::JoinPath(platform::ParentFolder(file), "." + platform::FileName(file) + ".lock");
}

int CRegistry::Read(std::string_view section, std::string_view name, std::string_view defaultText,
                    std::string& outText) {
  std::lock_guard lock(gMutex);
  const Store::Value* v = Find(gOverrides[gSubKey], section, name);
  if (v == nullptr) v = Find(Load(gSubKey), section, name);
  outText = v ? v->text : std::string(defaultText);
  return v ? 1 : 0;
}

int CRegistry::Read(std::string_view section, std::string_view name, int defaultInt, int& outInt,
                    int) {
  std::string text;
  if (Read(section, name, "", text) == 0) {
    outInt = defaultInt;
    return 0;
  }
  outInt = platform::Wtoi(text);
  return 1;
}

int CRegistry::Write(std::string_view section, std::string_view name, std::string_view text) {
  std::lock_guard lock(gMutex);
  if (const Store::Value* v = Find(gOverrides[gSubKey], section, name)) {
    if (v->text == text) return 1;
    gOverrides[gSubKey].sections[FoldCase(section)].values.erase(FoldCase(name));
  }
  return WriteValue(section, name, text) ? 1 : 0;
}

int CRegistry::Write(std::string_view section, std::string_view name, int number, int) {
  return Write(section, name, std::to_string(number));
}

void CRegistry::SetDefaultSubKey(int selector) {
  std::lock_guard lock(gMutex);
  gSubKey = selector == 0 ? 0 : 1;
}

int CRegistry::DefaultSubKey() {
  std::lock_guard lock(gMutex);
  return gSubKey;
}

void CRegistry::OverrideForProcess(int selector, std::string_view section, std::string_view name,
                                   std::string_view text) {
  std::lock_guard lock(gMutex);
  auto& s = gOverrides[selector == 0 ? 0 : 1].sections[FoldCase(section)];
  if (s.name.empty()) s.name = std::string(section);
  s.values[FoldCase(name)] = {std::string(name), std::string(text)};
}

std::string CRegistry::ReadText(std::string_view section, std::string_view name,
                                std::string_view defaultText) {
  std::string out;
  Read(section, name, defaultText, out);
  return out;
}

int CRegistry::ReadInt(std::string_view section, std::string_view name, int defaultInt) {
  int out = defaultInt;
  Read(section, name, defaultInt, out, 0);
  return out;
}

}  // namespace devidu
