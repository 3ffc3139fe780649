#pragma once
// CFx: one entry of the field catalogue. A plain entry describes one field (its id, formula name,
// captions, category, value kind and display formats); a family entry describes one indicator
// or statistic that exists in several periods and forms, under several member ids, one per
// formula kind. Entries are built once with the catalogue and read-only afterwards; any thread
// may read them without a lock.
//
// Texts are wide and never null (an absent text is empty). An entry built from the catalogue's
// built-in content points at that content; an entry built from other texts keeps its own copy.
// Read them as LPCWSTR or take a CString of them (CString s = fx.shortLabel;).

#include <initializer_list>
#include <memory>

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

namespace jov::catalogue {
struct CFxContentRow;
}

// Formula kinds: the number GetFieldFamily gives a field id. It names the prefix and the period
// of a family member, and selects the family's slot that holds the member's id.
enum : int {
    kFormulaKindNone = 0,
    kFormulaKindDailyHistory = 1,              // jovh
    kFormulaKindWeeklyHistory = 2,             // jovhw
    kFormulaKindMonthlyHistory = 3,            // jovhm
    kFormulaKindIntradayHistory = 4,           // jovhi
    kFormulaKindDailyIndicator = 5,            // jovxh
    kFormulaKindWeeklyIndicator = 6,           // jovxhw
    kFormulaKindMonthlyIndicator = 7,          // jovxhm
    kFormulaKindIntradayHistoryIndicator = 8,  // jovxhi
    kFormulaKindIntradayIndicator = 9,         // jovxi
    kFormulaKindPosition = 10,                 // jovp
    kFormulaKindQuote = 11,                    // no prefix; no family fills it
    kFormulaKindDailyRange = 12,               // jovrh
    kFormulaKindWeeklyRange = 13,              // jovrhw
    kFormulaKindMonthlyRange = 14,             // jovrhm
    kFormulaKindIntradayRange = 15,            // jovrhi
};

// One member of a family: its id (-1 when the family has no such member) and two flags. A slot
// counts when it is present and, in a range family, also range-enabled.
struct CFxSlot {
    LONG memberId = -1;
    bool rangeEnabled = false;
    bool present = false;
};

class CFx {
  public:
    static constexpr int kSlotCount = 16;
    static const CFxSlot kEmptySlots[kSlotCount];

    // A plain entry from its ten values (value type, value class, format code and decimals are
    // displayFormat, valueKind, gridFormat and decimals). The texts are copied; a failed
    // allocation throws std::bad_alloc and leaves nothing behind.
    CFx(LONG id, int indicatorKind, LPCWSTR functionName, LPCWSTR shortLabel, LPCWSTR longLabel,
        LPCWSTR category, int displayFormat, int valueKind, int gridFormat, int decimals);

    // A family entry on the heap, from its family kind (1-7: which slots its ids fill), its
    // format preset (0-9: its presentation), base name, indicator kind (-1 when no calculator
    // computes it), labels and the four ids it is made from (history, indicator, indicator over
    // intraday history, intraday indicator; an id the kind does not use is ignored).
    static std::unique_ptr<CFx> ConstructFamily(int familyKind, int formatPreset, LPCWSTR baseName,
                                                int indicatorKind, LPCWSTR shortLabel, LPCWSTR longLabel,
                                                LONG fieldId, LONG indicatorId, LONG intradayHistoryId,
                                                LONG intradayId);

    ~CFx();
    CFx(const CFx&) = delete;
    CFx& operator=(const CFx&) = delete;

    // Derives textClass, dateFormat, lowerName and lowerNameLength from the entry's values.
    void FinishFormat();

    // The two marks the catalogue sets once all plain entries exist.
    void MarkEditableColumn() { isEditable = true; }
    void MarkFollowsLiveQuote() { followsLiveQuote = true; }

    // The slot of a formula kind (1-15), or null for any other number.
    const CFxSlot* GetFamilySlot(int formulaKind) const;
    // True when the slot of the formula kind names a member of this family.
    bool SlotCounts(int formulaKind) const;
    // The lower-case formula name of the member of a formula kind (prefix + lower-case base name),
    // or an empty text when this family has no such member.
    CString GetFamilyFunctionName(int formulaKind) const;
    // The formula kind of a field id (kFormulaKind...), as this entry reads it: a range family's
    // history ids are range statistics (12-15), any other entry's are history series (1-4).
    int GetFieldFamily(LONG fieldId) const;
    // True when the id is an intraday field of this entry: for a family, its intraday indicator
    // member; for a plain entry, a category beginning with "I".
    bool IsIntradayEntry(LONG fieldId) const;

    // The prefix of a formula kind ("jovh", "jovxhw", ...); empty for 11 and unknown kinds.
    static LPCWSTR GetFormulaKindPrefix(int formulaKind);
    // The bar period of a formula kind's history: 'D', 'W', 'M' or 'I'; 0 for kinds without one.
    static wchar_t GetFormulaKindPeriodLetter(int formulaKind);

    // Fields in declaration order. The initial values are those of a plain entry before its
    // construction values are filled in.
    LONG id = -1;           // the field id; -1 in a family entry
    int indicatorKind = 0;  // calculator that computes the value; 0 stored or quoted; -1 family without one
    LPCWSTR functionName = L"";     // formula name; empty for portfolio columns and in a family entry
    LPCWSTR shortLabel = L"";       // grid column caption
    LPCWSTR longLabel = L"";        // property-list item name
    LPCWSTR category = L"";         // "D", "X", "I", "IR", "HD", "HW", "HM", "HDR", ...; empty in a family
    bool isEditable = false;        // the user types this value in
    int gridFormat = 0;             // format code of a grid column
    int decimals = 0;               // fraction digits; -1 and -2 also pick a text's class
    int valueKind = 0;              // value class: 0 text, 1 number, 2 date or time
    int displayFormat = 0;          // value type: how a property list formats and aligns the value
    bool followsLiveQuote = false;  // the live mark
    int textClass = 0;              // derived display kind
    LPCWSTR dateFormat = L"";       // derived for dates and times; empty otherwise
    LPCWSTR lowerName = L"";        // derived: functionName in lower case
    int lowerNameLength = 0;        // derived: its length in characters
    LPCWSTR familyBaseName = L"";   // family entry: the formula name without its prefix
    LPCWSTR familyBaseNameLower = L"";  // family entry: the base name in lower case
    bool isFamily = false;
    int familyKind = 0;     // 1-7 in a family entry, 0 in a plain entry
    int formatPreset = 10;  // 0-9 in a family entry, 10 in a plain entry
    // The 16 slots, one per formula kind (GetFamilySlot). A plain entry's slots are shared and
    // all empty, so that the catalogue's many plain entries stay small.
    const CFxSlot* familySlots = kEmptySlots;
    bool usesPreset = false;     // the family marker: a family entry whose formats come from its preset
    bool isRangeFamily = false;  // family kinds 3 and 4: range statistics

  private:
    friend class CFieldCatalog;
    struct FamilyTag {};

    // A plain entry over the catalogue's built-in content, whose lower-case name was made when
    // the program was compiled; it copies nothing and cannot fail.
    CFx(const jov::catalogue::CFxContentRow& row, LPCWSTR preparedLowerName,
        int preparedLowerNameLength) noexcept;
    explicit CFx(FamilyTag) noexcept;

    void SetValues(LONG fieldId, int indicator, int valueType, int valueClass, int formatCode, int digits);
    // Copies the texts the pointers refer to into one block the entry owns and points them at
    // the copies; returns a further, writable copy of `extra` in the same block.
    wchar_t* OwnTexts(std::initializer_list<LPCWSTR*> texts, LPCWSTR extra);
    void FillSlots(LONG fieldId, LONG indicatorId, LONG intradayHistoryId, LONG intradayId);
    void ApplyFormatPreset();

    std::unique_ptr<wchar_t[]> m_ownedTexts;
    std::unique_ptr<CFxSlot[]> m_ownedSlots;  // a family entry's slots
    bool m_lowerNameToFold = false;           // lowerName is a copy of functionName not yet lower-cased
};
