#include "com-api/field_tests.h"

#include <algorithm>

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/fx.h"

namespace jov::script {

namespace {

// Sorted, non-overlapping ranges; a binary search keeps the large lists cheap per call.
bool InRanges(std::span<const CIdRange> ranges, LONG id) {
    auto at = std::upper_bound(ranges.begin(), ranges.end(), id,
                               [](LONG value, const CIdRange& range) { return value < range.first; });
    return at != ranges.begin() && id <= std::prev(at)->last;
}

constexpr CIdRange kDayValueIds[] = {
    {100, 111}, {114, 118}, {120, 126}, {128, 135}, {138, 143},       {145, 165},
    {167, 182}, {185, 186}, {188, 218}, {221, 269}, {271, 298},       {303, 315},
    {317, 327}, {329, 330}, {338, 350}, {356, 377}, {400000, 400011}, {400015, 400016},
};

constexpr CIdRange kDayTextIds[] = {
    {112, 113}, {144, 144}, {166, 166}, {183, 184}, {187, 187},
    {270, 270}, {299, 302}, {331, 337}, {351, 355},
};

constexpr CIdRange kIndexMembershipIds[] = {{10139, 10139}, {10153, 10154}};

constexpr CIdRange kIntradayRangeIds[] = {{80008, 80030}, {80032, 80036}};

constexpr CIdRange kIntradayValueIds[] = {
    {5001, 5014}, {5019, 5019}, {6000, 6010}, {6020, 6020}, {6030, 6030},
    {6040, 6040}, {6050, 6060}, {6065, 6121}, {6126, 6146},
};

constexpr CIdRange kIntradayHistoryIds[] = {
    {80000, 80006}, {80031, 80031}, {90000, 90010}, {90020, 90020}, {90030, 90030},
    {90040, 90040}, {90050, 90060}, {90065, 90121}, {90126, 90146},
};

constexpr CIdRange kHistoricalValueIds[] = {
    {10000, 10020},   {10023, 10033},   {10044, 10053},   {10058, 10072},   {10075, 10089},
    {10092, 10104},   {10106, 10115},   {10117, 10117},   {10119, 10121},   {10123, 10123},
    {10127, 10128},   {10130, 10130},   {10132, 10133},   {10135, 10138},   {10140, 10144},
    {10148, 10148},   {10152, 10152},   {10156, 10157},   {10160, 10161},   {10163, 10167},
    {10169, 10172},   {20000, 20020},   {20023, 20033},   {20044, 20053},   {20058, 20072},
    {20075, 20083},   {20085, 20089},   {20092, 20104},   {20106, 20106},   {20108, 20115},
    {20141, 20144},   {20152, 20152},   {20156, 20156},   {20160, 20161},   {20163, 20167},
    {20169, 20172},   {30000, 30020},   {30023, 30033},   {30044, 30053},   {30058, 30072},
    {30075, 30083},   {30085, 30089},   {30092, 30104},   {30106, 30106},   {30108, 30115},
    {30141, 30144},   {30152, 30152},   {30156, 30156},   {30160, 30161},   {30163, 30167},
    {30169, 30172},   {40004, 40011},   {40013, 40087},   {40092, 40108},   {40110, 40113},
    {50004, 50011},   {50013, 50087},   {50092, 50108},   {50110, 50113},   {60004, 60087},
    {60092, 60113},   {70000, 70003},   {70005, 70009},   {70020, 70025},   {70027, 70027},
    {70031, 70048},   {70070, 70079},   {70082, 70082},   {70084, 70084},   {70086, 70086},
    {70088, 70088},   {70090, 70090},   {70092, 70102},   {70104, 70106},   {70170, 70171},
    {70200, 70206},   {70209, 70216},   {70400, 70427},   {70430, 70468},   {70471, 70472},
    {70475, 70477},   {70480, 70480},   {70482, 70484},   {70501, 70549},   {70601, 70638},
    {70641, 70641},   {70643, 70646},   {70648, 70651},   {70653, 70653},   {70710, 70721},
    {70723, 70726},   {70737, 70738},   {70740, 70743},   {70745, 70750},   {70775, 70775},
    {70790, 70828},   {70830, 70833},   {70835, 70835},   {70839, 70845},   {70853, 70874},
    {70877, 70877},   {70890, 70903},   {71200, 71206},   {71208, 71214},   {71220, 71220},
    {71222, 71245},   {71400, 71427},   {71430, 71468},   {71471, 71472},   {71475, 71477},
    {71480, 71480},   {71482, 71484},   {71501, 71549},   {71601, 71638},   {71641, 71641},
    {71643, 71646},   {71648, 71651},   {71653, 71653},   {72000, 72000},   {72003, 72003},
    {72005, 72006},   {72008, 72008},   {72010, 72012},   {72100, 72122},   {72200, 72207},
    {80000, 80006},   {80031, 80031},   {90000, 90010},   {90020, 90020},   {90030, 90030},
    {90040, 90040},   {90050, 90060},   {90065, 90121},   {90126, 90146},   {100000, 100000},
    {100002, 100060}, {100500, 100500}, {100502, 100557}, {101000, 101000}, {101002, 101029},
    {101500, 101500}, {101502, 101542}, {102000, 102000}, {102002, 102033}, {102500, 102500},
    {102502, 102537}, {200000, 200000}, {200002, 200060}, {200500, 200500}, {200502, 200557},
    {201000, 201000}, {201002, 201029}, {201500, 201500}, {201502, 201542}, {202000, 202000},
    {202002, 202033}, {202500, 202500}, {202502, 202537},
};

constexpr CIdRange kHistoricalTextIds[] = {
    {10073, 10074},   {10116, 10116},   {10118, 10118},   {10122, 10122},   {10126, 10126},
    {10134, 10134},   {10145, 10145},   {10149, 10149},   {20073, 20074},   {20116, 20116},
    {30073, 30074},   {30116, 30116},   {70004, 70004},   {70010, 70010},   {70026, 70026},
    {70028, 70030},   {70080, 70080},   {70102, 70102},   {70104, 70104},   {70207, 70208},
    {70212, 70212},   {70428, 70428},   {70469, 70470},   {70486, 70488},   {70518, 70518},
    {70550, 70554},   {70618, 70618},   {70654, 70658},   {70702, 70705},   {70708, 70708},
    {70744, 70744},   {70766, 70774},   {70776, 70789},   {70834, 70834},   {70846, 70852},
    {70875, 70876},   {70878, 70889},   {70904, 70904},   {71207, 71208},   {71212, 71212},
    {71221, 71221},   {71428, 71428},   {71469, 71470},   {71486, 71488},   {71518, 71518},
    {71550, 71554},   {71618, 71618},   {71654, 71658},   {72001, 72002},   {72004, 72004},
    {72007, 72007},   {72009, 72009},   {72013, 72014},   {100001, 100001}, {100501, 100501},
    {101001, 101001}, {101501, 101501}, {102001, 102001}, {102501, 102501}, {200001, 200001},
    {200501, 200501}, {201001, 201001}, {201501, 201501}, {202001, 202001}, {202501, 202501},
};

// The formula kinds of history: daily, weekly, monthly and intraday bars, their indicators and
// range statistics.
bool IsHistoryKind(int kind) {
    return (kind >= kFormulaKindDailyHistory && kind <= kFormulaKindIntradayHistoryIndicator) ||
           (kind >= kFormulaKindDailyRange && kind <= kFormulaKindIntradayRange);
}

// The family entry whose member the id is, or null (plain entries and unknown ids).
const CFx* FamilyOf(const CFieldCatalog& catalogue, LONG id) {
    const CFx* entry = catalogue.GetFieldDef(id);
    return entry && entry->isFamily ? entry : nullptr;
}

// Value types 4 to 6 are shown as dates and times: text for a script.
bool IsShownAsText(const CFx& entry) { return entry.displayFormat >= 4 && entry.displayFormat <= 6; }

// A historical family member, by whether its values are shown as text.
bool IsHistoricalFamilyMember(const CFieldCatalog& catalogue, LONG id, bool text) {
    const CFx* family = FamilyOf(catalogue, id);
    return family && IsHistoryKind(family->GetFieldFamily(id)) && IsShownAsText(*family) == text;
}

}  // namespace

bool IsDayValueField(LONG id) { return InRanges(kDayValueIds, id); }
bool IsDayTextField(LONG id) { return InRanges(kDayTextIds, id); }
bool IsAAIIField(LONG id) { return id == 136 || id == 137; }
bool IsIndexMembershipField(LONG id) { return InRanges(kIndexMembershipIds, id); }
bool IsIntradayRangeField(LONG id) { return InRanges(kIntradayRangeIds, id); }

bool IsIntradayValueField(const CFieldCatalog& catalogue, LONG id) {
    if (InRanges(kIntradayValueIds, id)) return true;
    const CFx* family = FamilyOf(catalogue, id);
    return family && family->GetFieldFamily(id) == kFormulaKindIntradayIndicator &&
           family->SlotCounts(kFormulaKindIntradayIndicator);
}

bool IsIntradayHistoryField(const CFieldCatalog& catalogue, LONG id) {
    if (InRanges(kIntradayHistoryIds, id)) return true;
    const CFx* entry = catalogue.GetFieldDef(id);
    if (!entry) return false;
    if (!entry->isFamily) return entry->category[0] == L'I';
    if (id < 90000 || id > 99999 || entry->GetFieldFamily(id) != kFormulaKindIntradayHistoryIndicator)
        return false;
    const CFxSlot* slot = entry->GetFamilySlot(kFormulaKindIntradayHistoryIndicator);
    return slot && slot->memberId == id;
}

bool IsHistoricalValueField(const CFieldCatalog& catalogue, LONG id) {
    return InRanges(kHistoricalValueIds, id) || IsHistoricalFamilyMember(catalogue, id, false);
}

bool IsHistoricalTextField(const CFieldCatalog& catalogue, LONG id) {
    return InRanges(kHistoricalTextIds, id) || IsHistoricalFamilyMember(catalogue, id, true);
}

std::span<const CIdRange> HistoricalValueIds() { return kHistoricalValueIds; }
std::span<const CIdRange> HistoricalTextIds() { return kHistoricalTextIds; }

int CountIds(std::span<const CIdRange> ranges) {
    int count = 0;
    for (const CIdRange& range : ranges) count += static_cast<int>(range.last - range.first + 1);
    return count;
}

}  // namespace jov::script
