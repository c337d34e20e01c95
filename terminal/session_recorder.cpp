// SPDX-License-Identifier: MIT
#include "session_recorder.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include <fieldedit/console/asciicast.hpp>

namespace fieldedit {

SessionRecorder::SessionRecorder(const std::string& path)
    : path_(path), file_(std::fopen(path.c_str(), "we")), start_(std::chrono::steady_clock::now()) {
  if (!file_) throw std::system_error(errno, std::generic_category(), "cannot write the recording " + path);
}

SessionRecorder::~SessionRecorder() {
  Flush();
  if (std::fclose(file_) != 0 && !failed_)
    std::fprintf(stderr, "the recording %s is incomplete: %s\n", path_.c_str(), std::strerror(errno));
}

void SessionRecorder::Start(ScreenSize size, const std::string& term) {
  if (started_) return;
  started_ = true;
  CastHeader header;
  header.width = size.cols;
  header.height = size.rows;
  header.term = term;
  header.timestamp = static_cast<long long>(std::time(nullptr));
  pending_.insert(0, CastHeaderLine(header));
}

// The size at the start is the header's.
void SessionRecorder::Resize(ScreenSize size) {
  if (started_) Event('r', CastResizeData(size));
}

void SessionRecorder::Event(char kind, std::string_view data) {
  const std::chrono::duration<double> since = std::chrono::steady_clock::now() - start_;
  pending_ += CastEventLine(since.count(), kind, data);
}

void SessionRecorder::Flush() {
  if (!started_ || pending_.empty() || failed_) return;
  if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() || std::fflush(file_) != 0) {
    failed_ = true;
    std::fprintf(stderr, "the recording %s is incomplete: %s\n", path_.c_str(), std::strerror(errno));
  }
  pending_.clear();
}

}  // namespace fieldedit
