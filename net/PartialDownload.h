// Where a data item is received, and what lets a later run continue it.
//
// An item that is installed by copying its file over a target is received
// into a hidden partial file beside that target, "<folder>/.<name>.partial",
// on the target's own file system, so the install is a rename. While a
// body is received whole from a server that names a validator (a strong
// ETag, else Last-Modified) and a Content-Length, a resume record
// "<partial>-resume" beside it says what the bytes are: the URL, the
// catalogue's DATE, SIZE and FILE, the validator and the whole length. A
// partial file with a record may be continued by a later request; one
// without a record is only ever started over. Only a transfer that was cut
// (a signal, a kill, the network) leaves a record behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "devidu/catalogue/UpdateObject.h"

namespace devidu::net {

// The installed file an entry's data replaces by a copy or a rename; empty
// for an entry that is not copied (a comet entry is imported, a FILE
// without "DERAVE7" or "CVOQEL12" in capitals or a refused name is never
// installed).
std::string CopiedTargetOf(const CUpdateObject& entry);

// "<folder of target>/.<name of target>.partial".
std::string PartialPathFor(const std::string& target);
// The resume record of a partial file: "<partial>-resume".
std::string ResumeRecordPathFor(const std::string& partial);
// The partial file a record's path (one IsResumeRecordName accepts) names.
std::string PartialPathOfRecord(const std::string& record);
// True for a name PartialPathFor or ResumeRecordPathFor gives.
bool IsPartialName(std::string_view name);
bool IsResumeRecordName(std::string_view name);

struct ResumeRecord {
  std::string Url;        // as first requested (before redirects)
  std::string Date;       // the entry's DATE
  std::uint64_t Size = 0; // the entry's SIZE
  std::string File;       // the entry's FILE (where its installed date is kept)
  std::string Validator;  // the value for If-Range: an ETag as sent, or an HTTP date
  std::uint64_t Length = 0;  // the whole body's length
};

// The record beside `partial`; nothing when there is none or it cannot be
// read whole.
std::optional<ResumeRecord> ReadResumeRecord(const std::string& partial);
// Writes it atomically (not flushed: a record lost with a power cut costs a
// restart, never wrong data). False when it cannot be written.
bool WriteResumeRecord(const std::string& partial, const ResumeRecord& record);
// Removes the record; the partial file can then only be started over.
void ForgetResumeRecord(const std::string& partial);

// The validator to resume with from an answer's ETag and Last-Modified
// values: a strong ETag, else the date; empty when neither can serve (a
// weak ETag cannot be used with If-Range).
std::string ChooseValidator(const std::string& etag, const std::string& lastModified);

// A Content-Range value "bytes FIRST-LAST/LENGTH" whose FIRST is `offset`
// and that runs to the end of a body of `length` bytes.
bool ContentRangeContinues(std::string_view value, std::uint64_t offset, std::uint64_t length);

}  // namespace devidu::net
