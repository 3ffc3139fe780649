#include "engine/providers/norgate/norgate_kinds.h"

namespace {

struct KindRow {
    std::int32_t kind;
    const wchar_t* table;
    const wchar_t* region;
    std::int32_t source;
};

constexpr KindRow kKinds[kNorgateKindCount] = {
    {2, L"US", L"U.S.", 1015},
    {3, L"USIndices", L"U.S. Indices", 1019},
    {4, L"AU", L"Australia", 1016},
    {5, L"AUIndices", L"Australia Indices", 1020},
    {6, L"WorldIndices", L"World Indices", 1017},
    {7, L"Economic", L"Economic", 1018},
    {8, L"Forex", L"Forex", 1021},
    {9, L"ContFutures", L"Continuous Futures", 1022},
    {10, L"CashCommodities", L"Cash Commodities", 1023},
    {11, L"Futures", L"Futures", 1024},
    {12, L"AUWarrants", L"Australia Warrants", 1033},
    {13, L"AUETOs", L"Australia ETOs", 1034},
    {14, L"CA", L"Canada", 1035},
    {15, L"CAIndices", L"Canada Indices", 1036},
};

const KindRow* RowOf(std::int32_t kind) {
    if (kind < kNorgateFirstKind || kind > kNorgateLastKind) return nullptr;
    return &kKinds[kind - kNorgateFirstKind];
}

}  // namespace

const wchar_t* NorgateTableName(std::int32_t kind) {
    const KindRow* row = RowOf(kind);
    return row ? row->table : nullptr;
}

const wchar_t* NorgateRegionText(std::int32_t kind) {
    const KindRow* row = RowOf(kind);
    return row ? row->region : nullptr;
}

std::int32_t NorgateDatabaseKindToSource(std::int32_t kind) {
    const KindRow* row = RowOf(kind);
    return row ? row->source : 2;
}

std::int32_t NorgateSourceToDatabaseKind(std::int32_t sourceId) {
    for (const KindRow& row : kKinds)
        if (row.source == sourceId) return row.kind;
    return 2;
}
