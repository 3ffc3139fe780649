#pragma once
// How a column's caption sits in its header cell of one or several lines: its words wrap onto
// the lines, centred while the whole caption fits; a caption that does not fit starts at the
// left and ends with an ellipsis on its last line, so that its beginning always shows (the whole
// caption is then the header's tip). Also the least width at which a caption shows whole. Texts
// are measured by the caller (the grid's font, or an estimate without a display).

#include <functional>
#include <vector>

#include "platform/win/cstring.h"

namespace jov::ui {

using TextMeasure = std::function<int(const CString& text)>;

struct HeaderTextLayout {
    std::vector<CString> lines;  // the lines drawn, top to bottom
    bool cut = false;            // the caption does not show whole
};

// The caption laid out in `width` pixels on at most `lines` lines.
HeaderTextLayout LayOutHeaderText(const CString& caption, int width, int lines, const TextMeasure& measure);

// The least width in which the caption shows whole on at most `lines` lines: its longest line
// once its words are wrapped as evenly as the lines allow.
int HeaderTextWidth(const CString& caption, int lines, const TextMeasure& measure);

// The text cut at its end to fit the width: its longest beginning that fits with the mark after
// it (blanks at the cut dropped), then the mark; the text itself when it fits. With an empty
// mark, what a control that clips its text shows.
CString CutToWidth(const CString& text, int width, const TextMeasure& measure,
                   const CString& mark = L"\u2026");

}  // namespace jov::ui
