#include "engine/providers/norgate/norgate_bridge_records.h"

// clang-format off
const wchar_t* const CNorgateTypeLists::kKnownIndexSymbols[kKnownIndexCount] = {
    L"$DJI", L"$NDX", L"$RUI", L"$RUT", L"$RUA", L"$RUMIC", L"$RMC", L"$OEX", L"$SPX", L"$XTO", L"$XTL", L"$XJO",
    L"$XKO", L"$XFL", L"$XSO", L"$SP1500", L"$MID", L"$SML", L"$NYA", L"$COMP", L"$SPTSX", L"$SPTSXSC",
    L"$SPTSXC", L"$SPTSXDA", L"$SPTSX60", L"$XAO", L"$NDXT", L"$NBI", L"$QNET", L"$NGX", L"$NXTQ", L"$RSCC",
    L"$RT200", L"$SPDAUDP", L"$SPESG", L"$SP900", L"$SP1000", L"$XTX", L"$XMD"};
// clang-format on

namespace {

int KnownSlotOf(const CString& symbol) {
    for (int i = 0; i < CNorgateTypeLists::kKnownIndexCount; ++i)
        if (symbol == CNorgateTypeLists::kKnownIndexSymbols[i]) return i;
    return -1;
}

}  // namespace

void CNorgateTypeLists::BindKnownIndexes() {
    for (std::int32_t i = 0; i < indexListCount && indexLists; ++i) {
        CNorgateIndexList& list = indexLists[i];
        if (list.currentList == 1 || list.memberKind == -1) continue;
        const int slot = KnownSlotOf(*list.symbol);
        if (slot >= 0) knownIndexes[slot] = &list;
    }
}

CNorgateIndexList* CNorgateTypeLists::FindIndexList(const CString& symbol) const {
    const int slot = KnownSlotOf(symbol);
    return slot >= 0 ? knownIndexes[slot] : nullptr;
}

const CString* CNorgateTypeLists::Lookup(const std::map<std::int32_t, CString>& map, std::int32_t id) {
    auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}
