#pragma once
// CFieldCatalog: the one table of every data field, grid column and worksheet formula the system
// knows, and of the indicator families built on them. Every program builds its own from the same
// built-in content, once, before it answers anything; afterwards it is read-only and any thread
// may read it without a lock.
//
// It holds the 2,535 plain entries inline at fixed positions, the 74 family entries (which it
// owns), an id map that finds a family under each of its member ids, and a name map keyed by
// lower-case formula name. The lookup by id resolves a plain id by a fixed index on the id and
// goes to the id map only for ids that are not plain.
//
// The object is large (the plain entries live in it); hold it on the heap unless it is short-lived.

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/catalogue/fx.h"
#include "platform/win/win_types.h"

class CFieldCatalog {
  public:
    static constexpr int kPlainEntryCount = 2535;
    static constexpr int kFamilyEntryCount = 74;

    // Builds the whole catalogue: the plain entries, the marks, the families and both maps.
    // Running out of memory throws std::bad_alloc and leaves nothing of the catalogue behind.
    CFieldCatalog();
    ~CFieldCatalog();
    CFieldCatalog(const CFieldCatalog&) = delete;
    CFieldCatalog& operator=(const CFieldCatalog&) = delete;

    // The entry that describes a field id: a plain entry, or the family entry whose member the id
    // is (tell the member by the entry's GetFieldFamily); null for an id without entry and for
    // the twelve entries found by name only (136, 137, 1000000, 1000002-1000008, 2000000, 2000001).
    const CFx* GetFieldDef(LONG fieldId) const;

    // The field is computed over a run of bars: a plain entry of category "H?R", or an indicator
    // or range-statistic member of a family.
    bool IsRangeField(LONG fieldId) const;
    // The field belongs to the live intraday series or its indicators.
    bool IsIntradayField(LONG fieldId) const;

    // Classes of ids, by the id alone.
    static bool IsOptionDateField(LONG fieldId);
    static bool IsOptionContractField(LONG fieldId);
    static bool IsInsiderTransactionField(LONG fieldId);
    static bool IsBalanceSheetQuarterField(LONG fieldId);
    static bool IsBalanceSheetYearField(LONG fieldId);
    static bool IsBalanceSheetGrowthYearField(LONG fieldId);
    static bool IsCashFlowGrowthQuarterField(LONG fieldId);
    static bool IsCashFlowGrowthYearField(LONG fieldId);
    static bool IsFinancialGrowthQuarterField(LONG fieldId);
    static bool IsFinancialGrowthYearField(LONG fieldId);
    static bool IsIndexMembershipField(LONG fieldId);

    // The name map. Keys are lower-case formula names compared exactly: lower-case a name before
    // looking it up. A built catalogue holds the family members' names; programs that look plain
    // formulas up by name add theirs once, right after construction and before the catalogue is
    // shared (AddPlainEntryNames, or SetNameAt entry by entry).
    const CFx* LookupName(LPCWSTR lowerName) const;
    const CFx* LookupName(std::wstring_view lowerName) const;
    // Files an entry under a key; an entry already filed under the key is replaced.
    void SetNameAt(std::wstring_view lowerName, const CFx* entry);
    // Files every plain entry that has a formula name under its lower-case name, except the six
    // pseudo-history formulas (ids 198-203), which are never found by name.
    void AddPlainEntryNames();

    int GetPlainEntryCount() const { return kPlainEntryCount; }
    // The plain entry at a catalogue position (0 to 2534).
    const CFx& GetPlainEntry(int position) const;
    int GetFamilyEntryCount() const { return static_cast<int>(m_families.size()); }
    // The family entries in catalogue order.
    const CFx& GetFamilyEntry(int index) const { return *m_families[static_cast<size_t>(index)]; }
    int GetIdMapCount() const { return static_cast<int>(m_idMap.size()); }
    int GetNameMapCount() const { return static_cast<int>(m_nameMap.size()); }

  private:
    // The plain entries in place, destroyed from the last built back to the first.
    class CPlainEntries {
      public:
        CPlainEntries() = default;
        ~CPlainEntries();
        CPlainEntries(const CPlainEntries&) = delete;
        CPlainEntries& operator=(const CPlainEntries&) = delete;
        void BuildAll() noexcept;
        CFx& At(int position) { return std::launder(reinterpret_cast<CFx*>(m_storage))[position]; }
        const CFx& At(int position) const {
            return std::launder(reinterpret_cast<const CFx*>(m_storage))[position];
        }

      private:
        alignas(CFx) std::byte m_storage[kPlainEntryCount * sizeof(CFx)];
        int m_built = 0;
    };

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::wstring_view key) const { return std::hash<std::wstring_view>{}(key); }
    };
    using NameMap = std::unordered_map<std::wstring, const CFx*, NameHash, std::equal_to<>>;

    // Files a family entry under each counting member: its id in the id map, its formula name in
    // the name map, formula kinds 1-8, 12-15, 9, 10, 11 in this order.
    void AddFx(const CFx* family);
    void AddFxKind(int formulaKind, const CFx* family);
    void SetMarks();

    CPlainEntries m_plain;
    NameMap m_nameMap;
    std::unordered_map<LONG, const CFx*> m_idMap;
    std::vector<std::unique_ptr<CFx>> m_families;
};
