#include "devidu/net/CHttpSocket.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Text.h"

namespace devidu::net {
namespace {

constexpr std::string_view kContentLength = "Content-Length";
constexpr std::string_view kTransferEncoding = "Transfer-Encoding";
constexpr std::string_view kContentEncoding = "Content-Encoding";
// Headers a resumed or retried download reads.
constexpr std::string_view kKeptHeaders[] = {"ETag", "Last-Modified", "Content-Range",
                                             "Retry-After"};

// A decimal number that fits 64 bits; nothing else.
bool ParseDecimal(std::string_view text, std::uint64_t& value) {
  if (text.empty()) return false;
  std::uint64_t result = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (result > (UINT64_MAX - digit) / 10) return false;
    result = result * 10 + digit;
  }
  value = result;
  return true;
}

}  // namespace

CHttpSocket::CHttpSocket() = default;

CHttpSocket::~CHttpSocket() { Close(); }

void CHttpSocket::Attach(std::unique_ptr<platform::ByteStream> stream) {
  Close();
  m_stream = std::move(stream);
  EmptyBuffer();
  m_inBody = false;
  m_hasLength = false;
  m_contentLength = 0;
  m_streamLeft = 0;
  m_headCut = false;
}

int CHttpSocket::Send(const void* data, int length) {
  if (!m_stream || length < 0) return -1;
  const ssize_t n =
      m_stream->Send(static_cast<const char*>(data), static_cast<std::size_t>(length));
  if (n == length) return length;
  m_headCut = true;
  return -1;
}

int CHttpSocket::Receive(void* buffer, int length) {
  if (!m_stream || length <= 0) return -1;
  const ssize_t n = m_stream->Receive(static_cast<char*>(buffer), static_cast<std::size_t>(length));
  return n < 0 ? -1 : static_cast<int>(n);
}

void CHttpSocket::Close() {
  if (m_stream) {
    m_stream->Close();
    m_stream.reset();
  }
}

bool CHttpSocket::OverLimit() {
  const bool over =
      m_hasLength ? m_contentLength > m_bodyLimit : m_bodyReceived > m_bodyLimit;
  if (over && !m_overLimitTold) {
    m_overLimitTold = true;
    platform::Diagnose(m_hasLength ? "answer: Content-Length " + std::to_string(m_contentLength) +
                                         " is more than the " + std::to_string(m_bodyLimit) +
                                         " bytes this body may have"
                                   : "receive: body longer than " + std::to_string(m_bodyLimit) +
                                         " bytes");
  }
  return over;
}

void CHttpSocket::LimitBody(std::uint64_t limit) { m_bodyLimit = limit; }

int CHttpSocket::Fill(char* buffer, std::size_t size) {
  if (m_inBody && OverLimit()) return -1;
  const bool bounded = m_inBody && m_hasLength;
  if (bounded) {
    // The announced length has arrived: the body is whole, whatever the
    // connection does next (a TLS peer may end it without close_notify).
    if (m_streamLeft == 0) return 0;
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_streamLeft));
  }
  const int n = Receive(buffer, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
  if (bounded) {
    if (n == 0) {  // cut short: never a whole body
      platform::Diagnose("receive: the connection ended " + std::to_string(m_streamLeft) +
                         " bytes before the announced Content-Length " +
                         std::to_string(m_contentLength));
      return -1;
    }
    if (n < 0) {
      platform::Diagnose("receive: the connection failed " + std::to_string(m_streamLeft) +
                         " bytes before the announced Content-Length " +
                         std::to_string(m_contentLength));
    }
    if (n > 0) m_streamLeft -= static_cast<std::uint64_t>(n);
  }
  if (m_inBody && n > 0) {
    m_bodyReceived += static_cast<std::uint64_t>(n);
    // A body without length that keeps coming is cut off at the cap.
    if (OverLimit()) return -1;
  }
  return n;
}

void CHttpSocket::BeginBody() {
  m_inBody = true;
  m_bodyReceived = Buffered();
  if (!m_hasLength) return;
  // Bytes past the announced length that came with the head are not body.
  const std::size_t buffered = Buffered();
  if (buffered >= m_contentLength) {
    m_recvEnd = m_recvStart + static_cast<std::size_t>(m_contentLength);
    m_streamLeft = 0;
    m_bodyReceived = m_contentLength;
  } else {
    m_streamLeft = m_contentLength - buffered;
  }
}

void CHttpSocket::Consume(std::size_t count) {
  m_recvStart += count;
  if (m_recvStart == m_recvEnd) EmptyBuffer();
}

std::string CHttpSocket::TakeLine(std::size_t bytes, int wide) {
  const char* data = m_recvBuffer.data() + m_recvStart;
  if (m_lineCopy != nullptr) m_lineCopy->append(data, bytes);
  std::string line;
  if (wide == kRawLine) {
    line.assign(data, bytes);
  } else if (wide == 0) {
    line = platform::AnsiToUtf8(std::string_view(data, bytes));
  } else {
    std::u16string units(bytes / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                       (static_cast<unsigned char>(data[2 * i + 1]) << 8));
    }
    line = platform::Utf16ToUtf8(units);
  }
  Consume(bytes);
  return line;
}

int CHttpSocket::ReceiveLine(std::string& line, int wide) {
  if (m_inBody && OverLimit()) {
    EmptyBuffer();
    return -1;
  }
  for (;;) {
    // Where the buffered bytes hold a line end, the line is cut out in place.
    const char* data = m_recvBuffer.data() + m_recvStart;
    const std::size_t buffered = Buffered();
    std::size_t lineBytes = 0;
    if (wide == 0 || wide == kRawLine) {
      const void* end = std::memchr(data, '\n', buffered);
      if (end != nullptr)
        lineBytes = static_cast<std::size_t>(static_cast<const char*>(end) - data) + 1;
    } else {
      for (std::size_t unit = 0; unit < buffered / 2; ++unit) {
        if (data[2 * unit] == '\n' && data[2 * unit + 1] == '\0') {
          lineBytes = 2 * unit + 2;
          break;
        }
      }
    }
    if (lineBytes > 0) {
      line = TakeLine(lineBytes, wide);
      return static_cast<int>(lineBytes);
    }

    // A full buffer without a line end goes out whole; the connection goes on.
    if (buffered == kRecvBufferSize) {
      line = TakeLine(buffered, wide);
      return static_cast<int>(buffered);
    }

    // The unread bytes move down only when the free room is at the front:
    // once per refill, not once per line.
    if (m_recvEnd == kRecvBufferSize) {
      std::memmove(m_recvBuffer.data(), data, buffered);
      m_recvStart = 0;
      m_recvEnd = buffered;
    }
    const int received = Fill(m_recvBuffer.data() + m_recvEnd, kRecvBufferSize - m_recvEnd);
    if (received < 0) {
      EmptyBuffer();
      return -1;
    }
    if (received == 0) {
      if (buffered == 0) return 0;
      // The end of the body ends the partial line (UTF-16: an odd last
      // byte is dropped, but still counted as taken).
      line = TakeLine(buffered, wide);
      EmptyBuffer();
      return static_cast<int>(buffered);
    }
    m_recvEnd += static_cast<std::size_t>(received);
  }
}

int CHttpSocket::ReceiveHeader(std::string& location) {
  return ReceiveHeaderImpl(nullptr, nullptr, location);
}

int CHttpSocket::ReceiveHeader(const std::string& headerName, std::string& headerValue,
                               std::string& location) {
  return ReceiveHeaderImpl(&headerName, &headerValue, location);
}

int CHttpSocket::ReceiveHeaderImpl(const std::string* headerName, std::string* headerValue,
                                   std::string& location) {
  m_inBody = false;
  m_hasLength = false;
  m_contentLength = 0;
  m_bodyLimit = UINT64_MAX;
  m_bodyReceived = 0;
  m_overLimitTold = false;
  m_statusCode.clear();
  m_keptHeaders.clear();
  m_headCut = false;
  // A server that never ends its head must not hold the caller forever.
  std::size_t headBytes = 0;
  std::string line;
  const auto nextLine = [&] {
    const int n = ReceiveLine(line, 0);
    if (n <= 0) {
      // The connection failed or ended before the head was whole.
      m_headCut = true;
      return false;
    }
    headBytes += static_cast<std::size_t>(n);
    if (headBytes <= kMaxHeadSize) return true;
    platform::Diagnose("answer: head longer than " + std::to_string(kMaxHeadSize) + " bytes");
    return false;
  };

  if (!nextLine()) return 1;
  if (!line.starts_with("HTTP")) return 1;
  std::size_t pos = line.find(' ');
  if (pos == std::string::npos) return 1;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  const std::string statusCode = line.substr(pos, 3);
  m_statusCode = statusCode;
  platform::Diagnose("answer: " + std::string(platform::TrimRight(line)));

  constexpr std::string_view kLocation = "Location:";
  bool redirect = false;
  // The first Location's value; `location` gets it only with result 2.
  std::string target;
  // Why the head frames its body in a way that is not read ("" if it does not).
  std::string framing;
  for (;;) {
    if (!nextLine()) return 1;
    const std::string_view header = platform::TrimRight(line);
    if (header.empty()) break;
    if (platform::StartsWithNoCase(header, kLocation)) {
      if (!redirect) target = std::string(platform::Trim(header.substr(kLocation.size())));
      redirect = true;
      continue;
    }
    // A redirect's headers past its Location are read for their framing only.
    if (headerName != nullptr && !redirect && platform::StartsWithNoCase(header, *headerName)) {
      std::string_view value = platform::TrimLeft(header.substr(headerName->size()));
      if (value.starts_with(':')) value.remove_prefix(1);
      *headerValue = std::string(platform::Trim(value));
    }
    const std::size_t colon = header.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = platform::TrimRight(header.substr(0, colon));
    const std::string_view value = platform::Trim(header.substr(colon + 1));
    for (const std::string_view kept : kKeptHeaders)
      if (platform::EqualsNoCase(name, kept)) m_keptHeaders.emplace_back(kept, value);
    if (!framing.empty()) continue;
    if (platform::EqualsNoCase(name, kContentLength)) {
      std::uint64_t length = 0;
      if (!ParseDecimal(value, length)) {
        framing = "Content-Length \"" + std::string(value) + "\" is not a decimal number";
      } else if (m_hasLength && length != m_contentLength) {
        framing = "two Content-Length headers, " + std::to_string(m_contentLength) + " and " +
                  std::to_string(length);
      } else {
        m_hasLength = true;
        m_contentLength = length;
      }
    } else if (platform::EqualsNoCase(name, kTransferEncoding)) {
      framing = "Transfer-Encoding \"" + std::string(value) + "\" on an HTTP/1.0 request";
    } else if (platform::EqualsNoCase(name, kContentEncoding) && !value.empty() &&
               !platform::EqualsNoCase(value, "identity")) {
      framing = "Content-Encoding \"" + std::string(value) + "\" was not asked for";
    }
  }
  // Only an answer whose body would be read or skipped needs one framing: a
  // failing status is refused whatever follows it.
  const bool bodyFollows = statusCode == "200" || (m_acceptPartial && statusCode == "206");
  if ((redirect || bodyFollows) && !framing.empty()) {
    platform::Diagnose("answer: broken framing: " + framing);
    m_hasLength = false;
    m_contentLength = 0;
    return 1;
  }
  if (redirect) {
    location = target;
    platform::Diagnose("redirect to " + platform::RedactUrl(location));
    // The body of a redirect is dropped: up to its length when it has one,
    // so a server that keeps the connection open costs no wait.
    std::uint64_t limit = kMaxHeadSize - std::min(headBytes, kMaxHeadSize) + kMaxRedirectBody;
    if (m_hasLength) limit = std::min<std::uint64_t>(limit, m_contentLength);
    SkipResponse(limit);
    return 2;
  }
  if (!bodyFollows) return 3;
  BeginBody();
  return 0;
}

std::string CHttpSocket::HeaderValue(std::string_view name) const {
  std::string value;
  for (const auto& [kept, text] : m_keptHeaders)
    if (platform::EqualsNoCase(kept, name)) value = text;
  return value;
}

int CHttpSocket::ReceiveBody(void* buffer, std::size_t size) {
  if (size == 0) return 0;
  if (m_inBody && OverLimit()) {
    EmptyBuffer();
    return -1;
  }
  const std::size_t buffered = Buffered();
  if (buffered > 0) {
    const std::size_t n = std::min({size, buffered, static_cast<std::size_t>(INT_MAX)});
    std::memcpy(buffer, m_recvBuffer.data() + m_recvStart, n);
    Consume(n);
    return static_cast<int>(n);
  }
  const int n = Fill(static_cast<char*>(buffer), size);
  if (n < 0) EmptyBuffer();
  return n;
}

int CHttpSocket::ReceiveData(std::size_t count, std::vector<std::uint8_t>& data) {
  data.resize(count);
  std::size_t total = 0;
  int result = 0;
  while (total < count) {
    const int n = ReceiveBody(data.data() + total, count - total);
    if (n < 0) {
      result = -1;
      break;
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  data.resize(total);
  return result < 0 ? -1 : static_cast<int>(total);
}

void CHttpSocket::SkipResponse(std::uint64_t limit) {
  std::uint64_t skipped = Buffered();
  EmptyBuffer();
  while (skipped < limit) {
    const auto want = static_cast<int>(std::min<std::uint64_t>(kRecvBufferSize, limit - skipped));
    const int n = Receive(m_recvBuffer.data(), want);
    if (n <= 0) break;
    skipped += static_cast<std::uint64_t>(n);
  }
  EmptyBuffer();
}

}  // namespace devidu::net
