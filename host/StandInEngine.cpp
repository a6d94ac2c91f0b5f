/*
 * Interprets the command text the module sends to the engine, keeping properties, satellites and
 * comets in memory. Doit splits a command into statements, and Execute turns each into a query, a
 * counted method call, a default or an assignment; the last statement's answer is returned and
 * logged. Assign writes per-satellite switches and comet notices to their records and stores
 * anything else as a property, rereading the satellite or comet list when its file property
 * changes. A comet notice uses the record offered just before it through OfferCometRecord.
 */
#include "devidu/host/StandInEngine.h"

#include <fstream>

#include "devidu/host/DataFolders.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"

namespace devidu {
namespace {

using platform::JoinPath;
using platform::ToLowerAscii;
using platform::Trim;

// Assigning either property rereads its list; the comet name is already lower case, which Assign's
// plain comparison relies on.
constexpr const char* kSatelliteFile = "ArtificialSatellite.File";
constexpr const char* kCometFile = "solar.comet.file";

// Splits at semicolons outside double quotes, trimming parts and dropping empty ones; the loop
// runs one past the end to flush the last part. Example: 'a=1; b="x;y";' gives 'a=1' and
// 'b="x;y"'.
std::vector<std::string> SplitStatements(const std::string& command) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  bool quoted = false;
  for (std::size_t i = 0; i <= command.size(); ++i) {
    if (i < command.size() && command[i] == '"') quoted = !quoted;
    if (i == command.size() || (command[i] == ';' && !quoted)) {
      std::string_view part = Trim(std::string_view(command).substr(pos, i - pos));
      if (!part.empty()) out.emplace_back(part);
      pos = i + 1;
    }
  }
  return out;
}

// Only one pair of enclosing quotes is removed, after trimming; a lone quote is kept.
std::string Unquote(std::string_view value) {
  value = Trim(value);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

}  // namespace

// The defaults must be set before the loads, because LoadSatellites and LoadComets take their file
// paths from these properties.
StandInEngine::StandInEngine() {
  std::string engine = EngineDataFolder();
  std::string app = AppDataFolder();
  SetProperty(kSatelliteFile, JoinPath(engine, "satellite/satellite.tle"));
  SetProperty("ArtificialSatellite.AttributeFile", JoinPath(engine, "satellite/satattr.dat"));
  SetProperty("ArtificialSatellite.Name.Visible", "TRUE");
  SetProperty("ArtificialSatellite.Number.Visible", "FALSE");
  SetProperty("Solar.Planet.Jupiter.RedSpot.File", JoinPath(engine, "solar/redspot.dat"));
  SetProperty("Solar.Earth.BesselElement.File", JoinPath(engine, "solar/bessel.dat"));
  SetProperty("imagedb.file", JoinPath(app, "imagedb/imagedb.dat"));
  SetProperty(kCometFile, JoinPath(engine, "solar/cvocmt.eld"));
  SetProperty("Solar.MinorPlanet.File", JoinPath(engine, "solar/cvompl.eld"));
  SetProperty("Solar.MinorPlanet.Vector.Visible", "FALSE");
  LoadSatellites();
  LoadComets();
}

StandInEngine::~StandInEngine() {
  if (logFile_ != nullptr) std::fclose(logFile_);
}

// Opening with "w" empties the file; if the open fails, logging stops because logFile_ stays null.
bool StandInEngine::SetLogFile(const std::string& path) {
  if (logFile_ != nullptr) std::fclose(logFile_);
  logFile_ = std::fopen(path.c_str(), "w");
  return logFile_ != nullptr;
}

void StandInEngine::SetProperty(const std::string& path, const std::string& value) {
  properties_[ToLowerAscii(path)] = value;
}

std::string StandInEngine::Property(const std::string& path) const {
  auto it = properties_.find(ToLowerAscii(path));
  return it == properties_.end() ? std::string() : it->second;
}

int StandInEngine::Calls(const std::string& method) const {
  auto it = calls_.find(ToLowerAscii(method));
  return it == calls_.end() ? 0 : it->second;
}

// Every statement runs, but only the last one's answer is returned, and the whole command becomes
// one log entry; each line is flushed so the file is current after every command.
std::string StandInEngine::Doit(const std::string& command) {
  std::string answer;
  for (const std::string& statement : SplitStatements(command)) answer = Execute(statement);
  log_.push_back({command, answer});
  if (logFile_ != nullptr) {
    std::fputs(command.c_str(), logFile_);
    if (!answer.empty()) {
      std::fputc('\t', logFile_);
      std::fputs(answer.c_str(), logFile_);
    }
    std::fputc('\n', logFile_);
    std::fflush(logFile_);
  }
  return answer;
}

std::string StandInEngine::Execute(const std::string& statement) {
  // A leading '?' makes the rest a query, e.g. '? Solar.Comet.Count' answers the comet count.
  if (statement.size() >= 1 && statement[0] == '?')
    return Query(std::string(Trim(statement.substr(1))));
  // Matched before the method-call test: "show sky" has no '=' and no "()", so it would otherwise
  // be ignored.
  if (platform::EqualsNoCase(statement, "show sky")) {
    ++calls_["show sky"];
    return {};
  }
  auto eq = statement.find('=');
  // Without '=', only text ending in "()" counts, keyed by its lower-case name without the
  // parentheses.
  if (eq == std::string::npos) {
    std::string_view call = Trim(statement);
    if (call.size() > 2 && call.substr(call.size() - 2) == "()") {
      ++calls_[ToLowerAscii(call.substr(0, call.size() - 2))];
      if (platform::EqualsNoCase(call, "Solar.MinorPlanet.Reload()")) {
        // A reload reads the file again and shows motion vectors by default.
        SetProperty("Solar.MinorPlanet.Vector.Visible", "TRUE");
      }
    }
    return {};
  }
  std::string path(Trim(std::string_view(statement).substr(0, eq)));
  std::string value = Unquote(std::string_view(statement).substr(eq + 1));
  // "Default X = v" is stored as property "default:X"; the 8 characters skipped are "Default ".
  if (platform::StartsWithNoCase(path, "Default ")) {
    SetProperty("default:" + std::string(Trim(std::string_view(path).substr(8))), value);
    return {};
  }
  Assign(path, value);
  return {};
}

// Counts come from the lists. A satellite switch answers its value, and a satellite's Number or
// Name is answered through `number`. Anything else falls back to the stored property, which is
// empty when unknown.
std::string StandInEngine::Query(const std::string& path) {
  std::string lower = ToLowerAscii(path);
  if (lower == "artificialsatellite.count") return std::to_string(satellites_.size());
  if (lower == "solar.comet.count") return std::to_string(comets_.size());
  std::string number;
  if (std::string* value = SatelliteSwitch(path, &number)) return *value;
  if (!number.empty()) return number;
  return Property(path);
}

void StandInEngine::Assign(const std::string& path, const std::string& value) {
  std::string lower = ToLowerAscii(path);
  // The new comet's index is the current count, so an offer for that index supplies its record;
  // otherwise the record is empty. The assigned value is not examined.
  if (lower == "solar.comet.dataadd") {
    comets_.push_back(TakeOffered(static_cast<long>(comets_.size()), std::string()));
    ++calls_[lower];
    return;
  }
  static const std::string cometPrefix = "solar.comet.no";
  // The number after the prefix is K; an index outside 1..count changes no record, but the notice
  // is still counted under its full path.
  if (lower.rfind(cometPrefix, 0) == 0) {
    // "solar.comet.noK.DataUpdate": comet K (from 1) has a new record.
    const long k = platform::Wtoi(lower.substr(cometPrefix.size()));
    if (k >= 1 && k <= static_cast<long>(comets_.size()))
      comets_[k - 1] = TakeOffered(k - 1, std::move(comets_[k - 1]));
    ++calls_[lower];
    return;
  }
  std::string number;
  // Number and Name are not assignable: they fall through to the property store.
  if (std::string* target = SatelliteSwitch(path, &number)) {
    *target = value;
    return;
  }
  SetProperty(path, value);
  // Rereading resets every satellite's switches to "TRUE".
  if (lower == ToLowerAscii(kSatelliteFile)) LoadSatellites();
  if (lower == kCometFile) LoadComets();
}

std::string* StandInEngine::SatelliteSwitch(const std::string& path, std::string* numberOut) {
  static const std::string prefix = "artificialsatellite.no";
  std::string lower = ToLowerAscii(path);
  if (lower.rfind(prefix, 0) != 0) return nullptr;
  std::size_t pos = prefix.size();
  std::size_t digits = pos;
  while (digits < lower.size() && lower[digits] >= '0' && lower[digits] <= '9') ++digits;
  // No digits, nothing after them, or no dot after them means the path is not a per-satellite one.
  if (digits == pos || digits >= lower.size() || lower[digits] != '.') return nullptr;
  int index = platform::Wtoi(lower.substr(pos, digits - pos));
  if (index < 1 || index > static_cast<int>(satellites_.size())) return nullptr;
  Satellite& s = satellites_[index - 1];
  std::string rest = lower.substr(digits + 1);
  if (rest == "visible") return &s.Visible;
  if (rest == "name.visible") return &s.NameVisible;
  if (rest == "number.visible") return &s.NumberVisible;
  // Number and Name are copied out and null is returned, so Query answers the copy while Assign
  // stores to the property map.
  if (rest == "number") *numberOut = s.Number;
  if (rest == "name") *numberOut = s.Name;
  return nullptr;
}

// Blank lines are dropped first. A window of three lines is taken when its second and third lines
// start with "1 " and "2 ", otherwise the scan moves one line on to resynchronise.
void StandInEngine::LoadSatellites() {
  satellites_.clear();
  std::ifstream in(Property(kSatelliteFile));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    std::string_view t = platform::TrimRight(line);
    if (!t.empty()) lines.emplace_back(t);
  }
  for (std::size_t i = 0; i + 2 < lines.size();) {
    const std::string& l1 = lines[i + 1];
    const std::string& l2 = lines[i + 2];
    if (l1.rfind("1 ", 0) == 0 && l2.rfind("2 ", 0) == 0) {
      Satellite s;
      s.Name = std::string(Trim(lines[i]));
      // Up to five characters after "1 ", trimmed: "1 25544U ..." gives 25544.
      s.Number = std::string(Trim(l1.substr(2, std::min<std::size_t>(5, l1.size() - 2))));
      satellites_.push_back(s);
      i += 3;
    } else {
      ++i;
    }
  }
}

void StandInEngine::LoadComets() {
  comets_.clear();
  // Cancels any pending offer, so an index meant for the old list is not applied to the new one.
  offeredIndex_ = -1;
  std::ifstream in(Property(kCometFile));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == 'C') comets_.push_back(std::move(line));
  }
}

void StandInEngine::OfferCometRecord(long index, const std::string& record) {
  offeredIndex_ = index;
  offeredRecord_ = record;
}

// After an offer for index 4, a notice for comet 5 gets the record; a notice for any other index
// gets its fallback, and the offer is dropped anyway.
std::string StandInEngine::TakeOffered(long index, std::string fallback) {
  // An offer is good for the one notice that follows it.
  const bool offered = offeredIndex_ == index;
  offeredIndex_ = -1;
  return offered ? std::move(offeredRecord_) : std::move(fallback);
}

// A file that cannot be opened counts 0; whole lines are read, so a long line counts once.
int StandInEngine::CountRecords(const std::string& path, char kind) {
  std::ifstream in(path);
  int count = 0;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == kind) ++count;
  return count;
}

}  // namespace devidu
