// address-form: a three-field address entry on the terminal. Prints what was
// entered once the terminal is back to normal.
#include <unistd.h>

#include <cstdio>
#include <fieldedit/fieldedit.hpp>

#include "address_form.hpp"

int main() {
  if (!fieldedit::TerminalConsole::AreTerminals(STDIN_FILENO, STDOUT_FILENO)) {
    std::fputs("address-form: standard input and output must be a terminal\n", stderr);
    return 2;
  }
  fieldedit::TerminalOptions options;
  try {
    options = fieldedit::TerminalOptions::FromEnvironment();
  } catch (const fieldedit::UnsupportedTerminal& unsupported) {
    std::fprintf(stderr, "address-form: %s\n", unsupported.what());
    return 2;
  }
  fieldedit::TerminalConsole terminal(STDIN_FILENO, STDOUT_FILENO, options);
  fieldedit::Console console(terminal);
  fieldedit::ConsoleBinding binding(console);
  address_form::Address address;
  try {
    address = address_form::RunAddressForm();
    console.Flush();
  } catch (const fieldedit::ConsoleError& error) {
    return fieldedit::ReportErrorStop(console, error);
  } catch (const fieldedit::TerminalSessionEnded& ended) {
    terminal.Restore();
    std::fprintf(stderr, "address-form: %s\n", ended.what());
    return ended.Status();
  }
  terminal.Restore();
  std::printf("%s\n%s\n%s\n", address.name.c_str(), address.street.c_str(), address.postcode.c_str());
  return 0;
}
