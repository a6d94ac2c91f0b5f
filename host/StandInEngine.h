// A small planetarium engine behind the command interface, standing in for
// the host's engine on Linux. It keeps the properties the module uses:
//  - file properties ("ArtificialSatellite.File", "solar.comet.file", ...),
//    by default below the engine's and the application's data folders;
//  - the artificial satellites read from the satellite file (three-line
//    element sets: a name line, then lines starting "1 " and "2 "; the
//    satellite's number is the catalogue number of line 1, columns 3-7).
//    Reading the file (at start and at every assignment of the property)
//    shows every satellite with name and number, as a fresh engine does;
//  - the comets: the records of the comet element file (lines starting
//    with "C"), read when the file is named; "solar.comet.noK.DataUpdate =
//    TRUE" takes comet K's new record and "solar.comet.DataAdd = TRUE"
//    appends one, each the record the element importer offered for it
//    (OfferCometRecord; an added comet nobody offered has an empty record);
//  - switches and any other property assigned to it, as text.
// Property paths compare without regard to case. An unknown query answers
// empty text. Every command and its answer can be logged.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "devidu/Export.h"
#include "devidu/host/CCorCvo.h"

namespace devidu {

class DEVIDU_EXPORT StandInEngine : public CCorCvo {
 public:
  struct Satellite {
    std::string Name;
    std::string Number;
    std::string Visible = "TRUE";
    std::string NameVisible = "TRUE";
    std::string NumberVisible = "TRUE";
  };
  struct LogEntry {
    std::string Command;
    std::string Answer;
  };

  // Properties start at the defaults below the data folders; the satellite
  // and comet files are read if they exist.
  StandInEngine();
  ~StandInEngine() override;

  std::string Doit(const std::string& command) override;
  void OfferCometRecord(long index, const std::string& record) override;

  // Sets a property without logging or side effects (for preparing tests).
  void SetProperty(const std::string& path, const std::string& value);
  std::string Property(const std::string& path) const;

  const std::vector<Satellite>& Satellites() const { return satellites_; }
  std::vector<Satellite>& Satellites() { return satellites_; }
  const std::vector<LogEntry>& Log() const { return log_; }
  int CometCount() const { return static_cast<int>(comets_.size()); }
  // The comet records as the engine knows them, in comet order.
  const std::vector<std::string>& Comets() const { return comets_; }
  // How often a method such as "GDFSystem.Reload()" was called.
  int Calls(const std::string& method) const;

  // Writes every command to `path` (emptied first), one per line, followed by a tab and the
  // answer when the answer is not empty. False when it cannot be opened.
  bool SetLogFile(const std::string& path);

  // Counts the records of an element file (lines starting with C or M).
  static int CountRecords(const std::string& path, char kind);

 private:
  std::string Execute(const std::string& statement);
  std::string Query(const std::string& path);
  void Assign(const std::string& path, const std::string& value);
  void LoadSatellites();
  void LoadComets();
  // The offered record when it is for comet `index`, else `fallback`.
  std::string TakeOffered(long index, std::string fallback);
  // Per-satellite properties "ArtificialSatellite.NoK.<rest>"; null when the
  // path is not one of them.
  std::string* SatelliteSwitch(const std::string& path, std::string* numberOut);

  std::map<std::string, std::string> properties_;  // lower-case path -> value
  std::map<std::string, int> calls_;               // lower-case method -> count
  std::vector<Satellite> satellites_;
  std::vector<LogEntry> log_;
  std::vector<std::string> comets_;
  // The record offered for the next comet notice, and its comet index.
  long offeredIndex_ = -1;
  std::string offeredRecord_;
  std::FILE* logFile_ = nullptr;
};

}  // namespace devidu
