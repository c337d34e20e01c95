// SPDX-License-Identifier: MIT
#pragma once
// A terminal session written as it happens to an asciicast v2 file: what the
// driver sends, what it reads and each new size of the terminal, timed from
// the start. The file is opened (and so checked) before the terminal is
// touched; events are buffered and the buffer is written out whenever the
// program is about to wait for the user, so a program that then dies keeps
// its recording up to the screen the user saw.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include <fieldedit/console/types.hpp>

namespace fieldedit {

class SessionRecorder {
 public:
  // Throws std::system_error naming the file when it cannot be created.
  explicit SessionRecorder(const std::string& path);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // The header, once the terminal's size is known; events before it wait.
  void Start(ScreenSize size, const std::string& term);
  void Output(std::string_view bytes) { Event('o', bytes); }
  void Input(std::string_view bytes) { Event('i', bytes); }
  void Resize(ScreenSize size);
  // Writes what is buffered; a failure then is told on standard error once,
  // as the recording is no longer whole.
  void Flush();

 private:
  void Event(char kind, std::string_view data);

  std::string path_;
  std::FILE* file_;
  std::chrono::steady_clock::time_point start_;
  std::string pending_;
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace fieldedit
