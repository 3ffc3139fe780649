#pragma once
// The popup menus that this process's toolkit shows now, read off GTK's own widgets on the
// toolkit's thread: each item's label as drawn (its text, whether its font is bold) and its
// submenu, shown or not. A test sees what the toolkit was told to draw, not what a model says.
// The calls are looked up in the GTK library the toolkit has loaded.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace jov::test {

struct ToolkitMenuItem {
    std::string text;   // the label's text without its mnemonic mark; empty for a separator
    bool bold = false;  // drawn in a bold (or heavier) weight over the whole label
    bool enabled = true;
    bool picture = false;  // drawn with a picture beside its label
    std::vector<ToolkitMenuItem> submenu;
};
using ToolkitMenu = std::vector<ToolkitMenuItem>;

// The top level of every menu shown (a submenu shown beside its parent counts as a menu of its
// own), in the toolkit's order; nullopt when the toolkit's thread does not answer within the
// limit or GTK is not loaded.
std::optional<std::vector<ToolkitMenu>> ShownToolkitMenus(std::chrono::milliseconds limit);

// The item with the text in the menu; null when there is none.
const ToolkitMenuItem* FindMenuItem(const ToolkitMenu& menu, const std::string& text);

}  // namespace jov::test
