#include "common/grid/grid_column_layout.h"

#include <cwchar>
#include <string>

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/fx.h"
#include "platform/win/app.h"

namespace {

// Ids of columns that older versions stored under other numbers.
std::int32_t LegacyReplacement(std::int32_t id) {
    if (id == 300) return 10000;
    if ((id >= 334 && id <= 339) || (id >= 344 && id <= 347)) return id - 300 + 10000;
    return -1;  // 340-343 and everything else: no column
}

std::vector<CString> SplitAtCommas(const CString& text) {
    std::vector<CString> pieces;
    const std::wstring& s = text.str();
    size_t start = 0;
    while (start <= s.size()) {
        const size_t comma = s.find(L',', start);
        const size_t end = comma == std::wstring::npos ? s.size() : comma;
        pieces.emplace_back(s.substr(start, end - start));
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    return pieces;
}

bool ReadId(const CString& piece, std::int32_t& id) {
    wchar_t* end = nullptr;
    const long value = std::wcstol(piece.GetString(), &end, 10);
    if (end == piece.GetString()) return false;
    id = static_cast<std::int32_t>(value);
    return true;
}

CString SectionOf(const CString& layoutKey) { return CString(L"Grids\\") + layoutKey; }

}  // namespace

CString EncodeProfileHex(const CString& text) {
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring hex;
    for (const unsigned char byte : text.ToUtf8()) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return CString(std::move(hex));
}

CString DecodeProfileHex(const CString& hex) {
    std::string bytes;
    int high = -1;
    for (const wchar_t c : hex.str()) {
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else if (c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    return CString(bytes);
}

CGridColumnInfo& CGridColumnLayout::NewColumn(std::int32_t id, std::int32_t cursorField, std::int32_t width) {
    auto column = std::make_unique<CGridColumnInfo>();
    column->m_nId = id;
    column->m_nWidth = width;
    column->m_nIndex = GetColumnCount();
    column->m_bCustomDraw = m_bCustomDraw;
    column->m_filter.gridColumn = column->m_nIndex;
    column->m_filter.columnIndex = cursorField;
    column->m_filter.textMode = CGridColumnFilterInfo::kContains;
    column->m_filter.numberMode = CGridColumnFilterInfo::kGreater;
    CGridColumnInfo& added = *column;
    m_byId[id] = column.get();
    m_columns.push_back(std::move(column));
    return added;
}

std::int32_t CGridColumnLayout::AddColumn(const CString& caption, std::int32_t format, std::int32_t decimals,
                                          std::int32_t width, std::int32_t id, std::int32_t cursorField) {
    CGridColumnInfo& column = NewColumn(id, cursorField, width);
    column.m_nFormat = format;
    column.m_nDecimals = decimals;
    column.m_strCaption = caption;
    column.m_cellFormat.m_nFormat = format;
    column.m_cellFormat.m_nDecimals = decimals;
    column.m_filter.kind = FilterKindForFormat(format, false);
    return column.m_nIndex;
}

void CGridColumnLayout::SetCatalog(const CFieldCatalog* catalog) {
    if (!catalog) {
        m_findField = nullptr;
        return;
    }
    m_findField = [catalog](std::int32_t fieldId) { return catalog->GetFieldDef(fieldId); };
}

std::int32_t CGridColumnLayout::AddFieldColumn(std::int32_t fieldId, std::int32_t cursorField,
                                               std::int32_t width) {
    const CFx* fx = m_findField ? m_findField(fieldId) : nullptr;
    if (!fx) {
        CString caption;
        caption.Format(L"%d", fieldId);
        return AddColumn(caption, GridFormat::kText, 0, width, fieldId, cursorField);
    }
    CGridColumnInfo& column = NewColumn(fieldId, cursorField, width);
    column.m_pFx = fx;
    column.m_nFormat = fx->gridFormat;
    column.m_nDecimals = fx->decimals;
    column.m_cellFormat.m_nFormat = fx->gridFormat;
    column.m_cellFormat.m_nDecimals = fx->decimals;
    column.m_filter.kind = FilterKindForFormat(fx->gridFormat, true);
    return column.m_nIndex;
}

std::int32_t CGridColumnLayout::AddFieldColumn(std::int32_t fieldId, std::int32_t width) {
    // No cursor field: the rows are not read from a query.
    constexpr std::int32_t kNoCursorField = -999;
    const std::int32_t index = AddFieldColumn(fieldId, kNoCursorField, width);
    CGridColumnInfo& column = *m_columns[static_cast<size_t>(index)];
    column.m_nAlignClass = AlignClassForFormat(column.m_nFormat);
    return index;
}

CGridColumnInfo* CGridColumnLayout::FindColumn(std::int32_t id) const {
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
}

void CGridColumnLayout::SetColumnCaption(std::int32_t fieldId, const CString& caption) {
    if (CGridColumnInfo* column = FindColumn(fieldId)) column->m_strCaption = caption;
}

void CGridColumnLayout::ResetColumnCaption(std::int32_t fieldId) {
    CGridColumnInfo* column = FindColumn(fieldId);
    if (!column) return;
    // A field column's empty caption is its catalogue short label.
    column->m_strCaption = column->m_pFx ? CString() : column->m_strCaption;
}

void CGridColumnLayout::SetLayoutSlot(std::int32_t slot, const CString& orderText, const CString& widthText) {
    if (slot < 0 || slot >= kLayoutSlotCount) return;
    m_slots[static_cast<size_t>(slot)] = LayoutSlot{orderText, widthText};
    if (slot == m_nActiveSlot) ApplySlot(m_slots[static_cast<size_t>(slot)]);
}

CGridColumnLayout::LayoutSlot CGridColumnLayout::GetLayoutSlot(std::int32_t slot) const {
    if (slot < 0 || slot >= kLayoutSlotCount) return {};
    return m_slots[static_cast<size_t>(slot)];
}

bool CGridColumnLayout::ActivateLayoutSlot(std::int32_t slot) {
    if (slot < 0 || slot >= kLayoutSlotCount) return false;
    m_nActiveSlot = slot;
    ApplySlot(m_slots[static_cast<size_t>(slot)]);
    return true;
}

void CGridColumnLayout::CaptureActiveSlot() {
    m_slots[static_cast<size_t>(m_nActiveSlot)] = LayoutSlot{GetColumnOrderText(), GetColumnWidthsText()};
}

void CGridColumnLayout::ApplySlot(const LayoutSlot& slot) {
    if (!m_pGrid) return;
    ApplyColumnOrderText(slot.order);
    ApplyColumnWidthsText(slot.widths);
    m_pGrid->RefreshLayout();
    if (m_onLayoutApplied) m_onLayoutApplied();
}

void CGridColumnLayout::CreateColumns(const CString& layoutKey) {
    if (!m_pGrid) return;
    for (const auto& column : m_columns)
        m_pGrid->InsertColumn(column->m_nIndex, column->GetCaption(), column->m_nWidth,
                              AlignmentForFormat(column->m_nFormat), column->m_bHidden);
    if (!layoutKey.IsEmpty()) LoadLayout(layoutKey);
}

std::int32_t CGridColumnLayout::FindColumnIndex(std::int32_t id) const {
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? -1 : found->second->m_nIndex;
}

CGridColumnInfo* CGridColumnLayout::GetColumn(std::int32_t index) const {
    return index >= 0 && index < GetColumnCount() ? m_columns[static_cast<size_t>(index)].get() : nullptr;
}

CGridColumnInfo* CGridColumnLayout::FindStoredColumn(std::int32_t id) const {
    auto found = m_byId.find(id);
    if (found == m_byId.end()) found = m_byId.find(LegacyReplacement(id));
    return found == m_byId.end() ? nullptr : found->second;
}

CString CGridColumnLayout::JoinShownColumns(const wchar_t* pieceFormat, bool withWidth) const {
    if (!m_pGrid) return CString();
    CString text;
    for (const auto index : m_pGrid->GetShownColumns()) {
        const CGridColumnInfo* column = GetColumn(index);
        const std::int32_t id = column ? column->m_nId : -1;  // -1: a column the layout does not know
        CString piece;
        if (withWidth)
            piece.Format(pieceFormat, id, m_pGrid->GetColumnWidth(index));
        else
            piece.Format(pieceFormat, id);
        if (!text.IsEmpty()) text += L",";
        text += piece;
    }
    return text;
}

CString CGridColumnLayout::GetColumnOrderText() const {
    const CString ids = JoinShownColumns(L"%d", false);
    return ids.IsEmpty() ? ids : CString(L"X") + ids;
}

CString CGridColumnLayout::GetColumnWidthsText() const { return JoinShownColumns(L"%d;%d", true); }

void CGridColumnLayout::ApplyColumnOrderText(const CString& text) {
    if (!m_pGrid || text.IsEmpty() || text[0] != L'X') return;
    std::vector<std::int32_t> order;
    for (const CString& piece : SplitAtCommas(CString(text.str().substr(1)))) {
        std::int32_t id = 0;
        if (!ReadId(piece, id)) continue;
        if (const CGridColumnInfo* column = FindStoredColumn(id)) order.push_back(column->m_nIndex);
    }
    if (!order.empty()) m_pGrid->SetShownColumns(order);
}

void CGridColumnLayout::ApplyColumnWidthsText(const CString& text) { ApplyWidths(text, true); }

void CGridColumnLayout::ApplyWidths(const CString& text, bool chosen) {
    if (!m_pGrid) return;
    for (const CString& piece : SplitAtCommas(text)) {
        const auto semicolon = piece.str().find(L';');
        if (semicolon == std::wstring::npos) continue;
        std::int32_t id = 0;
        std::int32_t width = 0;
        if (!ReadId(CString(piece.str().substr(0, semicolon)), id) ||
            !ReadId(CString(piece.str().substr(semicolon + 1)), width))
            continue;
        if (CGridColumnInfo* column = FindStoredColumn(id)) {
            column->m_nWidth = width > 0 ? width : 10;
            column->m_bChosenWidth = column->m_bChosenWidth || chosen;
            m_pGrid->SetColumnWidth(column->m_nIndex, column->m_nWidth);
        }
    }
}

void CGridColumnLayout::LoadLayout(const CString& layoutKey) {
    CWinApp* app = AfxGetApp();
    if (!app || !m_pGrid) return;
    const CString section = SectionOf(layoutKey);
    const CString order = DecodeProfileHex(app->GetProfileString(section, kOrderValue, L""));
    const CString widths = DecodeProfileHex(app->GetProfileString(section, kWidthsValue, L""));
    ApplyColumnOrderText(order.IsEmpty() ? GetColumnOrderText() : order);
    // Widths stored before are the user's; without them the columns keep the widths they have.
    ApplyWidths(widths.IsEmpty() ? GetColumnWidthsText() : widths, !widths.IsEmpty());
    m_pGrid->RefreshLayout();
}

void CGridColumnLayout::SaveLayout(const CString& layoutKey) const {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const auto checked = [](const CString& text) {
        CString hex = EncodeProfileHex(text);
        if (DecodeProfileHex(hex) != text) hex.Empty();  // never store what would not read back
        return hex;
    };
    const CString section = SectionOf(layoutKey);
    app->WriteProfileString(section, kOrderValue, checked(GetColumnOrderText()));
    app->WriteProfileString(section, kWidthsValue, checked(GetColumnWidthsText()));
}
