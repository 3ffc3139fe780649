#include "common/addin_seam/formula_request.h"

#include <cmath>
#include <iterator>

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/field_ids.h"

namespace {

constexpr const wchar_t* kBlanks = L" \t\r\n";

// The date fields whose "no value" status shows as "#Fetch".
constexpr std::int32_t kDateFieldIds[] = {10005, 70000, 70020, 70100, 70150, 70160, 70201, 70427,
                                          70517, 70617, 71201, 71427, 71517, 71617, 72000};

bool IsDateField(std::int32_t id) {
    for (std::int32_t d : kDateFieldIds)
        if (d == id) return true;
    return false;
}

const double* NumberAt(std::initializer_list<const double*> numbers, std::size_t index) {
    return index < numbers.size() ? *(numbers.begin() + index) : nullptr;
}

bool InRange(std::int32_t id, std::int32_t first, std::int32_t last) { return id >= first && id <= last; }

// The intraday formulas whose numbers take the intraday layout without asking the catalogue.
bool IsFixedIntradayId(std::int32_t id) {
    return InRange(id, 80000, 80006) || id == 80031 || InRange(id, 90000, 90010) || id == 90020 ||
           id == 90030 || id == 90040 || InRange(id, 90050, 90060) || InRange(id, 90065, 90121) ||
           InRange(id, 90126, 90146);
}

// A member of an indicator family computed over intraday history.
bool IsIntradayFamilyMember(std::int32_t id, const CFieldCatalog* catalogue) {
    if (!catalogue) return false;
    const CFx* entry = catalogue->GetFieldDef(id);
    if (!entry || !entry->isFamily) return false;  // plain fields are not in the family id map
    if (entry->GetFieldFamily(id) != kFormulaKindIntradayHistoryIndicator) return false;
    const CFxSlot* slot = entry->GetFamilySlot(kFormulaKindIntradayHistoryIndicator);
    return slot && slot->memberId == id;
}

bool IsRangeIntradayId(std::int32_t id) { return InRange(id, 80008, 80036) && id != 80031; }

}  // namespace

std::int32_t FormulaRequest::TruncateNumber(const double* value) {
    if (!value) return 0;
    double t = std::trunc(*value);
    // Out of range (and not a number) is undefined for a conversion; requests carry the
    // 32-bit minimum for it.
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) return INT32_MIN;
    return static_cast<std::int32_t>(t);
}

FormulaRequest::FormulaRequest() = default;

FormulaRequest::FormulaRequest(const char* symbolText, const char* sourceText, std::int32_t formulaId,
                               std::initializer_list<const double*> values) {
    SetText(symbol, symbolText);
    SetText(source, sourceText);
    id = formulaId;
    for (std::size_t i = 0; i < 6; ++i) numbers[i] = TruncateNumber(NumberAt(values, i));
    Normalise();
}

FormulaRequest::FormulaRequest(const char* fieldName, const char* symbolText, const char* sourceText,
                               std::int32_t wrapper, std::initializer_list<const double*> values,
                               CString extraText, std::int32_t formulaId, const CFieldCatalog* catalogue) {
    SetText(formulaName, fieldName);
    SetText(symbol, symbolText);
    SetText(source, sourceText);
    if (!extraText.IsEmpty()) extraText1 = extraText;
    wrapperId = wrapper;
    id = formulaId;
    ApplyWrapperLayout(values, catalogue);
    Normalise();
}

FormulaRequest::FormulaRequest(const char* symbolText, const char* sourceText, std::int32_t formulaId,
                               const char* text, const double* number) {
    SetText(symbol, symbolText);
    SetText(source, sourceText);
    SetText(extraText1, text);
    id = formulaId;
    numbers[0] = TruncateNumber(number);
    Normalise();
}

FormulaRequest::FormulaRequest(const char* symbolText, const char* sourceText, std::int32_t formulaId,
                               const char* text1, const char* text2, const char* text3, const char* text4) {
    SetText(symbol, symbolText);
    SetText(source, sourceText);
    SetText(extraText1, text1);
    SetText(extraText2, text2);
    SetText(extraText3, text3);
    SetText(extraText4, text4);
    id = formulaId;
    Normalise();
}

void FormulaRequest::SetText(RecordText& field, const char* text) {
    if (!text || !*text) return;
    // Symbols, sources and field names are nearly always short ASCII: widened in place, with
    // no converted copy on the heap for every formula.
    wchar_t ascii[64];
    std::size_t length = 0;
    while (length + 1 < std::size(ascii) && static_cast<unsigned char>(text[length]) - 1u < 0x7Fu) {
        ascii[length] = static_cast<wchar_t>(text[length]);
        ++length;
    }
    if (!text[length]) {
        ascii[length] = L'\0';
        field = ascii;
        return;
    }
    CString wide(text);  // the thread's ANSI code page is UTF-8
    if (!wide.IsEmpty()) field = wide;
}

void FormulaRequest::ApplyWrapperLayout(std::initializer_list<const double*> values,
                                        const CFieldCatalog* catalogue) {
    const double* x[10] = {};
    for (std::size_t i = 0; i < 9; ++i) x[i + 1] = NumberAt(values, i);
    for (int i = 0; i < 6; ++i) numbers[i] = TruncateNumber(x[i + 1]);

    if (id == kDeleteId || id == kHistoricDeleteId) direct = 1;
    if (id == kFieldIsMemberOfIndex || id == kFieldIsMemberOfIndexOnDate) numbers[0] = numbers[1];

    // A date-time pair goes into two numbers, merged when both arguments exist; otherwise the
    // date keeps its plain value and the time stays 0.
    auto mergePair = [&](const double* date, const double* time, int dateSlot, int timeSlot, bool keepDate) {
        if (date && time) {
            double d = *date, t = *time;
            MergeDateTimeArguments(d, t);
            numbers[dateSlot] = TruncateNumber(&d);
            numbers[timeSlot] = TruncateNumber(&t);
        } else {
            numbers[dateSlot] = keepDate ? TruncateNumber(date) : 0;
            numbers[timeSlot] = 0;
        }
    };

    if (IsFixedIntradayId(id) || IsIntradayFamilyMember(id, catalogue)) {
        extended = 1;
        mergePair(x[1], x[2], 0, 6, true);
        numbers[1] = TruncateNumber(x[5]);
        numbers[2] = TruncateNumber(x[6]);
        numbers[3] = TruncateNumber(x[7]);
        numbers[4] = TruncateNumber(x[8]);
        numbers[5] = TruncateNumber(x[9]);
        numbers[7] = TruncateNumber(x[3]);
        numbers[8] = TruncateNumber(x[4]);
    } else if (IsRangeIntradayId(id)) {
        extended = 1;
        mergePair(x[1], x[2], 0, 6, true);
        numbers[1] = TruncateNumber(x[7]);
        numbers[2] = TruncateNumber(x[8]);
        numbers[3] = TruncateNumber(x[9]);
        numbers[4] = 0;
        numbers[5] = 0;
        numbers[7] = TruncateNumber(x[5]);
        numbers[8] = TruncateNumber(x[6]);
        mergePair(x[3], x[4], 9, 10, false);
    }
}

void FormulaRequest::Normalise() {
    auto clean = [](RecordText& field, bool upper) {
        if (field.IsEmpty()) return;
        CString text = field;
        if (upper)
            text.MakeUpper();
        else
            text.MakeLower();
        text.Trim(kBlanks);
        field = text;
    };
    clean(symbol, true);
    if (!source.IsEmpty()) {
        CString text = source;
        text.MakeUpper();
        text.Trim(kBlanks);
        if (text.GetLength() >= 1 && text[0] == L'#') {
            direct = 1;
            text = text.Mid(1);
        }
        source = text;
    }
    clean(formulaName, false);
    clean(extraText1, true);
    clean(extraText2, true);
    clean(extraText3, true);
    clean(extraText4, true);
    clean(account, true);
    if (wrapperId == kStaticWrapperId) direct = 1;
    if (id == kInvalidFormulaId) {
        status = kInvalidFormulaStatus;
        direct = 1;
    }
    if (id == kDeleteId || id == kHistoricDeleteId || id == kDiagnosticsId) direct = 1;
}

void FormulaRequest::SetAnswerText(const CString& text) {
    answerIsText = 1;
    if (!text.IsEmpty()) answerText = text;
}

void FormulaRequest::ApplyStatusText() {
    switch (status) {
        case 1:
            SetAnswerText(L"#INVALID_DATASOURCE");
            break;
        case 5:
            SetAnswerText(L"#N/A");
            break;
        case 7:
            if (id == kTradeTimeId) SetAnswerText(L"#Fetch");
            break;
        case 12:
            SetAnswerText(L"#SOURCE!");
            break;
        case 13:
            SetAnswerText(L"#SOURCE_NOT_SUBSCRIBED");
            if (id == kTradeTimeId) SetAnswerText(L"#Fetch");
            break;
        case 14:
            SetAnswerText(L"#JOV_INVALID_FX");
            break;
        case 205:
            if (IsDateField(id)) {
                SetAnswerText(L"#Fetch");
            } else {
                answerIsText = 0;
                answerNumber = 0.0;
            }
            break;
        case 206:
            SetAnswerText(L"#RANGE");
            break;
        case 207:
            SetAnswerText(L"#JOVCALC");
            break;
        default:
            break;
    }
}
