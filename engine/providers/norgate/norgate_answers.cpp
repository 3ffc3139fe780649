#include "engine/providers/norgate/norgate_answers.h"

#include <mutex>

#include "engine/providers/norgate/norgate_bridge.h"
#include "engine/providers/norgate/norgate_bridge_records.h"
#include "engine/providers/norgate/norgate_kinds.h"
#include "engine/providers/norgate/rec_norgate.h"
#include "engine/providers/norgate/table_norgate_master.h"
#include "engine/settings/global_options.h"

namespace {

constexpr std::int32_t kOptionDefaultAdjustment = 196;
constexpr std::int32_t kOptionPadding = 234;
constexpr std::int32_t kNotServed = 3;
constexpr std::int32_t kOutsideSpan = 206;

std::int32_t LongOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : 0;
}

const CNorgateTypeLists* TypeLists() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetNorgateTypeLists() : nullptr;
}

// Member dates come from the bridge once, on the first question about the member; answering
// threads may ask at the same time, so the fill is serialised.
std::mutex gMemberDatesMutex;

bool EnsureMemberDates(CNorgateIndexMember& member, const CString& indexSymbol) {
    std::lock_guard<std::mutex> lock(gMemberDatesMutex);
    if (!member.dates || member.dateCount <= 0) norgate_bridge::GetConstitMemberDateInfo(member, indexSymbol);
    return member.dates && member.dateCount > 0;
}

CNorgateIndexMember* FindMember(const CNorgateIndexList& list, std::int32_t assetId) {
    for (std::int32_t i = 0; i < list.memberCount && list.members; ++i)
        if (list.members[i].assetId == assetId) return &list.members[i];
    return nullptr;
}

// Whether the member was in the index on day c, from its dates (c inside the index's span).
bool MemberOnDate(const CNorgateIndexMember& member, std::int32_t c) {
    if (c >= member.lastAddition) return member.lastRemoval < member.lastAddition || c < member.lastRemoval;
    if (c < member.firstAddition) return false;
    if (member.lastRemoval > 0 && c > member.lastRemoval) return false;
    for (std::int32_t i = 0; i < member.dateCount; ++i)
        if (member.dates[i] >= c) return member.dates[i] == c;
    return false;
}

}  // namespace

CVDBTableNorgateMaster* NorgateMasterTable() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetNorgateMaster() : nullptr;
}

CVDBTableNorgate* NorgateTableOfSource(std::int32_t sourceId) {
    CVDBTableNorgateMaster* master = NorgateMasterTable();
    return master ? master->GetTable(NorgateSourceToDatabaseKind(sourceId)) : nullptr;
}

std::int32_t NorgateDefaultAdjustment() { return LongOption(kOptionDefaultAdjustment); }
std::int32_t NorgatePadding() { return LongOption(kOptionPadding); }

std::int32_t TakeAdjustmentMarker(CString& symbol, std::int32_t defaultAdjustment) {
    if (symbol.IsEmpty()) return defaultAdjustment;
    std::int32_t adjustment = defaultAdjustment;
    switch (symbol[0]) {
        case L'}':
            adjustment = 0;
            break;
        case L'~':
            adjustment = 1;
            break;
        case L']':
            adjustment = 2;
            break;
        default:
            return defaultAdjustment;
    }
    symbol = symbol.Mid(1);
    return adjustment;
}

std::unique_ptr<CVDBRecNorgate> LoadNorgateSymbol(std::int32_t sourceId, const CString& symbol) {
    CVDBTableNorgate* table = NorgateTableOfSource(sourceId);
    if (!table) return nullptr;
    CString stripped = symbol;
    TakeAdjustmentMarker(stripped, 0);
    return table->FindRecord(stripped);
}

CVDBRecHistSymbol::NorgateDates NorgateSymbolDates(std::int32_t sourceId, const CString& symbol) {
    CVDBRecHistSymbol::NorgateDates dates;
    std::unique_ptr<CVDBRecNorgate> record = LoadNorgateSymbol(sourceId, symbol);
    if (!record) return dates;
    dates.found = true;
    dates.last = record->LastDate();
    dates.first = record->FirstDate();
    dates.status = record->StatusCode();
    if (dates.last == 0) dates.last = norgate_bridge::GetLastDate(record->AssetId(), record->Kind());
    return dates;
}

CVDBTableIndexInfo* GetNorgateIndexInfoTable(std::int32_t sourceId) {
    std::int32_t stockKind = 0;
    if (sourceId == 1015 || sourceId == 1019) stockKind = 2;
    if (sourceId == 1016 || sourceId == 1020) stockKind = 4;
    if (sourceId == 1035 || sourceId == 1036) stockKind = 14;
    CVDBTableNorgateMaster* master = stockKind ? NorgateMasterTable() : nullptr;
    CVDBTableNorgate* table = master ? master->GetTable(stockKind) : nullptr;
    return table ? table->Constituents() : nullptr;
}

std::int32_t AnswerIndexConstituent(CVDBTableIndexInfo* table, std::int32_t assetId, std::int32_t fieldId,
                                    std::int32_t n, std::int32_t secondParameter, double& number,
                                    CString& text) {
    number = 0.0;
    text.Empty();
    const bool selects = fieldId == 10140 || fieldId == 10145 || fieldId == 10148 || fieldId == 10149;
    if (!table || assetId <= 0 || !selects) return 0;
    const std::vector<CVDBRecConstsInfo> rows = table->SelectByAsset(fieldId, assetId, secondParameter == 0);
    if (rows.empty()) return 0;
    const auto count = static_cast<std::int32_t>(rows.size());
    if (fieldId == 10140 || fieldId == 10148) {
        number = count;
        return 0;
    }
    if (n > count) return kNotServed;
    if (n >= 1) text = fieldId == 10145 ? rows[n - 1].assetSymbol : rows[n - 1].indexSymbol;
    return 0;
}

std::int32_t AnswerIndexMembership(CVDBTableIndexInfo* table, std::int32_t assetId,
                                   const CString& indexSymbol, std::int32_t fieldId, std::int32_t date,
                                   double& number) {
    number = 0.0;
    if (!table || assetId <= 0) return 0;
    const bool current = fieldId == 10153 && date == 0;
    const bool selected = !table->SelectMemberships(assetId, indexSymbol, current).empty();
    if (fieldId == 10153) {
        number = selected ? 1.0 : 0.0;
        return 0;
    }
    const CNorgateTypeLists* lists = TypeLists();
    if (!selected || !lists || lists->indexListCount <= 0) return 0;
    const CNorgateIndexList* list = lists->FindIndexList(indexSymbol);
    CNorgateIndexMember* member = list ? FindMember(*list, assetId) : nullptr;
    if (!member || !EnsureMemberDates(*member, indexSymbol)) return 0;
    if (date < member->spanFirst || date > member->spanLast) return kOutsideSpan;
    number = MemberOnDate(*member, date) ? 1.0 : 0.0;
    return 0;
}

std::int32_t PrepareNorgateThreadedRequest(CNorgateThreadedRequest& request) {
    if (!request.state) return 0;
    CVDBTableNorgate* table = NorgateTableOfSource(request.state->sourceId);
    if (!table) return 0;
    CString symbol = *request.state->symbol;
    request.adjustment = TakeAdjustmentMarker(symbol, NorgateDefaultAdjustment());
    request.padding = NorgatePadding();
    request.kind = table->Kind();
    std::unique_ptr<CVDBRecNorgate> record = table->FindRecord(symbol);
    request.assetId = record ? record->AssetId() : -1;
    return 1;
}
