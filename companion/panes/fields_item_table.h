#pragma once
// The Fields pane's layout: its eight groups, in the order the list shows them, and in each the
// field ids of its items with the kind of value each holds. The items' names are the catalogue's
// long labels of their ids; the pane adds the per-item settings (choices, date pickers).

#include <span>

#include "platform/win/win_types.h"

namespace jov::companion::panes {

// A text item holds a text for good, a number item a number (dates included).
enum class FieldsItemKind { kNumber, kText };

struct FieldsPaneItemDef {
    LONG fieldId;
    FieldsItemKind kind;
};

struct FieldsPaneGroupDef {
    const wchar_t* name;
    std::span<const FieldsPaneItemDef> items;
};

// The eight groups with their 221 items.
std::span<const FieldsPaneGroupDef> FieldsPaneGroups();

}  // namespace jov::companion::panes
