// The host's orbital-element importer: merges comet records into the
// engine's comet element file (the file the engine names for
// "? solar.comet.file").
//
// Element files are text, one record per line. A record is a line whose
// first character is 'C' (comet) or 'M' (minor planet); other lines are
// ignored. A comet record is
//   "C " designation (12 columns, blank-padded) " " elements...
// and is identified by its designation (columns 3 to 14, blanks trimmed).
//
// UpdateElement answers for record `index` of a source file as if the
// records were merged one at a time, in file order: an existing comet with
// that designation is replaced, a new one is appended. The first call for
// a comet record of a source merges all of its records at once and
// replaces the element file in one atomic, durable write, so the import
// costs one pass over the records and one write, and a crash leaves the
// old or the new file, never a half one. Each answer that names a comet
// also offers its record to the engine (CCorCvo::OfferCometRecord) for the
// notice the caller sends next.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "devidu/Export.h"
#include "devidu/host/CCorCvo.h"

namespace devidu {

class DEVIDU_EXPORT CElementImport {
 public:
  CElementImport(int mode, CCorCvo* engine);
  virtual ~CElementImport();
  CElementImport(const CElementImport&) = delete;
  CElementImport& operator=(const CElementImport&) = delete;

  // Result:
  //   below -1   the element file could not be written (GetErrorMessage says
  //              why); it is unchanged, and every later call answers the same;
  //   -1         nothing for the engine to be told (not a comet record, the
  //              same record is already there, or no such record);
  //   0..n-1     the existing comet with that 0-based index was changed;
  //   n or more  a comet was appended (its 0-based index).
  // `status` is set below 0 when the import cannot go on (the source file
  // cannot be read); `parent` is the owner of any window (none is shown).
  virtual long UpdateElement(const std::string& path, long index, long* status, void* parent);

  std::string GetErrorMessage() const { return error_; }

  static std::string Designation(const std::string& record);

 private:
  bool LoadTarget();
  bool LoadSource(const std::string& path);
  // Merges every record of the source into the element file's lines,
  // noting each record's result, and writes the file.
  bool MergeSource();

  CCorCvo* engine_;
  std::string targetPath_;
  bool targetLoaded_ = false;
  std::vector<std::string> targetLines_;
  std::unordered_map<std::string, std::size_t> cometIndex_;  // designation -> comet index
  std::vector<std::size_t> cometOrder_;                      // comet index -> line
  std::string sourcePath_;
  std::vector<std::string> sourceRecords_;
  std::vector<long> results_;  // per source record, once merged
  bool merged_ = false;
  bool writeFailed_ = false;
  std::string error_;
};

}  // namespace devidu
