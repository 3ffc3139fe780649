#include "engine/gui/localviews/grid_day_list.h"

#include <algorithm>
#include <array>

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/fx.h"
#include "common/settings/source_list.h"
#include "engine/quotes/day_quote.h"
#include "engine/settings/global_options.h"
#include "platform/win/single_lock.h"

namespace {

constexpr std::int32_t kUseAlternateFont = 69;
// Every cell is filled from the record, none by a query.
constexpr std::int32_t kDisplayOnly = -999;
constexpr std::int32_t kNarrowWidth = 80;
constexpr std::int32_t kWideWidth = 140;
constexpr std::int32_t kHeaderLines = 2;

// The quote fields in layout order.
constexpr std::array<std::int32_t, CGridDayList::kColumnCount> kColumnIds = {
    1000, 112, 113, 100, 107, 108, 121, 123, 122, 106, 103, 104, 105, 109, 101, 115, 102, 114, 110, 111, 124,
    116, 118, 117, 228, 120, 126, 129, 128, 131, 134, 130, 135,
    // After Last Update.
    138, 140, 148, 149, 144, 146, 147, 155, 150, 151, 152, 158, 159, 160, 161, 164, 165, 162, 163, 166, 167,
    168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 185, 186, 178, 179, 180, 181, 182, 183, 184, 145, 139,
    141, 142, 143, 153, 154, 156, 157, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 204, 205, 206,
    207, 208, 209, 210, 211, 213,
    // After 1Y Target Price.
    214, 215, 216, 218, 217, 223, 224, 225, 338, 339, 340, 341, 226, 227, 229, 230, 231, 232, 233, 234, 305,
    306, 307, 308, 309, 313, 314, 315, 342, 343, 237, 238, 239, 240, 241, 242, 269, 243, 244, 245, 246, 247,
    248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 268,
    270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290,
    291, 292, 293, 294, 295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 310, 311, 312, 344, 345, 346, 347,
    348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 363, 364, 365, 366, 367, 368,
    369, 370, 377};

// The columns shown before the user chooses: the quote, the day's range and volume, the ratios
// and the update time. The others start hidden in the field chooser.
constexpr std::array<std::int32_t, CGridDayList::kShownColumnCount> kShownIds = {
    1000, 112, 113, 100, 107, 108, 121, 123, 122, 106, 103, 104, 105, 109, 101, 115, 102,
    114,  110, 111, 124, 116, 118, 117, 120, 126, 129, 128, 131, 134, 130, 135, 213};

// Name, Trade Time and Last Update hold long texts.
constexpr std::array<std::int32_t, 3> kWideIds = {112, 106, 135};

template <std::size_t N>
bool Holds(const std::array<std::int32_t, N>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A field of value kind 0 is a text; a column without a catalogue entry shows a text too.
bool IsTextColumn(const CGridColumnInfo& column) { return !column.m_pFx || column.m_pFx->valueKind == 0; }

}  // namespace

CGridDayList::CGridDayList(const CFieldCatalog* catalog, QuoteSetFinder findQuoteSet, Openers openers)
    : m_findQuoteSet(std::move(findQuoteSet)), m_openers(std::move(openers)), m_pCatalog(catalog) {
    m_bExtendedHeader = true;
    CGridColumnLayout& layout = GetLayout();
    layout.SetCatalog(catalog);
    for (const std::int32_t id : kColumnIds) {
        const std::int32_t index =
            layout.AddFieldColumn(id, kDisplayOnly, Holds(kWideIds, id) ? kWideWidth : kNarrowWidth);
        layout.GetColumn(index)->m_bHidden = !Holds(kShownIds, id);
    }
    m_nSymbolColumn = layout.FindColumnIndex(kSymbolFieldId);
    // Symbol can be neither hidden, nor moved, nor dropped into the field chooser.
    layout.GetColumn(m_nSymbolColumn)->m_bFixed = true;
    m_bCtrlEnterEnabled = true;
    m_bCtrlIEnabled = true;
    m_bContextMenuEnabled = true;
}

void CGridDayList::InitGrid() {
    m_bContextMenuEnabled = true;
    const CGlobalOptions* options = GetGlobalOptions();
    m_bLargerFont = options && options->GetLongOption(kUseAlternateFont) == 1;
    GetColumnsInfo().SetHeaderLineCount(kHeaderLines);
    SetupGrid();
}

void CGridDayList::BuildContextMenu() {
    AppendContextMenuItem(kCopy, L"Copy");
    AppendContextMenuItem(kCopyWithHeaders, L"Copy (with headers)");
}

bool CGridDayList::SelectedSymbol(CString& symbol) {
    const std::vector<GridRange>& selection = GetSelection();
    if (selection.empty()) return false;
    const std::int32_t row = selection.back().top;
    if (row < 0 || row >= GetVirtualRowCount()) return false;
    symbol = GetCellText(row, m_nSymbolColumn).text;
    return true;
}

void CGridDayList::OpenDetailView() {
    CString symbol;
    if (SelectedSymbol(symbol) && m_openers.dayView) m_openers.dayView(symbol, m_strSourceName);
}

void CGridDayList::OpenIntradayView() {
    CString symbol;
    if (SelectedSymbol(symbol) && m_openers.intradayView) m_openers.intradayView(symbol, m_strSourceName);
}

void CGridDayList::FillVirtualRow(GridRow& row, std::int32_t index) {
    if (index < 0 || index >= m_nRows) return;
    const auto columns = static_cast<std::size_t>(GetLayout().GetColumnCount());
    const auto first =
        m_values.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(index) * columns);
    for (std::size_t column = 0; column < columns && column < row.items.size(); ++column)
        row.items[column].m_value = *(first + static_cast<std::ptrdiff_t>(column));
}

void CGridDayList::FillFromQuoteSet(const CSourceList& realtimeSources) {
    const int sourceId = realtimeSources.GetSourceId(m_strSourceName);
    CDayQuote* set = sourceId < 0 || !m_findQuoteSet ? nullptr : m_findQuoteSet(sourceId);
    ClearSelection();
    m_values.clear();
    m_nRows = 0;
    if (set) {
        const CGridColumnLayout& layout = GetLayout();
        const std::int32_t columns = layout.GetColumnCount();
        CSingleLock guard(&set->GetLock(), TRUE);
        const std::vector<CQuote2*>& records = set->GetOrderedRecords();
        m_values.reserve(records.size() * static_cast<std::size_t>(columns));
        for (CQuote2* record : records) {
            record->SetCatalog(m_pCatalog);
            for (std::int32_t index = 0; index < columns; ++index) {
                const CGridColumnInfo& column = *layout.GetColumn(index);
                const std::int32_t id = column.m_nId;
                if (!IsTextColumn(column))
                    m_values.emplace_back(record->GetValue(id));
                else if (id == kSymbolFieldId)
                    m_values.emplace_back(record->GetSymbol());
                else if (record->HasTextField(id))
                    m_values.emplace_back(record->GetText(id));
                else
                    m_values.emplace_back(CString());
            }
        }
        m_nRows = static_cast<std::int32_t>(records.size());
    }
    AfterQuery(m_nRows);
}
