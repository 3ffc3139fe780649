#include "engine/quotes/tests/quote_test_support.h"

#include <cmath>
#include <memory>

#include "common/catalogue/field_catalog.h"
#include "platform/win/file.h"
#include "platform/win/file_system.h"
#include "tests/support/test_home.h"

namespace jov::test {

CMemoryRequest::CMemoryRequest(const CString& symbol, LONG sourceId, std::vector<LONG> fieldIds, LONG code,
                               LONG marker) {
    SetRowCount(static_cast<LONG>(fieldIds.size()));
    CreateHeader(code, symbol, sourceId, 0);
    for (size_t i = 0; i < fieldIds.size(); ++i) AddRow(fieldIds[i], i == 0 ? marker : 0);
}

CMemoryRequest::Cell CMemoryRequest::Answer(int row) const {
    Cell cell;
    switch (GetCellType(1, row)) {
        case VT_I4:
            cell.kind = Cell::kInt;
            cell.i = GetCellInt(row, 1);
            break;
        case VT_I2:
            cell.kind = Cell::kShort;
            cell.i = GetCellInt(row, 1);
            break;
        case VT_R8:
            cell.kind = Cell::kDouble;
            cell.d = GetRowNumber(row);
            break;
        case VT_BSTR:
            cell.kind = Cell::kText;
            cell.s = GetCellText(1, row);
            break;
        default:
            break;
    }
    return cell;
}

void CMemoryRequest::Reset() {
    SetStatus(0);
    for (int row = 1; row <= RowCount(); ++row) SetAnswerInt(row, 0);
}

CFakeQuoteSettings::CFakeQuoteSettings() {
    struct Entry {
        const wchar_t* name;
        const wchar_t* code;
        int id;
    };
    const Entry realtimeEntries[] = {
        {L"YAHOO", L"Y", 1},    {L"IQFEED", L"Q", 7},    {L"IB", L"B", 8},       {L"SCHWAB", L"S", 14},
        {L"SCHWAB2", L"s", 11}, {L"TIINGO", L"2", 5},    {L"TIINGO2", L"n", 20}, {L"EODHD", L"6", 16},
        {L"EODHD2", L"e", 21},  {L"FMP", L"9", 18},      {L"FMP2", L"f", 19},    {L"COINMARKETCAP", L"1", 2},
        {L"TRADIER", L"T", 13}, {L"TRADIER2", L"t", 22}, {L"TDA", L"A", 9},      {L"TDA-SNAP", L"a", 12},
        {L"ETRADE", L"E", 3},   {L"GOOGLE", L"G", 6},    {L"JOV2", L"J", 17}};
    for (const Entry& e : realtimeEntries) realtime.AddSource(e.name, e.name, e.code, e.id, 1);
    const Entry historicEntries[] = {{L"YAHOO", L"Y", 1001},  {L"IQFEED", L"Q", 1003}, {L"IB", L"B", 1004},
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

CString CFakeQuoteSettings::DataPath(const CString& name) const {
    return CString((jov::test::TestHome() / "data").string()) + L"/" + name;
}

bool CFakeQuoteSettings::OpenEngineDataFile(const CString& name, CFile& file, int mode) {
    std::filesystem::create_directories(jov::test::TestHome() / "data");
    const CString path = DataPath(name);
    switch (mode) {
        case kDataFileRead:
            return file.Open(path, CFile::modeRead | CFile::typeBinary) != FALSE;
        case kDataFileWrite:
            return file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary) != FALSE;
        default:
            ::DeleteFile(path);
            return false;
    }
}

}  // namespace jov::test
