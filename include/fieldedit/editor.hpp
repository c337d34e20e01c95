// SPDX-License-Identifier: MIT
#pragma once
// The field editor: forms as values (RunForm), and FieldEditor with its field table.
#include <fieldedit/editor/field_editor.hpp>
#include <fieldedit/editor/form.hpp>
#include <fieldedit/editor/form_testing.hpp>
