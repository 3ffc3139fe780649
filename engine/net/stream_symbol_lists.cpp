#include "engine/net/stream_symbol_lists.h"

namespace {

// The kind of the group at each storage position.
constexpr int kKindAtPosition[CStreamSymbolLists::kGroupCount] = {0, 4, 2, 5, 6, 1, 3};

}  // namespace

CStreamSymbolGroup* CStreamSymbolLists::SelectGroup(int kind, int& cursor) {
    if (kind >= 0 && kind < kGroupCount) {
        cursor = -1;
        return &m_groups[kind];
    }
    if (kind != kAllGroups) {
        cursor = -1;
        return nullptr;
    }
    if (cursor < 0 || cursor >= kGroupCount) {
        ++cursor;
        return nullptr;
    }
    CStreamSymbolGroup* group = &m_groups[kKindAtPosition[cursor]];
    cursor = cursor + 1 < kGroupCount ? cursor + 1 : -1;
    return group;
}

void CStreamSymbolLists::QueueSymbol(const CString& symbol, int kind) {
    int cursor = 0;
    if (CStreamSymbolGroup* group = SelectGroup(kind, cursor)) group->pendingRemove.push_back(symbol);
}
