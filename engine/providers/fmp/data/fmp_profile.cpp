#include "engine/providers/fmp/data/fmp_profile.h"

#include "engine/net/csv_cache_file.h"

namespace {

using V = CEODHDValue;

// clang-format off
constexpr CEODHDKey kProfileKeys[] = {
    {L"symbol", V::kText}, {L"price", V::kDouble}, {L"beta", V::kDouble}, {L"volAvg", V::kDouble},
    {L"mktCap", V::kDouble}, {L"lastDiv", V::kDouble}, {L"range", V::kText}, {L"changes", V::kDouble},
    {L"companyName", V::kText}, {L"currency", V::kText}, {L"cik", V::kText}, {L"isin", V::kText},
    {L"cusip", V::kText}, {L"exchange", V::kText}, {L"exchangeShortName", V::kText}, {L"industry", V::kText},
    {L"website", V::kText}, {L"description", V::kText}, {L"ceo", V::kText}, {L"sector", V::kText},
    {L"country", V::kText}, {L"fullTimeEmployees", V::kDouble}, {L"phone", V::kText}, {L"address", V::kText},
    {L"city", V::kText}, {L"state", V::kText}, {L"zip", V::kText}, {L"dcfDiff", V::kDouble}, {L"dcf", V::kDouble},
    {L"image", V::kText}, {L"ipoDate", V::kText}, {L"defaultImage", V::kText}, {L"isEtf", V::kBool},
    {L"isActivelyTrading", V::kBool}, {L"isFund", V::kBool}, {L"isAdr", V::kBool},
};

// The bulk file's header name of each field, in field order; null: the file has no such column.
constexpr const wchar_t* kCsvNames[] = {
    L"symbol", L"price", L"beta", L"averageVolume", L"marketCap", L"lastDividend", L"range", L"change",
    L"companyName", L"currency", L"cik", L"isin", L"cusip", L"exchangeFullName", L"exchange", L"industry",
    L"website", L"description", L"ceo", L"sector", L"country", L"fullTimeEmployees", L"phone", L"address",
    L"city", L"state", L"zip", nullptr, nullptr, L"image", L"ipoDate", L"defaultImage", L"isEtf",
    L"isActivelyTrading", L"isFund", L"isAdr",
};
// clang-format on
static_assert(std::size(kProfileKeys) == CFMPData_Profile::kFieldCount);
static_assert(std::size(kCsvNames) == CFMPData_Profile::kFieldCount);

}  // namespace

CFMPData_Profile::CFMPData_Profile(std::unique_ptr<CJsonItem> item)
    : CEODHDEntry(std::move(item), kProfileKeys) {}

CFMPData_Profile::CFMPData_Profile(CCsvCacheFile& file, int row, const CFMPProfileCsvColumns& columns)
    : CEODHDEntry(nullptr, kProfileKeys) {
    for (size_t field = 0; field < kFieldCount; ++field) {
        if (!kCsvNames[field]) continue;
        const int column = columns.position[field];
        CEODHDValue& value = At(field);
        switch (value.kind) {
            case CEODHDValue::kText:
                value.text = file.m_csv.GetCell(row, column);
                break;
            case CEODHDValue::kBool:
                value.integer = file.GetCellBool(row, column) ? 1 : 0;
                break;
            default:
                value.number = file.GetCellDouble(row, column);
                break;
        }
        value.present = true;
    }
}

CFMPProfileCsvColumns CFMPProfileCsvColumns::FromHeader(const CCsvTable& table) {
    CFMPProfileCsvColumns columns;
    for (size_t field = 0; field < CFMPData_Profile::kFieldCount; ++field)
        columns.position[field] = kCsvNames[field] ? table.GetColumnIndex(kCsvNames[field]) : -1;
    return columns;
}
