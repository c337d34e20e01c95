// SPDX-License-Identifier: MIT
#pragma once
// The console: the screen model (80 x 25 unless sized otherwise) and its operations, text and table
// operations, the error stop, the shared colour settings, PC key reports and
// the in-memory console for headless tests.
#include <fieldedit/console/console.hpp>
#include <fieldedit/console/cp437.hpp>
#include <fieldedit/console/error.hpp>
#include <fieldedit/console/error_stop.hpp>
#include <fieldedit/console/key.hpp>
#include <fieldedit/console/keys.hpp>
#include <fieldedit/console/memory_console.hpp>
#include <fieldedit/console/placement.hpp>
#include <fieldedit/console/palette.hpp>
#include <fieldedit/console/settings.hpp>
#include <fieldedit/console/table.hpp>
#include <fieldedit/console/text.hpp>
#include <fieldedit/console/types.hpp>
#include <fieldedit/console/wrap.hpp>
