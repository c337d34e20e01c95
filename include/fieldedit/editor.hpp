#pragma once
// The field editor: FieldEditor and its field table.
#include <fieldedit/editor/field_editor.hpp>
