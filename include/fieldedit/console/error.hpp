// SPDX-License-Identifier: MIT
#pragma once
// The error stop: a refused operation throws ConsoleError; the program's entry
// point turns it into the report on screen (see ReportErrorStop).
#include <fieldedit/console/export.hpp>
#include <stdexcept>
#include <string>

FIELDEDIT_API_BEGIN

namespace fieldedit {

enum class ErrorKind {
  IllegalFunctionCall,  // an argument out of range
  SubscriptOutOfRange,  // a table created with upper < lower or too large, or indexed outside its bounds
};

// The message shown for an error kind: "Illegal function call", "Subscript out of range".
const char* ErrorMessage(ErrorKind kind);

class ConsoleError : public std::runtime_error {
 public:
  ConsoleError(ErrorKind kind, std::string where);
  ErrorKind Kind() const { return kind_; }
  // The name of the routine that was running when the operation was refused
  // (the innermost RoutineScope); outside every routine the operation that
  // refused ("Locate", "Spaces", "Table"), or "main program" when unnamed.
  const std::string& Where() const { return where_; }

 private:
  ErrorKind kind_;
  std::string where_;
};

// A form or a window description that cannot be shown, refused before
// anything is drawn. Index() is the field (0-based) the rule is about, -1 for
// the description as a whole; Rule() says what is wrong. what() reads
// "fields[2]: length below 1", or "form: no fields".
class DescriptionError : public std::invalid_argument {
 public:
  DescriptionError(const std::string& subject, int index, std::string rule);
  int Index() const { return index_; }
  const std::string& Rule() const { return rule_; }

 private:
  int index_;
  std::string rule_;
};

// Throws ConsoleError for the routine now running.
[[noreturn]] void Refuse(ErrorKind kind);
// The same for a named operation, which is the place when no routine runs.
[[noreturn]] void Refuse(ErrorKind kind, const char* operation);

// Names the routine that refusals inside its lifetime report as their place.
// Scopes nest; the innermost wins. One thread, as the whole library assumes.
class RoutineScope {
 public:
  explicit RoutineScope(const char* name);
  ~RoutineScope();
  RoutineScope(const RoutineScope&) = delete;
  RoutineScope& operator=(const RoutineScope&) = delete;

 private:
  const char* previous_;
};

}  // namespace fieldedit

FIELDEDIT_API_END
