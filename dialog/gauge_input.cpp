// SPDX-License-Identifier: MIT
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "boxes.hpp"

namespace fieldedit::dialog {
namespace {

// What one descriptor has given and not yet handed out as lines.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  std::optional<std::string> Next() {
    std::string line;
    bool dropping = false;  // past kLongestGaugeLine: read on to the line end, keep nothing
    for (;;) {
      const std::size_t end = buffer_.find('\n', taken_);
      const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
      if (!dropping) line.append(buffer_, taken_, std::min(stop - taken_, kLongestGaugeLine - line.size()));
      dropping = line.size() == kLongestGaugeLine;
      taken_ = end == std::string::npos ? buffer_.size() : end + 1;
      if (end != std::string::npos) return line;
      if (!Fill()) return line.empty() ? std::nullopt : std::optional(line);
    }
  }

 private:
  // Reads more into the buffer; false at the end of the input. A read that
  // fails throws: the gauge must not end as if its input had ended.
  bool Fill() {
    buffer_.resize(kChunk);
    taken_ = 0;
    for (;;) {
      const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
      if (got >= 0) {
        buffer_.resize(static_cast<std::size_t>(got));
        return got > 0;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a descriptor left non-blocking: wait for it
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      throw std::system_error(errno, std::generic_category(), "reading the gauge's input");
    }
  }

  static constexpr std::size_t kChunk = 64 * 1024;
  int fd_;
  std::string buffer_{};
  std::size_t taken_ = 0;
};

}  // namespace

LineSource DescriptorLines(int fd) {
  auto reader = std::make_shared<LineReader>(fd);
  return [reader] { return reader->Next(); };
}

}  // namespace fieldedit::dialog
