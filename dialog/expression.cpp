// SPDX-License-Identifier: MIT
#include "expression.hpp"

#include <re2/re2.h>

namespace fieldedit::dialog {
namespace {

RE2::Options QuietOptions() {
  RE2::Options options;
  options.set_log_errors(false);  // the refusal says it, once, in the command's words
  return options;
}

}  // namespace

std::optional<std::string> ExpressionFault(const std::string& expression) {
  const RE2 compiled(expression, QuietOptions());
  if (compiled.ok()) return std::nullopt;
  return compiled.error();
}

bool MatchesWhole(const std::string& expression, const std::string& text) {
  const RE2 compiled(expression, QuietOptions());
  return compiled.ok() && RE2::FullMatch(text, compiled);
}

}  // namespace fieldedit::dialog
