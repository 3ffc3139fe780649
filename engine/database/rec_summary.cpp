#include "engine/database/rec_summary.h"

namespace {

// Catalogue field ids and the summary columns that answer them, in column order.
// clang-format off
const CFieldColumnRange kFields[] = {
    {10122, 10122, 1},  {10116, 10116, 2},  {10074, 10074, 3},  {10126, 10126, 4},  {70766, 70774, 5},
    {70775, 70775, 14}, {70776, 70776, 15}, {70708, 70708, 16}, {70702, 70702, 17}, {70777, 70781, 18},
    {70782, 70782, 23}, {70704, 70704, 24}, {70783, 70783, 25}, {70703, 70703, 26}, {70784, 70784, 27},
    {70705, 70705, 28}, {70785, 70789, 29}, {70846, 70852, 34}, {70875, 70889, 41}, {70890, 70895, 56}};
// clang-format on

}  // namespace

CVDBRecSummary::CVDBRecSummary() : CVDBRecSymbolProfile(CVDBTableSummary::Columns(), kFields) {
    RegisterColumns(texts_, {}, longs_, bools_);
}

std::unique_ptr<CVDBRecSummary> LoadSummaryRecord(CVDBTableBase* table, const CString& symbol, bool& found,
                                                  bool create) {
    auto record = LoadSymbolProfileRecord<CVDBRecSummary>(table, symbol, found, create);
    if (record) record->UnlockTable();
    return record;
}
