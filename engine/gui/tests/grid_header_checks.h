#pragma once
// What a grid's header shows, checked on the desktop as a user reads it: every shown column's
// caption, measured in the header's font on its lines, against its column's width; the cut ones
// listed (the toolkit draws them left-aligned with an ellipsis and shows them whole as the
// header's tip). Runs on the grid's own thread.

#include <string>
#include <vector>

#include "engine/gui/grid_ctrl.h"

namespace jov::test {

// "caption (needs N, has M)" for each caption the header cuts; empty when every one shows whole.
inline std::vector<std::string> CutHeaderCaptions(CjovBCGPGridCtrl& grid) {
    std::vector<std::string> cut;
    jov::ui::GridView& view = grid.GetView();
    const CGridColumnLayout& layout = grid.GetLayout();
    for (const std::int32_t index : layout.GetGrid()->GetShownColumns()) {
        const CGridColumnInfo* column = layout.GetColumn(index);
        if (!column) continue;
        const int needs = view.GetHeaderWidthFor(column->GetCaption(), grid.m_bDatabaseMode);
        const int has = layout.GetGrid()->GetColumnWidth(index);
        if (needs > has)
            cut.push_back(column->GetCaption().ToUtf8() + " (needs " + std::to_string(needs) + ", has " +
                          std::to_string(has) + ")");
    }
    // The toolkit's own account of what it draws cut.
    for (const CString& caption : view.GetCutCaptions()) cut.push_back(caption.ToUtf8() + " (drawn cut)");
    return cut;
}

inline std::string Listed(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) joined += "\"" + text + "\" ";
    return joined;
}

}  // namespace jov::test
