#include "engine/database/rec_hist_stats.h"

namespace {

// Catalogue field ids and the statistics columns that answer them; within a range ids and
// columns rise together. The ranges are complete: an id between them is not served.
// clang-format off
const CFieldColumnRange kFields[] = {
    {10128, 10128, 12},    {70710, 70710, 1},     {70711, 70711, 3},     {70712, 70714, 43},
    {70716, 70717, 34},    {70720, 70720, 47},    {70721, 70721, 46},    {70724, 70724, 48},
    {70725, 70725, 11},    {70726, 70726, 6},     {70737, 70738, 50},    {70790, 70790, 2},
    {70791, 70792, 4},     {70793, 70796, 7},     {70797, 70811, 13},    {70812, 70818, 54},
    {70819, 70824, 28},    {70825, 70828, 36},    {70830, 70832, 40},    {70833, 70833, 49},
    {70834, 70835, 52},    {70839, 70845, 61},    {70853, 70874, 68},    {70896, 70904, 90},
    {100002, 100058, 99},  {100502, 100555, 156}};
// clang-format on

}  // namespace

CVDBRecHistStats::CVDBRecHistStats() : CVDBRecSymbolProfile(CVDBTableHistStats::Columns(), kFields) {
    RegisterColumns(texts_, doubles_, longs_, {}, kUpdateDateColumn);
}

std::unique_ptr<CVDBRecHistStats> LoadHistStatsRecord(CVDBTableBase* table, const CString& symbol,
                                                      bool& found, bool create) {
    return LoadSymbolProfileRecord<CVDBRecHistStats>(table, symbol, found, create);
}
