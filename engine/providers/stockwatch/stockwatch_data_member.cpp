#include "engine/providers/stockwatch/stockwatch_data_member.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "engine/core/date_helpers.h"

namespace {

constexpr int kSymbolLimit = 78;
constexpr size_t kFieldsRead = 10;

std::vector<CString> NonEmptyFields(const CString& line) {
    std::vector<CString> fields;
    CString field;
    for (int i = 0; i <= line.GetLength(); ++i) {
        const wchar_t c = i < line.GetLength() ? line[i] : L',';
        if (c == L',' || c == L'\r' || c == L'\n') {
            if (!field.IsEmpty()) fields.push_back(field);
            field.Empty();
            if (fields.size() == kFieldsRead) break;
        } else {
            field += c;
        }
    }
    return fields;
}

double Decimal(const CString& text) { return std::wcstod(text.GetString(), nullptr); }

}  // namespace

void CStockWatchDataMember::ParseLine(const CString& line, CString& symbol) {
    *this = CStockWatchDataMember();
    const std::vector<CString> fields = NonEmptyFields(line);
    auto at = [&](size_t position) { return position < fields.size() ? fields[position] : CString(); };
    symbol = at(0).Left(kSymbolLimit);
    if (fields.size() > 1) day = static_cast<std::int32_t>(std::floor(ParseDateText(at(1), CString())));
    if (fields.size() > 2) exchange = at(2)[0];
    open = Decimal(at(3));
    high = Decimal(at(4));
    low = Decimal(at(5));
    close = Decimal(at(6));
    furtherValue = Decimal(at(7));
    volume = Decimal(at(8));
    numberOfTrades = static_cast<std::int32_t>(std::wcstol(at(9).GetString(), nullptr, 10));
}
