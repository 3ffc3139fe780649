#include "engine/quotes/tests/quote_test_support.h"

#include <cmath>
#include <memory>

#include "common/catalogue/field_catalog.h"

namespace jov::test {

CMemoryRequest::CMemoryRequest(const CString& symbol, LONG sourceId, std::vector<LONG> fieldIds, LONG code,
                               LONG marker)
    : rows_(fieldIds.size() + 1, std::vector<Cell>(15)), marker_(marker) {
    At(0, 0) = Cell{Cell::kInt, code, 0, {}};
    At(0, 1) = Cell{Cell::kText, 0, 0, symbol};
    At(0, 2) = Cell{Cell::kInt, sourceId, 0, {}};
    At(0, 4) = Cell{Cell::kShort, 0, 0, {}};
    At(0, 5) = Cell{Cell::kInt, static_cast<LONG>(fieldIds.size()), 0, {}};
    for (size_t i = 0; i < fieldIds.size(); ++i) {
        int row = static_cast<int>(i) + 1;
        At(row, 0) = Cell{Cell::kInt, fieldIds[i], 0, {}};
        At(row, 1) = Cell{Cell::kInt, 0, 0, {}};
        for (int cell = 2; cell <= 7; ++cell) At(row, cell) = Cell{Cell::kInt, 0, 0, {}};
    }
}

void CMemoryRequest::Reset() {
    At(0, 4) = Cell{Cell::kShort, 0, 0, {}};
    for (int row = 1; row <= RowCount(); ++row) At(row, 1) = Cell{Cell::kInt, 0, 0, {}};
}

LONG CMemoryRequest::GetRequestCode() const { return GetCellInt(0, 0); }
CString CMemoryRequest::GetSymbol() const { return GetCellText(0, 1); }
LONG CMemoryRequest::GetSourceId() const { return GetCellInt(0, 2); }

short CMemoryRequest::GetStatus() const {
    const Cell& cell = rows_[0][4];
    return cell.kind == Cell::kShort ? static_cast<short>(cell.i) : 0;
}

void CMemoryRequest::SetStatus(short status) { At(0, 4) = Cell{Cell::kShort, status, 0, {}}; }

LONG CMemoryRequest::GetFieldId(int row) const {
    if (row < 1 || row > RowCount()) return -1;
    if (GetRequestCode() == 1000 && row > 1) return -1;
    const Cell& cell = rows_[static_cast<size_t>(row)][0];
    return cell.kind == Cell::kInt ? cell.i : -1;
}

LONG CMemoryRequest::GetRowParam(int row) const {
    if (row < 0 || row > RowCount()) return 0;
    const Cell& cell = rows_[static_cast<size_t>(row)][2];
    return cell.kind == Cell::kInt ? cell.i : 0;
}

LONG CMemoryRequest::GetCellInt(int row, int cell) const {
    if (row < 0 || row > RowCount() || cell < 0 || cell > 14) return 0;
    const Cell& c = rows_[static_cast<size_t>(row)][static_cast<size_t>(cell)];
    switch (c.kind) {
        case Cell::kInt:
        case Cell::kShort:
            return c.i;
        case Cell::kDouble:
            return static_cast<LONG>(c.d);
        default:
            return 0;
    }
}

CString CMemoryRequest::GetCellText(int row, int cell) const {
    if (row < 0 || row > RowCount() || cell < 0 || cell > 14) return CString();
    const Cell& c = rows_[static_cast<size_t>(row)][static_cast<size_t>(cell)];
    return c.kind == Cell::kText ? c.s : CString();
}

void CMemoryRequest::SetAnswerNumber(int row, double value) {
    if (row >= 1 && row <= RowCount()) At(row, 1) = Cell{Cell::kDouble, 0, value, {}};
}

void CMemoryRequest::SetAnswerText(int row, const CString& text) {
    if (row >= 1 && row <= RowCount()) At(row, 1) = Cell{Cell::kText, 0, 0, text};
}

void CMemoryRequest::SetAnswerShort(int row, short value) {
    if (row >= 1 && row <= RowCount()) At(row, 1) = Cell{Cell::kShort, value, 0, {}};
}

CFakeQuoteSettings::CFakeQuoteSettings() {
    struct Entry {
        const wchar_t* name;
        const wchar_t* code;
        int id;
    };
    const Entry realtimeEntries[] = {
        {L"YAHOO", L"Y", 1},   {L"IQFEED", L"Q", 7},   {L"IB", L"B", 8},        {L"SCHWAB", L"S", 14},
        {L"SCHWAB2", L"s", 11}, {L"TIINGO", L"2", 5},  {L"TIINGO2", L"n", 20},  {L"EODHD", L"6", 16},
        {L"EODHD2", L"e", 21},  {L"FMP", L"9", 18},    {L"FMP2", L"f", 19},     {L"COINMARKETCAP", L"1", 2},
        {L"TRADIER", L"T", 13}, {L"TRADIER2", L"t", 22}, {L"TDA", L"A", 9},     {L"TDA-SNAP", L"a", 12},
        {L"ETRADE", L"E", 3},   {L"GOOGLE", L"G", 6},  {L"JOV2", L"J", 17}};
    for (const Entry& e : realtimeEntries) realtime.AddSource(e.name, e.name, e.code, e.id, 1);
    const Entry historicEntries[] = {{L"YAHOO", L"Y", 1001}, {L"IQFEED", L"Q", 1003}, {L"IB", L"B", 1004},
                                     {L"SCHWAB", L"S", 1028}, {L"TIINGO", L"I", 1025}, {L"EODHD", L"6", 1031},
                                     {L"FMP", L"9", 1037},    {L"TRADIER", L"T", 1002}};
    for (const Entry& e : historicEntries) historic.AddSource(e.name, e.name, e.code, e.id, 0);
    strings[19] = L"YAHOO";
    SetQuoteSettings(this);
}

CFakeQuoteSettings::~CFakeQuoteSettings() {
    if (GetQuoteSettings() == this) SetQuoteSettings(nullptr);
}

std::int32_t CFakeQuoteSettings::GetLongOption(std::int32_t id) const {
    auto found = longs.find(id);
    return found == longs.end() ? 0 : found->second;
}

CString CFakeQuoteSettings::GetStringOption(std::int32_t id) const {
    auto found = strings.find(id);
    return found == strings.end() ? CString() : found->second;
}

bool CFakeQuoteSettings::SetLongOption(std::int32_t id, std::int32_t value) {
    std::int32_t& held = longs[id];
    if (held == value) return false;
    held = value;
    return true;
}

bool CFakeQuoteSettings::IsOutsideTradingHours(double dateTime) const {
    if (dateTime == 0) return false;
    double fraction = dateTime - std::floor(dateTime);
    return fraction < sessionStart || fraction > sessionEnd;
}

const CFieldCatalog* CFakeQuoteSettings::GetFieldCatalog() const {
    static const std::unique_ptr<CFieldCatalog> catalog = std::make_unique<CFieldCatalog>();
    return catalog.get();
}

}  // namespace jov::test
