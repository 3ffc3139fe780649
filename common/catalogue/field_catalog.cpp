#include "common/catalogue/field_catalog.h"

#include <new>

#include "common/catalogue/catalogue_content.h"

namespace content = jov::catalogue;

static_assert(CFieldCatalog::kPlainEntryCount == content::kPlainEntryCount);
static_assert(CFieldCatalog::kFamilyEntryCount == content::kFamilyEntryCount);

namespace {

// Formula kinds in the order a family is filed under them.
constexpr int kFilingOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 9, 10, 11};

// Key sizes that leave the maps without rehashing while a catalogue is built; the add-in's
// plain names grow the name map once more.
constexpr size_t kFamilyMemberCapacity = 256;

bool InRange(LONG id, LONG first, LONG last) { return id >= first && id <= last; }

}  // namespace

// ------------------------------------------------------------------------------------------------
// The plain entries

void CFieldCatalog::CPlainEntries::BuildAll() noexcept {
    for (int position = 0; position < kPlainEntryCount; ++position) {
        new (&m_storage[static_cast<size_t>(position) * sizeof(CFx)])
            CFx(content::PlainEntryRow(position), content::PlainEntryLowerName(position),
                content::PlainEntryLowerNameLength(position));
        m_built = position + 1;
    }
}

CFieldCatalog::CPlainEntries::~CPlainEntries() {
    while (m_built > 0) At(--m_built).~CFx();
}

// ------------------------------------------------------------------------------------------------
// Construction and destruction

CFieldCatalog::CFieldCatalog() {
    // Members that throw while this body runs are released in reverse: the family under
    // construction, the families filed, the two maps, then the plain entries last to first.
    m_plain.BuildAll();
    m_nameMap.reserve(kFamilyMemberCapacity);
    m_idMap.reserve(kFamilyMemberCapacity);
    SetMarks();
    m_families.reserve(kFamilyEntryCount);
    for (const content::CFamilyContentRow& row : content::FamilyRows()) {
        std::unique_ptr<CFx> family = CFx::ConstructFamily(
            row.familyKind, row.formatPreset, row.baseName, row.indicatorKind, row.shortLabel, row.longLabel,
            row.fieldId, row.indicatorId, row.intradayHistoryId, row.intradayId);
        AddFx(family.get());
        m_families.push_back(std::move(family));
    }
}

CFieldCatalog::~CFieldCatalog() {
    // The maps only point at entries; the families go before the plain entries.
    m_idMap.clear();
    m_nameMap.clear();
    m_families.clear();
}

void CFieldCatalog::SetMarks() {
    for (const content::CIdRange& range : content::EditableIdRanges()) {
        for (LONG id = range.first; id <= range.last; ++id) {
            m_plain.At(content::PlainEntryPosition(id)).MarkEditableColumn();
        }
    }
    for (const content::CIdRange& range : content::LiveIdRanges()) {
        for (LONG id = range.first; id <= range.last; ++id) {
            m_plain.At(content::PlainEntryPosition(id)).MarkFollowsLiveQuote();
        }
    }
}

void CFieldCatalog::AddFx(const CFx* family) {
    for (int formulaKind : kFilingOrder) AddFxKind(formulaKind, family);
}

void CFieldCatalog::AddFxKind(int formulaKind, const CFx* family) {
    if (!family->SlotCounts(formulaKind)) return;
    m_idMap[family->GetFamilySlot(formulaKind)->memberId] = family;
    CString name = family->GetFamilyFunctionName(formulaKind);
    m_nameMap.insert_or_assign(std::move(name.str()), family);
}

// ------------------------------------------------------------------------------------------------
// Lookups

const CFx* CFieldCatalog::GetFieldDef(LONG fieldId) const {
    int position = content::PlainEntryPosition(fieldId);
    if (position >= 0) return &m_plain.At(position);
    auto found = m_idMap.find(fieldId);
    return found == m_idMap.end() ? nullptr : found->second;
}

const CFx& CFieldCatalog::GetPlainEntry(int position) const { return m_plain.At(position); }

bool CFieldCatalog::IsRangeField(LONG fieldId) const {
    const CFx* fx = GetFieldDef(fieldId);
    if (!fx) return false;
    if (fx->isFamily) {
        int kind = fx->GetFieldFamily(fieldId);
        bool computed =
            (kind >= kFormulaKindDailyIndicator && kind <= kFormulaKindIntradayHistoryIndicator) ||
            (kind >= kFormulaKindDailyRange && kind <= kFormulaKindIntradayRange);
        return computed && fx->GetFamilySlot(kind)->memberId == fieldId;
    }
    const wchar_t* category = fx->category;
    return category[0] == L'H' && category[1] != L'\0' && category[2] == L'R';
}

bool CFieldCatalog::IsIntradayField(LONG fieldId) const {
    // The live intraday series (without 5015-5018) and the intraday indicators with a plain entry.
    if (InRange(fieldId, 5001, 5014) || fieldId == 5019 || InRange(fieldId, 6000, 6010) || fieldId == 6020 ||
        fieldId == 6030 || fieldId == 6040 || InRange(fieldId, 6050, 6060) || InRange(fieldId, 6065, 6121) ||
        InRange(fieldId, 6126, 6146)) {
        return true;
    }
    auto found = m_idMap.find(fieldId);
    return found != m_idMap.end() && found->second->IsIntradayEntry(fieldId);
}

bool CFieldCatalog::IsOptionDateField(LONG fieldId) {
    return InRange(fieldId, 70020, 70024) || InRange(fieldId, 70074, 70079) ||
           InRange(fieldId, 70096, 70099) || fieldId == 70170 || fieldId == 70171;
}

bool CFieldCatalog::IsOptionContractField(LONG fieldId) {
    return InRange(fieldId, 70025, 70069) || fieldId == 70073 || InRange(fieldId, 70080, 70095);
}

bool CFieldCatalog::IsInsiderTransactionField(LONG fieldId) { return InRange(fieldId, 72000, 72014); }

bool CFieldCatalog::IsBalanceSheetQuarterField(LONG fieldId) {
    return InRange(fieldId, 70400, 70428) || InRange(fieldId, 70430, 70472) ||
           InRange(fieldId, 70475, 70477) || fieldId == 70480 || InRange(fieldId, 70482, 70484) ||
           InRange(fieldId, 70486, 70488);
}

bool CFieldCatalog::IsBalanceSheetYearField(LONG fieldId) {
    return InRange(fieldId, 71400, 71428) || InRange(fieldId, 71430, 71472) ||
           InRange(fieldId, 71475, 71477) || fieldId == 71480 || InRange(fieldId, 71482, 71484) ||
           InRange(fieldId, 71486, 71488);
}

bool CFieldCatalog::IsBalanceSheetGrowthYearField(LONG fieldId) { return InRange(fieldId, 201500, 201542); }

bool CFieldCatalog::IsCashFlowGrowthQuarterField(LONG fieldId) { return InRange(fieldId, 102000, 102033); }

bool CFieldCatalog::IsCashFlowGrowthYearField(LONG fieldId) { return InRange(fieldId, 202000, 202033); }

bool CFieldCatalog::IsFinancialGrowthQuarterField(LONG fieldId) { return InRange(fieldId, 102500, 102537); }

bool CFieldCatalog::IsFinancialGrowthYearField(LONG fieldId) { return InRange(fieldId, 202500, 202537); }

bool CFieldCatalog::IsIndexMembershipField(LONG fieldId) {
    return fieldId == 10140 || InRange(fieldId, 10145, 10151) || fieldId == 10153 || fieldId == 10154;
}

// ------------------------------------------------------------------------------------------------
// The name map

const CFx* CFieldCatalog::LookupName(LPCWSTR lowerName) const {
    return lowerName ? LookupName(std::wstring_view(lowerName)) : nullptr;
}

const CFx* CFieldCatalog::LookupName(std::wstring_view lowerName) const {
    auto found = m_nameMap.find(lowerName);
    return found == m_nameMap.end() ? nullptr : found->second;
}

void CFieldCatalog::SetNameAt(std::wstring_view lowerName, const CFx* entry) {
    auto found = m_nameMap.find(lowerName);
    if (found != m_nameMap.end()) {
        found->second = entry;
    } else {
        m_nameMap.emplace(std::wstring(lowerName), entry);
    }
}

void CFieldCatalog::AddPlainEntryNames() {
    m_nameMap.reserve(m_nameMap.size() + kPlainEntryCount);
    for (int position = 0; position < kPlainEntryCount; ++position) {
        const CFx& fx = m_plain.At(position);
        if (fx.lowerNameLength == 0 || InRange(fx.id, 198, 203)) continue;
        SetNameAt(std::wstring_view(fx.lowerName, static_cast<size_t>(fx.lowerNameLength)), &fx);
    }
}
