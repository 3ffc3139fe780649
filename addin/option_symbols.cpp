#include "addin/option_symbols.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>

#include "addin/xl_oper_pair.h"
#include "common/addin_seam/formula_request.h"
#include "common/helpers/number_text.h"
#include "common/settings/source_ids.h"
#include "platform/com/ole_date.h"

namespace {

constexpr const wchar_t* kWhiteSpace = L" \t\r\n";

// The five ways sources write an option symbol.
enum class SymbolForm { kNone, kCompact, kMonthLetter, kPaddedWithSuffix, kUnderscore, kPadded };

// The parts of a symbol while it is read or written.
struct OptionParts {
    CString root;
    CString yy, mm, dd;
    CString right;  // "C" or "P"
    std::int32_t whole = 0;
    std::int32_t thousandths = 0;
    double Strike() const { return whole + thousandths / 1000.0; }
};

bool Among(int id, std::initializer_list<int> ids) {
    for (int i : ids)
        if (i == id) return true;
    return false;
}

// The form of a source id as the target of a conversion (or, with build set, of a build).
SymbolForm TargetForm(int id, bool build) {
    if (Among(id, {1, 13, 16, 21, 22, 1001, 1002, 1031})) return SymbolForm::kCompact;
    if (Among(id, {7, 1003})) return SymbolForm::kMonthLetter;
    if (Among(id, {8, 1004})) return SymbolForm::kPaddedWithSuffix;
    if (build ? Among(id, {9, 1005}) : Among(id, {9, 12, 1005})) return SymbolForm::kUnderscore;
    if (build ? Among(id, {14, 1028}) : Among(id, {11, 14, 1028})) return SymbolForm::kPadded;
    return SymbolForm::kNone;
}

// The form a symbol of an origin source is read in.
SymbolForm OriginForm(int id) { return TargetForm(id, false); }

// A source name's id: real-time numbering first, then historical, then the two TD Ameritrade
// names that neither table holds; -1 for no source.
int SourceId(const CString& name) {
    int id = GetSourceIdByName(name, kRealtimeNumbering);
    if (id == -1) id = GetSourceIdByName(name, kHistoricNumbering);
    if (id == -1 && name == L"TDA") id = 9;
    if (id == -1 && name == L"TDA-SNAP") id = 12;
    return id;
}

CString Prepared(const char* text) {
    CString s(text ? text : "");
    s.MakeUpper();
    s.Trim(kWhiteSpace);
    return s;
}

// The leading decimal digits of a text as an integer (0 when there are none).
std::int32_t LeadingInteger(const CString& text) {
    long long value = 0;
    for (int i = 0; i < text.GetLength() && std::iswdigit(text[i]) && value < 1000000000LL; ++i)
        value = value * 10 + (text[i] - L'0');
    return static_cast<std::int32_t>(value);
}

// A strike written as a decimal number: the whole part cut toward zero, the thousandths rounded.
void ReadDecimalStrike(const CString& text, OptionParts& parts) {
    double strike = std::wcstod(text.GetString(), nullptr);
    double whole = std::trunc(strike);
    parts.whole = FormulaRequest::TruncateNumber(&whole);
    double thousandths = std::round((strike - whole) * 1000.0);
    parts.thousandths = FormulaRequest::TruncateNumber(&thousandths);
}

// Position of the last "C" or the last "P", whichever stands further right; -1 when neither.
int RightPosition(const CString& symbol) {
    return std::max(symbol.ReverseFind(L'C'), symbol.ReverseFind(L'P'));
}

// Reads root, date, right and an eight-character strike (forms A and E): false when the symbol
// does not parse.
bool ReadCompact(const CString& symbol, OptionParts& parts, bool trimRoot) {
    int p = RightPosition(symbol);
    if (p < 6) return false;
    parts.right = symbol.Mid(p, 1);
    CString strike = symbol.Mid(p + 1);
    CString date = symbol.Mid(p - 6, 6);
    parts.yy = date.Left(2);
    parts.mm = date.Mid(2, 2);
    parts.dd = date.Mid(4, 2);
    parts.root = symbol.Left(p - 6);
    if (trimRoot) parts.root.Trim(kWhiteSpace);
    if (strike.GetLength() == 8) {
        parts.whole = LeadingInteger(strike.Left(5));
        parts.thousandths = LeadingInteger(strike.Right(3));
    }
    return true;
}

bool ReadSymbol(SymbolForm form, const CString& symbol, OptionParts& parts) {
    switch (form) {
        case SymbolForm::kCompact:
            return ReadCompact(symbol, parts, false);
        case SymbolForm::kPadded:
            return ReadCompact(symbol, parts, true);
        case SymbolForm::kPaddedWithSuffix: {
            int bracket = symbol.ReverseFind(L'[');
            if (bracket < 6) return false;
            return ReadCompact(symbol.Left(bracket), parts, true);
        }
        case SymbolForm::kMonthLetter: {
            int q = symbol.GetLength() - 1;
            while (q >= 0 && !(symbol[q] >= L'A' && symbol[q] <= L'X')) --q;
            if (q < 5) return false;
            wchar_t letter = symbol[q];
            bool call = letter <= L'L';
            int month = call ? letter - L'A' + 1 : letter - L'M' + 1;
            parts.right = call ? L"C" : L"P";
            parts.mm.Format(L"%02d", month);
            ReadDecimalStrike(symbol.Mid(q + 1), parts);
            parts.yy = symbol.Mid(q - 4, 2);
            parts.dd = symbol.Mid(q - 2, 2);
            parts.root = symbol.Left(q - 4);
            return true;
        }
        case SymbolForm::kUnderscore: {
            int p = RightPosition(symbol);
            if (p < 6) return false;
            parts.right = symbol.Mid(p, 1);
            ReadDecimalStrike(symbol.Mid(p + 1), parts);
            CString date = symbol.Mid(p - 6, 6);
            parts.mm = date.Left(2);
            parts.dd = date.Mid(2, 2);
            parts.yy = date.Mid(4, 2);
            // The character in front of the date separates it from the root, whatever it is.
            parts.root = p >= 7 ? symbol.Left(p - 7) : CString();
            return true;
        }
        case SymbolForm::kNone:
            break;
    }
    return false;
}

CString Strike8(const OptionParts& parts) {
    CString s;
    s.Format(L"%05d%03d", parts.whole, parts.thousandths);
    return s;
}

CString Root6(const CString& root) {
    CString padded = root;
    while (padded.GetLength() < 6) padded += L' ';
    return padded;
}

CString WriteSymbol(SymbolForm form, const OptionParts& parts, const CString& suffix) {
    switch (form) {
        case SymbolForm::kCompact:
            return parts.root + parts.yy + parts.mm + parts.dd + parts.right + Strike8(parts);
        case SymbolForm::kMonthLetter: {
            int month = LeadingInteger(parts.mm);
            CString letter;
            if (month >= 1 && month <= 12)
                letter = CString(static_cast<wchar_t>((parts.right == L"C" ? L'A' : L'M') + month - 1));
            return parts.root + parts.yy + parts.dd + letter + FormatNumberTrimmed(parts.Strike());
        }
        case SymbolForm::kPaddedWithSuffix:
            return Root6(parts.root) + parts.yy + parts.mm + parts.dd + parts.right + Strike8(parts) + suffix;
        case SymbolForm::kUnderscore:
            return parts.root + L"_" + parts.mm + parts.dd + parts.yy + parts.right +
                   FormatNumberTrimmed(parts.Strike());
        case SymbolForm::kPadded:
            return Root6(parts.root) + parts.yy + parts.mm + parts.dd + parts.right + Strike8(parts);
        case SymbolForm::kNone:
            break;
    }
    return {};
}

CString Answer(std::int32_t id, const char* symbolText, const char* targetText, const char* originText,
               std::int32_t date, double strike) {
    CString symbol = Prepared(symbolText);
    CString target = Prepared(targetText);
    CString origin = Prepared(originText);
    int targetId = SourceId(target);
    if (targetId == -1) return L"#SOURCE_FROM_ERROR";

    OptionParts parts;
    CString suffix = L"[SMART,OPT,USD]";
    SymbolForm form;
    if (id == kOptionSymbolBuildCallId || id == kOptionSymbolBuildPutId) {
        jov::com::OleDateParts day;
        if (jov::com::OleDateToParts(date, day)) {
            parts.yy.Format(L"%02d", day.year % 100);
            parts.mm.Format(L"%02d", day.month);
            parts.dd.Format(L"%02d", day.day);
        }
        parts.right = id == kOptionSymbolBuildCallId ? L"C" : L"P";
        double whole = std::trunc(strike);
        parts.whole = FormulaRequest::TruncateNumber(&whole);
        double thousandths = std::round((strike - whole) * 1000.0);
        parts.thousandths = FormulaRequest::TruncateNumber(&thousandths);
        parts.root = symbol;
        if (strike == 0.0 || date == 0 || parts.root.IsEmpty()) return L"#ERROR";
        form = TargetForm(targetId, true);
        if (form == SymbolForm::kNone) return L"#SOURCE_TO_ERROR";
        if (form == SymbolForm::kPaddedWithSuffix && parts.root.GetLength() >= 7 &&
            parts.root.Right(5) == L"[CAD]") {
            parts.root = parts.root.Left(parts.root.GetLength() - 5);
            suffix = L"[CDE,OPT,CAD]";
        }
    } else {
        int originId = SourceId(origin);
        SymbolForm originForm = originId == -1 ? SymbolForm::kNone : OriginForm(originId);
        if (originForm == SymbolForm::kNone || !ReadSymbol(originForm, symbol, parts)) return L"#ERROR";
        if ((parts.whole == 0 && parts.thousandths == 0) || parts.root.IsEmpty() || parts.yy.IsEmpty() ||
            parts.mm.IsEmpty() || parts.dd.IsEmpty() || parts.right.IsEmpty())
            return L"#ERROR";
        form = TargetForm(targetId, false);
        if (form == SymbolForm::kNone) return L"#SOURCE_TO_ERROR";
    }
    return WriteSymbol(form, parts, suffix);
}

std::int32_t WholeDay(const double* date) {
    if (!date) return 0;
    return FormulaRequest::TruncateNumber(date);
}

}  // namespace

void ConvertOptionSymbol(XlOperPair& answer, std::int32_t id, const char* symbol, const char* target,
                         const char* origin, std::int32_t date, double strike) {
    CString text = Answer(id, symbol, target, origin, date, strike);
    answer.SetText(text.ToUtf8().c_str());
}

LPXLOPER DispatchOptionSymbolConvert(const char* symbol, const char* fromSource, const char* toSource) {
    XlOperPair answer;
    ConvertOptionSymbol(answer, kOptionSymbolConvertId, symbol, toSource, fromSource, 0, 0.0);
    return answer.ReturnXloper();
}

LPXLOPER12 DispatchOptionSymbolConvert12(const char* symbol, const char* fromSource, const char* toSource) {
    XlOperPair answer;
    ConvertOptionSymbol(answer, kOptionSymbolConvertId, symbol, toSource, fromSource, 0, 0.0);
    return answer.ReturnXloper12();
}

LPXLOPER DispatchOptionSymbolBuild(std::int32_t id, const char* root, const double* date,
                                   const double* strike, const char* source) {
    XlOperPair answer;
    ConvertOptionSymbol(answer, id, root, source, nullptr, WholeDay(date), strike ? *strike : 0.0);
    return answer.ReturnXloper();
}

LPXLOPER12 DispatchOptionSymbolBuild12(std::int32_t id, const char* root, const double* date,
                                       const double* strike, const char* source) {
    XlOperPair answer;
    ConvertOptionSymbol(answer, id, root, source, nullptr, WholeDay(date), strike ? *strike : 0.0);
    return answer.ReturnXloper12();
}
