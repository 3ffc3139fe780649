#pragma once
// Typing into jovCompanion's portfolio grid as a user does, on a desktop of the test's own: a
// position typed into the entry row (its symbol, then its quantity on the same row), each cell's
// text typed and ended with Return.

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/desktop/virtual_desktop.h"

namespace jov::test::companion {

// The first row of the grid in the program's frame, from its corner: below the menu bar,
// toolbar, tabs and column headers.
struct CompanionGridPlaces {
    static constexpr int kRowHeaderX = 15;
    static constexpr int kFirstRowY = 116;
    static constexpr int kSymbolX = 70;
    static constexpr int kRowHeight = 25;
};

// Types a cell's text (its first character opens the cell's editor) and, a moment later, as a
// hand does, ends the edit with Return.
inline bool TypeIntoCompanionCell(VirtualDesktop& desktop, const std::string& text) {
    using namespace std::chrono_literals;
    // The rest goes into the editor once it shows (a slow start, under the sanitizers, would
    // otherwise split the text).
    if (text.empty() || !desktop.TypeText(text.substr(0, 1))) return false;
    std::this_thread::sleep_for(700ms);
    if (text.size() > 1 && !desktop.TypeText(text.substr(1))) return false;
    std::this_thread::sleep_for(300ms);
    desktop.PressChord({"Return"});
    return true;
}

// Types a position into the entry row of the frame's grid: the symbol (the default source),
// then, back on its row, its quantity six cells to the right.
inline bool TypeCompanionPosition(VirtualDesktop& desktop, unsigned long frame, const std::string& symbol,
                                  const std::string& quantity) {
    using namespace std::chrono_literals;
    int rect[4] = {};
    if (!desktop.WindowRect(frame, rect)) return false;
    desktop.ClickAt(rect[0] + CompanionGridPlaces::kSymbolX, rect[1] + CompanionGridPlaces::kFirstRowY, 1);
    // The window manager gives the clicked window the keyboard after the click: a hand's pause
    // before typing.
    std::this_thread::sleep_for(300ms);
    if (!TypeIntoCompanionCell(desktop, symbol)) return false;
    // Return goes on editing in the new entry row below: Escape leaves that edit.
    std::this_thread::sleep_for(500ms);
    desktop.PressChord({"Escape"});
    std::this_thread::sleep_for(200ms);
    for (const char* key : {"Up", "Home", "Right", "Right", "Right", "Right", "Right", "Right"}) {
        desktop.PressChord({key});
        std::this_thread::sleep_for(100ms);
    }
    return TypeIntoCompanionCell(desktop, quantity);
}

}  // namespace jov::test::companion
