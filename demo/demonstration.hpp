// SPDX-License-Identifier: MIT
#pragma once
// The demonstration: the instruction screen and eight sample fields handed to
// FieldEditor, then the returned texts and three sample windows over a shaded
// screen. Runs on the active console.
namespace fieldedit {

void RunDemonstration();

}  // namespace fieldedit
