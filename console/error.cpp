// SPDX-License-Identifier: MIT
#include <fieldedit/console/error.hpp>

namespace fieldedit {
namespace {
// Builds the library's exceptions and decides which routine a refusal names. Refuse blames the
// innermost open RoutineScope, and the operation passed in only when none is open. Each scope
// saves the previous name and restores it, so scopes must close in reverse order; only the pointer
// is kept, so the name must outlive its scope.
const char* currentRoutine = nullptr;
}

const char* ErrorMessage(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::IllegalFunctionCall: return "Illegal function call";
    case ErrorKind::SubscriptOutOfRange: return "Subscript out of range";
  }
  return "Illegal function call";
}

namespace {
std::string ReportLine(ErrorKind kind, const std::string& where) {
  std::string line = ErrorMessage(kind);
  line.append(" in ").append(where);
  return line;
}
}  // namespace

ConsoleError::ConsoleError(ErrorKind kind, std::string where)
    : std::runtime_error(ReportLine(kind, where)), kind_(kind), where_(std::move(where)) {}

namespace {
// A negative index means the subject is not a list: "key" with -1 gives "key: rule", with 2
// "key[2]: rule".
std::string DescriptionLine(const std::string& subject, int index, const std::string& rule) {
  if (index < 0) return subject + ": " + rule;
  return subject + "[" + std::to_string(index) + "]: " + rule;
}
}  // namespace

DescriptionError::DescriptionError(const std::string& subject, int index, std::string rule)
    : std::invalid_argument(DescriptionLine(subject, index, rule)), index_(index), rule_(std::move(rule)) {}

void Refuse(ErrorKind kind) { Refuse(kind, "main program"); }

void Refuse(ErrorKind kind, const char* operation) { throw ConsoleError(kind, currentRoutine ? currentRoutine : operation); }

RoutineScope::RoutineScope(const char* name) : previous_(currentRoutine) { currentRoutine = name; }
RoutineScope::~RoutineScope() { currentRoutine = previous_; }

}  // namespace fieldedit
