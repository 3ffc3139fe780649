#include "engine/net/stream_symbol_lists.h"

CStreamSymbolGroup* CStreamSymbolLists::SelectGroup(int kind, int& cursor) {
    if (kind >= 0 && kind < kGroupCount) {
        cursor = -1;
        return &m_groups[kind];
    }
    if (kind != kAllGroups || cursor < 0 || cursor >= kGroupCount) {
        cursor = -1;
        return nullptr;
    }
    CStreamSymbolGroup* group = &m_groups[cursor];
    cursor = cursor + 1 < kGroupCount ? cursor + 1 : -1;
    return group;
}
