#include "platform/ui/name_column_width.h"

#include <algorithm>
#include <map>

namespace jov::ui {

namespace {

// The width at which the two names, clipped alike now, show different texts: the longer one's
// beginning up to the first visible character past what they share.
int WidthTellingApart(const CString& a, const CString& b, const TextMeasure& measure) {
    int shared = 0;
    while (shared < a.GetLength() && shared < b.GetLength() && a[shared] == b[shared]) ++shared;
    const CString& longer = a.GetLength() > b.GetLength() ? a : b;
    int end = shared;
    // Blanks at a cut do not show: the first character that does.
    while (end < longer.GetLength() && longer[end] == L' ') ++end;
    return measure(longer.Left(std::min(end + 1, longer.GetLength())));
}

}  // namespace

int NameColumnWidth(const std::vector<CString>& names, const NameColumnRoom& room,
                    const TextMeasure& measure) {
    int widest = 0;
    for (const CString& name : names) widest = std::max(widest, measure(name));
    const int whole = room.offset + widest;
    const int roomForNames = std::max(0, room.listWidth - room.leastValue);
    if (whole <= roomForNames) return whole;
    // Names that show the same text in the room they have, grouped by that text.
    std::map<CString, std::vector<const CString*>> shown;
    for (const CString& name : names)
        shown[CutToWidth(name, roomForNames - room.offset, measure, CString())].push_back(&name);
    int apart = roomForNames;
    for (const auto& [text, alike] : shown)
        for (size_t i = 0; i < alike.size(); ++i)
            for (size_t j = i + 1; j < alike.size(); ++j)
                if (*alike[i] != *alike[j])
                    apart = std::max(apart, room.offset + WidthTellingApart(*alike[i], *alike[j], measure));
    return std::min(apart, std::max(roomForNames, room.listWidth - room.hardestValue));
}

}  // namespace jov::ui
