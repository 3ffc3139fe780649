/*
 * Fills the catalogue's name map with the plain names and resolves lower-case names to ids. A
 * lookup finds either a plain entry, whose own id is the answer, or a family entry; there the
 * letters between "jov" and the base name give a kind, and the kind picks the slot with the
 * member's id. Plain names are found only after BuildFieldNameIndex has run.
 */
#include "common/name_index/field_name_index.h"

#include <string_view>

#include "common/catalogue/field_catalog.h"

namespace {

struct PrefixKind {
    const wchar_t* letters;
    int kind;
};

// The letters after "jov" of each family prefix.
constexpr PrefixKind kPrefixKinds[] = {
    {L"h", kFormulaKindDailyHistory},       {L"hw", kFormulaKindWeeklyHistory},
    {L"hm", kFormulaKindMonthlyHistory},    {L"hi", kFormulaKindIntradayHistory},
    {L"xh", kFormulaKindDailyIndicator},    {L"xhw", kFormulaKindWeeklyIndicator},
    {L"xhm", kFormulaKindMonthlyIndicator}, {L"xhi", kFormulaKindIntradayHistoryIndicator},
    {L"xi", kFormulaKindIntradayIndicator}, {L"p", kFormulaKindPosition},
    {L"rh", kFormulaKindDailyRange},        {L"rhw", kFormulaKindWeeklyRange},
    {L"rhm", kFormulaKindMonthlyRange},     {L"rhi", kFormulaKindIntradayRange},
};

bool IsUnnamedPlainEntry(LONG id) { return (id >= 198 && id <= 203) || id == 202537; }

}  // namespace

void AddFieldName(CFieldCatalog& catalogue, const CFx& entry) {
    catalogue.SetNameAt(std::wstring_view(entry.lowerName, static_cast<size_t>(entry.lowerNameLength)),
                        &entry);
}

void BuildFieldNameIndex(CFieldCatalog& catalogue) {
    for (int position = 0; position < catalogue.GetPlainEntryCount(); ++position) {
        const CFx& entry = catalogue.GetPlainEntry(position);
        if (entry.lowerNameLength == 0 || IsUnnamedPlainEntry(entry.id)) continue;
        AddFieldName(catalogue, entry);
    }
}

// With the base name "rsi", "jovxhrsi" gives p = 5, the prefix "jovxh" and the letters "xh", the
// daily indicator kind. The letters must match a table entry in full, so "h" is not mistaken for
// "hw" and the table's order does not matter.
int GetFamilyKindFromName(const CFx& family, const CString& lowerName) {
    int p = lowerName.Find(family.familyBaseNameLower);
    if (p <= 0 || !*family.familyBaseNameLower) return kFamilyKindNone;
    CString prefix = lowerName.Left(p);
    if (prefix == L"jov" || prefix.Left(3) != L"jov") return kFamilyKindNone;
    CString letters = prefix.Mid(3);
    for (const PrefixKind& pk : kPrefixKinds)
        if (letters == pk.letters) return pk.kind;
    return kFamilyKindNone;
}

bool FindFieldByName(const CFieldCatalog& catalogue, const CString& lowerName, LONG& id) {
    id = -1;
    const CFx* entry = catalogue.LookupName(std::wstring_view(lowerName.GetString(), lowerName.GetLength()));
    if (!entry) return false;
    if (!entry->isFamily) {
        id = entry->id;
        return true;
    }
    // A family without a slot for this kind still returns true with id -1, so callers have to
    // check the id as well as the result.
    const CFxSlot* slot = entry->GetFamilySlot(GetFamilyKindFromName(*entry, lowerName));
    id = slot ? slot->memberId : -1;
    return true;
}
