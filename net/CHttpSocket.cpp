#include "net/CHttpSocket.h"

#include <algorithm>
#include <cstring>

#include "platform/Text.h"

namespace devidu::net {
namespace {

constexpr int kBufferSize = static_cast<int>(kRecvBufferSize);

}  // namespace

CHttpSocket::CHttpSocket() : m_recvCount(0) {}

CHttpSocket::~CHttpSocket() { Close(); }

void CHttpSocket::Attach(std::unique_ptr<platform::ByteStream> stream) {
  Close();
  m_stream = std::move(stream);
  m_recvCount = 0;
}

int CHttpSocket::Send(const void* data, int length) {
  if (!m_stream || length < 0) return -1;
  const ssize_t n =
      m_stream->Send(static_cast<const char*>(data), static_cast<std::size_t>(length));
  return n == length ? length : -1;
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

void CHttpSocket::Consume(std::size_t count) {
  const std::size_t rest = static_cast<std::size_t>(m_recvCount) - count;
  std::memmove(m_recvBuffer.data(), m_recvBuffer.data() + count, rest);
  m_recvCount = static_cast<int>(rest);
}

std::string CHttpSocket::TakeLine(std::size_t bytes, int wide) {
  std::string line;
  if (wide == 0) {
    line = platform::AnsiToUtf8(std::string_view(m_recvBuffer.data(), bytes));
  } else {
    std::u16string units(bytes / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(m_recvBuffer[2 * i]) |
                                       (static_cast<unsigned char>(m_recvBuffer[2 * i + 1]) << 8));
    }
    line = platform::Utf16ToUtf8(units);
  }
  Consume(bytes);
  return line;
}

int CHttpSocket::ReceiveLine(std::string& line, int wide) {
  for (;;) {
    // Where the buffered bytes hold a line end, the line is cut out in place.
    std::size_t lineBytes = 0;
    if (wide == 0) {
      const void* end =
          std::memchr(m_recvBuffer.data(), '\n', static_cast<std::size_t>(m_recvCount));
      if (end != nullptr)
        lineBytes =
            static_cast<std::size_t>(static_cast<const char*>(end) - m_recvBuffer.data()) + 1;
    } else {
      for (int unit = 0; unit < m_recvCount / 2; ++unit) {
        if (m_recvBuffer[2 * unit] == '\n' && m_recvBuffer[2 * unit + 1] == '\0') {
          lineBytes = 2 * static_cast<std::size_t>(unit) + 2;
          break;
        }
      }
    }
    if (lineBytes > 0) {
      line = TakeLine(lineBytes, wide);
      return static_cast<int>(lineBytes);
    }

    // A full buffer without a line end goes out whole; the connection goes on.
    if (m_recvCount == kBufferSize) {
      const int count = m_recvCount;
      line = TakeLine(static_cast<std::size_t>(count), wide);
      m_recvCount = 0;
      return count;
    }

    const int received = Receive(m_recvBuffer.data() + m_recvCount, kBufferSize - m_recvCount);
    if (received < 0) {
      m_recvCount = 0;
      return -1;
    }
    if (received == 0) {
      if (m_recvCount == 0) return 0;
      // The end of the connection ends the partial line (UTF-16: an odd last
      // byte is dropped, but still counted as taken).
      const int count = m_recvCount;
      line = TakeLine(static_cast<std::size_t>(count), wide);
      m_recvCount = 0;
      return count;
    }
    m_recvCount += received;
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
  std::string line;
  if (ReceiveLine(line, 0) <= 0) return 1;
  if (!line.starts_with("HTTP")) return 1;
  std::size_t pos = line.find(' ');
  if (pos == std::string::npos) return 1;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  const std::string statusCode = line.substr(pos, 3);

  constexpr std::string_view kLocation = "Location:";
  for (;;) {
    if (ReceiveLine(line, 0) <= 0) return 1;
    const std::string_view header = platform::TrimRight(line);
    if (platform::StartsWithNoCase(header, kLocation)) {
      location = std::string(platform::Trim(header.substr(kLocation.size())));
      SkipResponse();
      return 2;
    }
    if (headerName != nullptr && platform::StartsWithNoCase(header, *headerName)) {
      std::string_view value = platform::TrimLeft(header.substr(headerName->size()));
      if (value.starts_with(':')) value.remove_prefix(1);
      *headerValue = std::string(platform::Trim(value));
    }
    if (header.empty()) break;
  }
  return statusCode == "200" ? 0 : 3;
}

int CHttpSocket::ReceiveData(std::size_t count, std::vector<std::uint8_t>& data) {
  data.clear();
  const auto append = [&](std::size_t bytes) {
    data.insert(data.end(), m_recvBuffer.data(), m_recvBuffer.data() + bytes);
  };
  if (static_cast<std::size_t>(m_recvCount) >= count) {
    append(count);
    Consume(count);
    return static_cast<int>(count);
  }

  std::size_t total = 0;
  std::size_t wanted = count;
  for (;;) {
    const auto buffered = static_cast<std::size_t>(m_recvCount);
    append(buffered);
    total += buffered;
    wanted -= std::min(wanted, buffered);
    m_recvCount = 0;
    const int received = Receive(m_recvBuffer.data(), kBufferSize);
    if (received < 0) return -1;
    if (received == 0) return static_cast<int>(total);
    m_recvCount = received;
    if (static_cast<std::size_t>(m_recvCount) >= wanted) break;
  }
  append(wanted);
  Consume(wanted);
  return static_cast<int>(total + wanted);
}

void CHttpSocket::SkipResponse() {
  std::string line;
  while (ReceiveLine(line, 0) > 0) {
  }
}

}  // namespace devidu::net
