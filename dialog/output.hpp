// SPDX-License-Identifier: MIT
#pragma once
// Writing what a script reads (a box's result, --version, --help) so that it
// either arrives whole or the script can tell it did not.
#include <string>
#include <string_view>

namespace fieldedit::dialog {

// Writes all of the text, retrying after a signal and waiting, without
// spinning, while a descriptor left non-blocking (as ssh leaves them) is
// full. Returns 0, or the errno of the failure that stopped it.
int WriteWhole(int fd, std::string_view text);

// Why a descriptor cannot take a result before anything is asked of the
// user (it is closed, or open for reading only); empty when it can.
std::string UnwritableReason(int fd);

}  // namespace fieldedit::dialog
