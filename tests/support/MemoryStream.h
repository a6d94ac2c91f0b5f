// An in-memory ByteStream for tests of the HTTP client: Receive hands out
// scripted pieces one per call, then the end (or an error); Send records.
#pragma once

#include <cstring>
#include <deque>
#include <string>

#include "devidu/platform/ByteStream.h"

namespace devidu::test {

class MemoryStream final : public platform::ByteStream {
 public:
  enum class Ending { Close, Error };

  // Each piece is delivered by one Receive (split further when the caller
  // asks for less); after the last piece Receive reports `ending`.
  explicit MemoryStream(std::deque<std::string> pieces, Ending ending = Ending::Close)
      : m_pieces(std::move(pieces)), m_ending(ending) {}

  ssize_t Send(const char* data, std::size_t size) override {
    if (m_closed) return -1;
    m_sent->append(data, size);
    return static_cast<ssize_t>(size);
  }

  ssize_t Receive(char* buffer, std::size_t size) override {
    if (m_closed) return -1;
    if (m_pieces.empty()) return m_ending == Ending::Close ? 0 : -1;
    // The front piece is handed out from an offset, not erased from its
    // front: many small receives of a large piece stay linear.
    const std::string& piece = m_pieces.front();
    const std::size_t n = std::min(size, piece.size() - m_offset);
    std::memcpy(buffer, piece.data() + m_offset, n);
    m_offset += n;
    if (m_offset == piece.size()) {
      m_pieces.pop_front();
      m_offset = 0;
    }
    return static_cast<ssize_t>(n);
  }

  void Close() override { m_closed = true; }

  // Where the sent bytes go (kept by the test when the stream is handed over).
  void RecordSendsInto(std::string* sink) { m_sent = sink; }

 private:
  std::deque<std::string> m_pieces;
  std::size_t m_offset = 0;  // bytes of the front piece already handed out
  Ending m_ending;
  std::string m_ownSent;
  std::string* m_sent = &m_ownSent;
  bool m_closed = false;
};

}  // namespace devidu::test
