#include "common/catalogue/fx.h"

#include <algorithm>
#include <cwchar>

#include "common/catalogue/catalogue_content.h"

namespace {

LPCWSTR TextOrEmpty(LPCWSTR text) { return text ? text : L""; }

// Folds a text in place the way CString::MakeLower does, so that a caller that lower-cases a
// name with CString finds the key this entry files.
void FoldInPlace(wchar_t* text) {
    CString lower(text);
    lower.MakeLower();
    std::copy(lower.GetString(), lower.GetString() + lower.GetLength(), text);
}

// Slot position of each formula kind 1-15 (index 0 unused); the sixteenth slot serves none.
constexpr int kSlotOfFormulaKind[16] = {-1, 0, 1, 2, 6, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14, 8};

constexpr LPCWSTR kFormulaKindPrefix[16] = {
    L"",       L"jovh",  L"jovhw", L"jovhm", L"jovhi", L"jovxh",  L"jovxhw", L"jovxhm",
    L"jovxhi", L"jovxi", L"jovp",  L"",      L"jovrh", L"jovrhw", L"jovrhm", L"jovrhi",
};

}  // namespace

const CFxSlot CFx::kEmptySlots[CFx::kSlotCount] = {};

CFx::CFx(LONG fieldId, int indicator, LPCWSTR name, LPCWSTR shortText, LPCWSTR longText, LPCWSTR cat,
         int valueType, int valueClass, int formatCode, int digits) {
    SetValues(fieldId, indicator, valueType, valueClass, formatCode, digits);
    functionName = TextOrEmpty(name);
    shortLabel = TextOrEmpty(shortText);
    longLabel = TextOrEmpty(longText);
    category = TextOrEmpty(cat);
    lowerName = OwnTexts({&functionName, &shortLabel, &longLabel, &category}, functionName);
    m_lowerNameToFold = true;
    FinishFormat();
}

CFx::CFx(const jov::catalogue::CFxContentRow& row, LPCWSTR preparedLowerName,
         int preparedLowerNameLength) noexcept {
    SetValues(row.id, row.indicatorKind, row.displayFormat, row.valueKind, row.gridFormat, row.decimals);
    functionName = row.functionName;
    shortLabel = row.shortLabel;
    longLabel = row.longLabel;
    category = row.category;
    lowerName = preparedLowerName;
    lowerNameLength = preparedLowerNameLength;
    FinishFormat();
}

CFx::CFx(FamilyTag) noexcept {
    id = -1;
    gridFormat = 102;
    decimals = 0;
    valueKind = 1;
    displayFormat = 100;
    isFamily = true;
}

CFx::~CFx() = default;

void CFx::SetValues(LONG fieldId, int indicator, int valueType, int valueClass, int formatCode, int digits) {
    id = fieldId;
    indicatorKind = indicator;
    displayFormat = valueType;
    valueKind = valueClass;
    gridFormat = formatCode;
    decimals = digits;
}

wchar_t* CFx::OwnTexts(std::initializer_list<LPCWSTR*> texts, LPCWSTR extra) {
    size_t total = std::wcslen(extra) + 1;
    for (LPCWSTR* text : texts) total += std::wcslen(*text) + 1;
    m_ownedTexts = std::make_unique_for_overwrite<wchar_t[]>(total);
    wchar_t* next = m_ownedTexts.get();
    auto copy = [&next](LPCWSTR source) {
        wchar_t* start = next;
        next = std::copy(source, source + std::wcslen(source) + 1, next);
        return start;
    };
    wchar_t* extraCopy = copy(extra);
    for (LPCWSTR* text : texts) *text = copy(*text);
    return extraCopy;
}

void CFx::FinishFormat() {
    switch (valueKind) {
        case 1:
            textClass = 1;
            break;
        case 0:
            textClass = decimals == -1 ? 0 : (decimals == -2 ? 1 : 2);
            break;
        case 2:
            // A date or time keeps its display kind; its value type picks the date format.
            if (displayFormat == 4)
                dateFormat = L"%d-%b-%y";
            else if (displayFormat == 5)
                dateFormat = L"%H:%M:%S %p";
            else if (displayFormat == 6)
                dateFormat = L"%H:%M:%S %p  %d-%b-%y";
            break;
        default:
            break;
    }
    if (m_lowerNameToFold) {
        // The copy lies in the entry's own block, so it may be written.
        FoldInPlace(const_cast<wchar_t*>(lowerName));
        lowerNameLength = static_cast<int>(std::wcslen(lowerName));
        m_lowerNameToFold = false;
    }
}

std::unique_ptr<CFx> CFx::ConstructFamily(int kind, int preset, LPCWSTR baseName, int indicator,
                                          LPCWSTR shortText, LPCWSTR longText, LONG fieldId, LONG indicatorId,
                                          LONG intradayHistoryId, LONG intradayId) {
    std::unique_ptr<CFx> fx(new CFx(FamilyTag{}));
    fx->m_ownedSlots = std::make_unique<CFxSlot[]>(kSlotCount);
    fx->familySlots = fx->m_ownedSlots.get();
    fx->indicatorKind = indicator;
    fx->shortLabel = TextOrEmpty(shortText);
    fx->longLabel = TextOrEmpty(longText);
    fx->familyBaseName = TextOrEmpty(baseName);
    wchar_t* lowerBase =
        fx->OwnTexts({&fx->familyBaseName, &fx->shortLabel, &fx->longLabel}, fx->familyBaseName);
    FoldInPlace(lowerBase);
    fx->familyBaseNameLower = lowerBase;
    fx->familyKind = kind;
    fx->formatPreset = preset;
    fx->usesPreset = kind >= 1 && kind <= 7;
    fx->FillSlots(fieldId, indicatorId, intradayHistoryId, intradayId);
    fx->ApplyFormatPreset();
    fx->FinishFormat();
    return fx;
}

void CFx::FillSlots(LONG fieldId, LONG indicatorId, LONG intradayHistoryId, LONG intradayId) {
    auto fill = [this](int formulaKind, LONG memberId) {
        CFxSlot& slot = m_ownedSlots[kSlotOfFormulaKind[formulaKind]];
        slot.memberId = memberId;
        slot.present = true;
        slot.rangeEnabled = isRangeFamily;
    };
    switch (familyKind) {
        case 2:  // history series as well as the indicator members of kind 1
            fill(kFormulaKindDailyHistory, fieldId);
            fill(kFormulaKindWeeklyHistory, fieldId + 10000);
            fill(kFormulaKindMonthlyHistory, fieldId + 20000);
            [[fallthrough]];
        case 1:  // an indicator over daily, weekly, monthly and intraday history and over intraday bars
            fill(kFormulaKindDailyIndicator, indicatorId);
            fill(kFormulaKindWeeklyIndicator, indicatorId + 10000);
            fill(kFormulaKindMonthlyIndicator, indicatorId + 20000);
            fill(kFormulaKindIntradayHistoryIndicator, intradayHistoryId);
            fill(kFormulaKindIntradayIndicator, intradayId);
            followsLiveQuote = true;
            break;
        case 3:  // a range statistic over daily, weekly, monthly and intraday history
        case 4:  // the same without the intraday member
            isRangeFamily = true;
            fill(kFormulaKindDailyRange, indicatorId);
            fill(kFormulaKindWeeklyRange, indicatorId + 10000);
            fill(kFormulaKindMonthlyRange, indicatorId + 20000);
            if (familyKind == 3) fill(kFormulaKindIntradayRange, intradayHistoryId);
            break;
        case 5:  // an account or position formula
            fill(kFormulaKindPosition, fieldId);
            break;
        case 6:  // a dated daily series
            fill(kFormulaKindDailyHistory, fieldId);
            break;
        case 7:  // an intraday history series
            fill(kFormulaKindIntradayHistory, fieldId);
            break;
        default:
            break;
    }
}

void CFx::ApplyFormatPreset() {
    struct Format {
        int displayFormat, valueKind, gridFormat, decimals;
    };
    static constexpr Format kPresets[] = {
        {100, 1, 102, 0},  // 0 whole number
        {3, 1, 102, 3},    // 1 number, 3 decimals
        {3, 1, 118, 3},    // 2 number, 3 decimals, format code 118
        {7, 1, 102, 5},    // 3 indicator value
        {11, 0, 101, -1},  // 4 text, display kind 0
        {10, 0, 101, -2},  // 5 text, display kind 1
        {10, 0, 101, 0},   // 6 text, display kind 2
        {4, 2, 110, 0},    // 7 date
        {5, 2, 104, 0},    // 8 time
        {6, 2, 109, 0},    // 9 date and time
    };
    // Any other preset keeps the whole-number format the family entry starts with.
    if (formatPreset < 0 || formatPreset >= static_cast<int>(std::size(kPresets))) return;
    const Format& format = kPresets[formatPreset];
    displayFormat = format.displayFormat;
    valueKind = format.valueKind;
    gridFormat = format.gridFormat;
    decimals = format.decimals;
}

const CFxSlot* CFx::GetFamilySlot(int formulaKind) const {
    if (formulaKind < 1 || formulaKind > 15) return nullptr;
    return &familySlots[kSlotOfFormulaKind[formulaKind]];
}

bool CFx::SlotCounts(int formulaKind) const {
    const CFxSlot* slot = GetFamilySlot(formulaKind);
    return slot && slot->present && (!isRangeFamily || slot->rangeEnabled);
}

LPCWSTR CFx::GetFormulaKindPrefix(int formulaKind) {
    return formulaKind >= 0 && formulaKind <= 15 ? kFormulaKindPrefix[formulaKind] : L"";
}

CString CFx::GetFamilyFunctionName(int formulaKind) const {
    if (!SlotCounts(formulaKind)) return CString();
    return CString(GetFormulaKindPrefix(formulaKind)) + familyBaseNameLower;
}

int CFx::GetFieldFamily(LONG fieldId) const {
    if (fieldId >= 40000 && fieldId <= 49999) return kFormulaKindDailyIndicator;
    if (fieldId >= 50000 && fieldId <= 59999) return kFormulaKindWeeklyIndicator;
    if (fieldId >= 60000 && fieldId <= 69999) return kFormulaKindMonthlyIndicator;
    if (fieldId >= 90000 && fieldId <= 99999) return kFormulaKindIntradayHistoryIndicator;
    if (fieldId >= 6000 && fieldId <= 6999) return kFormulaKindIntradayIndicator;
    if ((fieldId >= 10000 && fieldId <= 19999) || (fieldId >= 70000 && fieldId <= 73000)) {
        return isRangeFamily ? kFormulaKindDailyRange : kFormulaKindDailyHistory;
    }
    if (fieldId >= 20000 && fieldId <= 29999)
        return isRangeFamily ? kFormulaKindWeeklyRange : kFormulaKindWeeklyHistory;
    if (fieldId >= 30000 && fieldId <= 39999) {
        return isRangeFamily ? kFormulaKindMonthlyRange : kFormulaKindMonthlyHistory;
    }
    if (fieldId >= 80000 && fieldId <= 89999) {
        return isRangeFamily ? kFormulaKindIntradayRange : kFormulaKindIntradayHistory;
    }
    if (fieldId >= 400000 && fieldId <= 409999) return kFormulaKindPosition;
    if (fieldId >= 100 && fieldId <= 1000) return kFormulaKindQuote;
    return kFormulaKindNone;
}

bool CFx::IsIntradayEntry(LONG fieldId) const {
    if (isFamily) {
        return GetFieldFamily(fieldId) == kFormulaKindIntradayIndicator &&
               GetFamilySlot(kFormulaKindIntradayIndicator)->memberId == fieldId;
    }
    return category[0] == L'I';
}

wchar_t CFx::GetFormulaKindPeriodLetter(int formulaKind) {
    switch (formulaKind) {
        case 1:
        case 5:
        case 12:
            return L'D';
        case 2:
        case 6:
        case 13:
            return L'W';
        case 3:
        case 7:
        case 14:
            return L'M';
        case 4:
        case 8:
        case 15:
            return L'I';
        default:
            return 0;
    }
}
