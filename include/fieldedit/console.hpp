#pragma once
// The console: the 80 x 25 screen model and its operations, text and table
// operations, the error stop, the shared colour settings, PC key reports, the
// terminal driver and the in-memory console for headless tests.
#include "console/console.hpp"
#include "console/error.hpp"
#include "console/error_stop.hpp"
#include "console/keys.hpp"
#include "console/memory_console.hpp"
#include "console/settings.hpp"
#include "console/table.hpp"
#include "console/terminal.hpp"
#include "console/text.hpp"
#include "console/types.hpp"
