#include "engine/gui/floating_placement.h"

#include <cwchar>

CFloatingPlacement CFloatingPlacement::FromText(const CString& text, const RECT& fallback) {
    CFloatingPlacement placement;
    placement.rect = fallback;
    if (text.IsEmpty()) return placement;
    int values[7] = {};
    int parsed = std::swscanf(text.GetString(), L"%d,%d,%d,%d,%d,%d,%d", &values[0], &values[1], &values[2],
                              &values[3], &values[4], &values[5], &values[6]);
    if (parsed < 7) {
        placement.rect = {100, 100, 200, 200};
        placement.pinned = 1;
        return placement;
    }
    placement.rect = {values[0], values[1], values[2], values[3]};
    placement.pinned = values[4];
    placement.visible = values[5];
    placement.reserved = values[6];
    return placement;
}

CString CFloatingPlacement::ToText() const {
    CString text;
    text.Format(L"%d,%d,%d,%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom, pinned ? 1 : 0,
                visible ? 1 : 0, 0);
    return text;
}
