#pragma once
// The field editor: FieldEditor and its field table.
#include "editor/field_editor.hpp"
