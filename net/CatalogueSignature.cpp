/*
 * Checks a catalogue's bytes against a minisign signature and records the serial the signature
 * vouches for. AuthenticateCatalogue reads the policy and the trusted keys, takes the signature
 * either over HTTP (with feedback that keeps messages to itself) or from a file beside a local
 * catalogue, parses and verifies it, and only then reads the serial= and expires= words of its
 * trusted comment. A serial below the one recorded under the catalogue's name is refused, a higher
 * one is written back, and expiry is measured against the caller's `now`. Every refusal goes
 * through one lambda that sets the verdict and cause, logs it, and shows a message unless an
 * interruption is pending.
 */
#include "devidu/net/CatalogueSignature.h"

#include <cstdlib>

#include "devidu/catalogue/SettingNames.h"
#include "devidu/host/CRegistry.h"
#include "devidu/net/CHttpSocket.h"
#include "devidu/net/HttpExchange.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Interruption.h"
#include "devidu/platform/Minisign.h"
#include "devidu/platform/Text.h"

namespace devidu::net {
namespace {

// The signature sits beside the catalogue: "…/cat.ini" is checked with "…/cat.ini.minisig".
constexpr std::string_view kSignatureSuffix = ".minisig";
// serial=N holds at most this many digits (below 2^64).
constexpr std::size_t kMaxSerialDigits = 19;

// Feedback for the signature's request: what the exchange would show goes
// into the cause instead, since the user is told once, by the refusal.
class QuietFeedback : public ui::UserFeedback {
 public:
  // `outer` is held by reference and must outlive this object.
  explicit QuietFeedback(ui::UserFeedback& outer) : outer_(outer) {}
  // Keeps the last message id instead of showing it, so the cause can name it; every dialog
  // answers Ok.
  ui::Answer ShowMessage(int stringId, ui::Icon, ui::Buttons,
                         const std::vector<std::string>& = {}) override {
    message = stringId;
    return ui::Answer::Ok;
  }
  ui::Answer ShowText(const std::string&, ui::Icon, ui::Buttons) override { return ui::Answer::Ok; }
  void SetStatus(int) override {}
  void EnableProgress(bool) override {}
  void SetProgressRange(int, int) override {}
  void SetProgress(int) override {}
  // Pumping still reaches the real feedback, so the window stays responsive while the signature is
  // fetched.
  void Pump() override { outer_.Pump(); }
  // Zero means the exchange showed nothing; the cause then carries no message number.
  int message = 0;

 private:
  ui::UserFeedback& outer_;
};

// The signature file's text, or nothing with `cause` set.
std::optional<std::string> FetchSignature(const ConnectionSettings& connection,
                                          const std::string& url, ui::UserFeedback& feedback,
                                          std::string& cause) {
  QuietFeedback quiet(feedback);
  CHttpSocket socket;
  // The exchange works on a copy, so the cause below names the URL that was asked for.
  std::string target = url;
  if (OpenHttpAnswer(socket, connection, target, quiet,
                     {res::kMsgBadAnswer, ConnectFailure::Quiet, {}, false}) != 1) {
    cause = "signature " + platform::RedactUrl(url) + ": not fetched" +
            (quiet.message != 0 ? platform::Format(" (message %d)", quiet.message) : "");
    return std::nullopt;
  }
  std::string body;
  char block[4096];
  for (;;) {
    const int received = socket.ReceiveBody(block, sizeof block);
    if (received == 0) break;
    // An interruption between blocks ends the fetch as a receive error.
    if (received < 0 || platform::InterruptionRequested()) {
      cause = "signature " + platform::RedactUrl(url) + ": receive error";
      return std::nullopt;
    }
    body.append(block, static_cast<std::size_t>(received));
    // The cap is checked after each append, so a body that passes it is refused even if it would
    // have ended in the next block.
    if (body.size() > kMaxSignatureBody) {
      cause = platform::Format("signature %s: longer than %zu bytes",
                               platform::RedactUrl(url).c_str(), kMaxSignatureBody);
      return std::nullopt;
    }
  }
  socket.Close();
  return body;
}

std::optional<std::string> ReadSignatureFile(const std::string& path, std::string& cause) {
  std::optional<std::string> text;
  // A file that exists but cannot be read is reported as not found too.
  if (platform::FileExists(path)) text = platform::ReadFileBytes(path);
  if (!text) {
    platform::DiagnosePath("signature", path);
    cause = "signature " + path + ": not found";
    return std::nullopt;
  }
  // A local signature has the same cap as a fetched one.
  if (text->size() > kMaxSignatureBody) {
    cause =
        platform::Format("signature %s: longer than %zu bytes", path.c_str(), kMaxSignatureBody);
    return std::nullopt;
  }
  return text;
}

// The name a catalogue's serial is recorded under.
std::string RecordName(const CatalogueOrigin& origin) {
  // A fetched catalogue is recorded under its redacted URL.
  if (origin.Connection != nullptr) return platform::RedactUrl(origin.Location);
  // One file reached by two paths is one catalogue.
  if (char* real = ::realpath(origin.Location.c_str(), nullptr)) {
    std::string path(real);
    // realpath allocates its result, which is freed once copied.
    std::free(real);
    return path;
  }
  // When realpath fails, for example for a file no longer there, the path is only normalized.
  return platform::NormalizePath(origin.Location);
}

std::optional<std::uint64_t> ParseSerial(std::string_view text) {
  // Nineteen digits always fit: 9,999,999,999,999,999,999 is below 2^64, so no overflow check is
  // needed. Leading zeros are accepted: "007" gives 7.
  if (text.empty() || text.size() > kMaxSerialDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// Fixed-width decimal field of `text` at `at`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  // Digits("12ab", 0, 2) gives 12; Digits("12ab", 2, 2) and any field past the end give -1.
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A year divisible by 4 is a leap year unless it is divisible by 100 and not by 400.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

SignaturePolicy ReadSignaturePolicy() {
  // A missing setting reads as "auto".
  const std::string value(
      platform::Trim(CRegistry::ReadText(names::kNetwork, kSignatureSetting, "auto")));
  if (value.empty() || platform::EqualsNoCase(value, "auto")) return SignaturePolicy::Auto;
  if (platform::EqualsNoCase(value, "off")) return SignaturePolicy::Off;
  // An unknown value falls to the strictest policy, with a note in the diagnostics.
  if (!platform::EqualsNoCase(value, "required"))
    platform::Diagnose("Network/Signature=" + value + " is not auto, required or off: required");
  return SignaturePolicy::Required;
}

const char* SignaturePolicyName(SignaturePolicy policy) {
  switch (policy) {
    case SignaturePolicy::Auto:
      return "auto";
    case SignaturePolicy::Required:
      return "required";
    case SignaturePolicy::Off:
      break;
  }
  return "off";
}

std::vector<platform::TrustedKeyFile> FindTrustedKeys() {
  return platform::LoadTrustedKeys(platform::TrustedKeyFolders(kTrustedKeysFolder));
}

// Under Auto a signature is demanded only once at least one trusted key file has loaded.
bool SignatureRequired(SignaturePolicy policy, const std::vector<platform::TrustedKeyFile>& keys) {
  switch (policy) {
    case SignaturePolicy::Auto:
      return !keys.empty();
    case SignaturePolicy::Required:
      return true;
    case SignaturePolicy::Off:
      break;
  }
  return false;
}

std::optional<std::time_t> ExpiryLimit(std::string_view value) {
  // Two forms are accepted, both in UTC: 10 characters "YYYY-MM-DD", or 20 characters
  // "YYYY-MM-DDTHH:MM:SSZ".
  const bool dayOnly = value.size() == 10;
  if (!dayOnly && (value.size() != 20 || value[10] != 'T' || value[13] != ':' || value[16] != ':' ||
                   value[19] != 'Z'))
    return std::nullopt;
  if (value[4] != '-' || value[7] != '-') return std::nullopt;
  const int year = Digits(value, 0, 4);
  const int month = Digits(value, 5, 2);
  const int day = Digits(value, 8, 2);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A field that is not all digits gives -1 and fails here.
  if (year < 1970 || month < 1 || month > 12 || day < 1) return std::nullopt;
  // February gets a 29th day only in a leap year; other months take their day count from kDays.
  if (day > kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0)) return std::nullopt;
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  // A date alone yields that day's midnight plus 86,399 seconds.
  if (dayOnly) {
    // Good through that day: the limit is the last second before the next.
    return ::timegm(&time) + 24 * 60 * 60 - 1;
  }
  time.tm_hour = Digits(value, 11, 2);
  time.tm_min = Digits(value, 14, 2);
  time.tm_sec = Digits(value, 17, 2);
  // A second of 60 is let through for a leap second; timegm carries it into the next minute.
  if (time.tm_hour < 0 || time.tm_hour > 23 || time.tm_min < 0 || time.tm_min > 59 ||
      time.tm_sec < 0 || time.tm_sec > 60)
    return std::nullopt;
  return ::timegm(&time);
}

CatalogueTrust AuthenticateCatalogue(std::string_view catalogue, const CatalogueOrigin& origin,
                                     ui::UserFeedback& feedback, std::time_t now) {
  CatalogueTrust trust;
  const SignaturePolicy policy = ReadSignaturePolicy();
  if (policy == SignaturePolicy::Off) {
    platform::Diagnose("signature: not checked (Network/Signature=off)");
    trust.Verdict = CatalogueTrust::State::Off;
    return trust;
  }
  const std::vector<platform::TrustedKeyFile> keys = FindTrustedKeys();
  // Without a signature requirement the trust keeps its default verdict.
  if (!SignatureRequired(policy, keys)) return trust;

  // Fills in the verdict and cause and logs the cause; the message is recorded and shown only when
  // no interruption is pending.
  const auto refuse = [&](int message, std::string cause) {
    trust.Verdict = CatalogueTrust::State::Refused;
    trust.Cause = std::move(cause);
    platform::Diagnose(trust.Cause);
    // An interrupted run is told once, by its caller.
    if (platform::InterruptionRequested()) return trust;
    trust.Message = message;
    feedback.ShowMessage(message, ui::Icon::Exclamation, ui::Buttons::Ok);
    return trust;
  };

  const std::string where = origin.Location + std::string(kSignatureSuffix);
  std::string cause;
  const std::optional<std::string> text =
      origin.Connection != nullptr ? FetchSignature(*origin.Connection, where, feedback, cause)
                                   : ReadSignatureFile(where, cause);
  // A signature that could not be fetched or read has its own message, apart from a bad one.
  if (!text) return refuse(res::kMsgSignatureMissing, cause);
  const std::optional<platform::MinisignSignature> signature =
      platform::ParseMinisignSignature(*text);
  if (!signature) return refuse(res::kMsgSignatureInvalid, "signature: not a minisign signature");
  trust.KeyId = platform::FormatMinisignKeyId(signature->KeyId);
  trust.TrustedComment = signature->TrustedComment;

  const platform::TrustedKeyFile* signer = nullptr;
  // Entries whose key failed to load are skipped; if several keys share the id, the last one wins.
  for (const platform::TrustedKeyFile& key : keys)
    if (key.Key && key.Key->KeyId == signature->KeyId) signer = &key;
  if (signer == nullptr)
    return refuse(res::kMsgSignatureInvalid, "signature: key " + trust.KeyId + " is not trusted");
  switch (platform::VerifyMinisign(catalogue, *signature, *signer->Key)) {
    case platform::MinisignCheck::Valid:
      break;
    case platform::MinisignCheck::OtherKey:
    case platform::MinisignCheck::BadSignature:
      return refuse(res::kMsgSignatureInvalid,
                    "signature: the catalogue does not match the signature by key " + trust.KeyId);
    case platform::MinisignCheck::BadTrustedComment:
      return refuse(res::kMsgSignatureInvalid,
                    "signature: the trusted comment is not signed by key " + trust.KeyId);
  }
  trust.KeyFile = signer->File;

  // Only now is the comment trusted; its words are read from here on.
  std::string_view rest = signature->TrustedComment;
  std::optional<std::string_view> serialText;
  std::optional<std::string_view> expiresText;
  // Words are split on spaces and tabs: "serial=12 expires=X" gives serialText "12" and
  // expiresText "X".
  while (!rest.empty()) {
    rest = platform::TrimLeft(rest);
    const std::size_t end = rest.find_first_of(" \t");
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // The first of each wins.
    if (word.starts_with("serial=") && !serialText) serialText = word.substr(7);
    if (word.starts_with("expires=") && !expiresText) expiresText = word.substr(8);
  }

  const std::string recordName = RecordName(origin);
  std::string recorded;
  // An unreadable recorded value leaves no recorded serial, so any serial then passes the order
  // check.
  if (CRegistry::Read(kSerialSection, recordName, "", recorded) == 1)
    trust.RecordedSerial = ParseSerial(recorded);
  const std::string recordedText =
      trust.RecordedSerial ? std::to_string(*trust.RecordedSerial) : std::string("none");
  if (serialText) {
    trust.Serial = ParseSerial(*serialText);
    if (!trust.Serial)
      return refuse(res::kMsgSignatureInvalid,
                    "signature: serial=" + std::string(*serialText) + " is not a decimal number");
    // An equal serial passes, so the same catalogue can be downloaded again.
    if (trust.RecordedSerial && *trust.Serial < *trust.RecordedSerial)
      return refuse(res::kMsgCatalogueOlder,
                    platform::Format("signature: serial %llu is lower than the recorded %llu "
                                     "for %s (key %s)",
                                     static_cast<unsigned long long>(*trust.Serial),
                                     static_cast<unsigned long long>(*trust.RecordedSerial),
                                     recordName.c_str(), trust.KeyId.c_str()));
  }
  if (expiresText) {
    trust.Expires = std::string(*expiresText);
    const std::optional<std::time_t> limit = ExpiryLimit(*expiresText);
    if (!limit)
      return refuse(res::kMsgCatalogueExpired,
                    "signature: expires=" + trust.Expires + " is not a date");
    // `now` equal to the limit still passes.
    if (now > *limit)
      return refuse(res::kMsgCatalogueExpired,
                    "signature: expired " + trust.Expires + " (key " + trust.KeyId + ")");
  }

  trust.Verdict = CatalogueTrust::State::Verified;
  // The record only ever rises: an equal serial or a catalogue without one leaves it as it is.
  if (trust.Serial && (!trust.RecordedSerial || *trust.Serial > *trust.RecordedSerial))
    CRegistry::Write(kSerialSection, recordName, std::to_string(*trust.Serial));
  platform::Diagnose("signature: verified, key " + trust.KeyId + " (" + trust.KeyFile +
                     "), serial " + (trust.Serial ? std::to_string(*trust.Serial) : "none") +
                     ", recorded " + recordedText + ", expires " +
                     (trust.Expires.empty() ? "never" : trust.Expires));
  return trust;
}

}  // namespace devidu::net
