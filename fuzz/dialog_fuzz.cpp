// SPDX-License-Identifier: MIT
// Random bytes as fieldedit-dialog's command line (arguments apart by NUL, the
// first byte choosing whiptail's or dialog's way): the parser gives a request
// (dialog's chain of them) or an error, never a crash, and what it parsed can
// be checked and shown.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "request.hpp"

using namespace fieldedit::dialog;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Flavour flavour = (data[0] & 1) != 0 ? Flavour::Dialog : Flavour::Whiptail;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> args;
  for (std::size_t start = 0; start <= rest.size();) {
    const std::size_t end = std::min(rest.find('\0', start), rest.size());
    args.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }
  const auto parsed = ParseArguments(args, flavour);
  if (const auto* error = std::get_if<ParseError>(&parsed)) {
    if (error->message.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const Parsed& boxes = std::get<Parsed>(parsed);
  std::vector<const Request*> requests{&boxes.request};
  for (const Request& chained : boxes.chained) requests.push_back(&chained);
  for (const Request* request : requests) {
    for (const std::string& arg : args) ScriptText(arg, *request);
    for (const FieldCheck& check : request->checks)
      for (const std::string& arg : args) RefuseText(check.rules, arg);
  }
  return 0;
}
