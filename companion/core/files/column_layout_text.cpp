#include "companion/core/files/column_layout_text.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Older versions numbered the previous close and the range values in the quote fields' range.
constexpr std::pair<LONG, LONG> kLegacyColumnIds[] = {
    {300, 10000}, {334, 10034}, {335, 10035}, {336, 10036}, {337, 10037}, {338, 10038},
    {339, 10039}, {344, 10044}, {345, 10045}, {346, 10046}, {347, 10047},
};

// The comma-separated entries of a text, empty ones left out.
std::vector<CString> Entries(const CString& text) {
    std::vector<CString> entries;
    int start = 0;
    while (start >= 0) {
        const int comma = text.Find(L',', start);
        const CString entry = comma < 0 ? text.Mid(start) : text.Mid(start, comma - start);
        if (!entry.IsEmpty()) entries.push_back(entry);
        start = comma < 0 ? -1 : comma + 1;
    }
    return entries;
}

LONG LeadingWholeNumber(const wchar_t* text) { return static_cast<LONG>(std::wcstol(text, nullptr, 10)); }

}  // namespace

std::optional<LONG> MapColumnId(LONG id, const ColumnExists& exists) {
    if (exists(id)) return id;
    for (const auto& [legacy, today] : kLegacyColumnIds)
        if (id == legacy && exists(today)) return today;
    return std::nullopt;
}

std::optional<std::vector<LONG>> ReadColumnOrderText(const CString& text, const ColumnExists& exists) {
    if (text.Left(1) != L"X") return std::nullopt;
    std::vector<LONG> columns;
    for (const CString& entry : Entries(text.Mid(1)))
        if (std::optional<LONG> id = MapColumnId(LeadingWholeNumber(entry.GetString()), exists))
            columns.push_back(*id);
    return columns;
}

std::vector<std::pair<LONG, int>> ReadColumnWidthText(const CString& text, const ColumnExists& exists) {
    std::vector<std::pair<LONG, int>> widths;
    for (const CString& entry : Entries(text)) {
        const int semicolon = entry.Find(L';');
        if (semicolon < 0) continue;
        const std::optional<LONG> id = MapColumnId(LeadingWholeNumber(entry.GetString()), exists);
        if (!id) continue;
        const long width = std::wcstol(entry.Mid(semicolon + 1).GetString(), nullptr, 10);
        widths.emplace_back(
            *id, width <= 0 ? kNarrowestColumnWidth
                            : static_cast<int>(std::min<long>(width, std::numeric_limits<int>::max())));
    }
    return widths;
}
