#include "addin/special_formulas.h"

#include <algorithm>
#include <string>

#include "addin/addin_state.h"
#include "addin/formula_registry.h"
#include "addin/request_formula_data.h"
#include "addin/value_conversions.h"
#include "addin/xl_oper_pair.h"
#include "common/addin_seam/formula_request.h"
#include "common/catalogue/field_ids.h"
#include "common/name_index/field_name_index.h"
#include "platform/win/text_convert.h"

namespace {

constexpr WORD kOwnershipBits = xlbitXLFree | xlbitDLLFree;
constexpr int kMaxValueText = kArgumentTextUnits - 1;

// What a wrapper reads from one of Value 1 to Value 4.
struct WrapperValue {
    double number = 0.0;
    CString text = L"0";
    bool isText = false;
    bool dateRead = false;
};

// The older form: numbers and texts (a text also through DATEVALUE); anything else, references
// included, reads as 0.
WrapperValue ReadOlderValue(LPXLOPER value) {
    WrapperValue v;
    if (!value) return v;
    switch (value->xltype & ~kOwnershipBits) {
        case xltypeNum:
            v.number = value->val.num;
            break;
        case xltypeInt:
            v.number = value->val.w;
            break;
        case xltypeStr: {
            v.isText = true;
            std::size_t count = value->val.str ? static_cast<unsigned char>(value->val.str[0]) : 0;
            CString text(
                jov::WideFromUtf8(std::string_view(value->val.str ? value->val.str + 1 : "", count)));
            v.text = text.Left(kMaxValueText);
            XLOPER date{};
            int rc = Excel4(xlfDatevalue, &date, 1, value);
            if ((date.xltype & ~kOwnershipBits) == xltypeNum) {
                v.number = date.val.num;
                v.dateRead = rc == xlretSuccess && date.val.num != 0.0;
            }
            Excel4(xlFree, nullptr, 1, &date);
            break;
        }
        default:
            break;
    }
    return v;
}

WrapperValue ReadValue12(LPXLOPER12 value) {
    WrapperValue v;
    XCHAR text[kArgumentTextUnits];
    bool dateRead = false;
    v.isText = ReadDateArgument(value, &v.number, text, &dateRead);
    v.dateRead = dateRead;
    v.text = CString(jov::WideFromUtf16(text));
    return v;
}

// The catalogue id of the formula a wrapper names; -1 when it names none.
std::int32_t WrappedFormulaId(const char* fx) {
    if (!formulaRegistry || !formulaRegistry->Catalogue()) return -1;
    CString name(fx ? fx : "");
    if (name.IsEmpty()) return -1;
    name.MakeLower();
    name.Trim(L" \t\r\n");
    LONG id = -1;
    FindFieldByName(*formulaRegistry->Catalogue(), name, id);
    return id;
}

template <bool kExcel12>
auto Return(XlOperPair& result) {
    if constexpr (kExcel12)
        return result.ReturnXloper12();
    else
        return result.ReturnXloper();
}

template <bool kExcel12>
auto Wrapper(std::int32_t wrapperId, const char* fx, const char* symbol, const char* source,
             const WrapperValue (&values)[4], const double* value5, const double* value6,
             const double* value7, const double* value8, const double* value9) {
    std::int32_t id = WrappedFormulaId(fx);
    // Value 1's text goes with the request: a number's is "0", as any argument that is no text.
    FormulaRequest request(fx, symbol, source, wrapperId,
                           {&values[0].number, &values[1].number, &values[2].number, &values[3].number,
                            value5, value6, value7, value8, value9},
                           values[0].text, id, formulaRegistry ? formulaRegistry->Catalogue() : nullptr);
    XlOperPair result;
    // The index formulas want a text in Value 1; the others a number, or a text read as a date.
    bool answerable = (id == kFieldNorgateText || id == kFieldIsMemberOfIndexOnDate)
                          ? values[0].isText
                          : (!values[0].isText || values[0].dateRead);
    if (answerable)
        RequestFormulaData(result, request);
    else
        result.SetError(xlerrValue);
    return Return<kExcel12>(result);
}

template <bool kExcel12>
auto Index(std::int32_t id, const char* symbol, const char* source, const char* text, const double* number) {
    FormulaRequest request(symbol, source, id, text, number);
    XlOperPair result;
    RequestFormulaData(result, request);
    return Return<kExcel12>(result);
}

template <bool kExcel12>
auto FinDynamics(std::int32_t id, const char* symbol, const char* source, const char* text1,
                 const char* text2, const char* text3, const char* text4) {
    FormulaRequest request(symbol, source, id, text1, text2, text3, text4);
    XlOperPair result;
    RequestFormulaData(result, request);
    return Return<kExcel12>(result);
}

}  // namespace

void XlOperPair::ReverseText(const char* text) {
    std::u16string units = jov::Utf16FromWide(jov::WideFromUtf8(text ? text : ""));
    std::reverse(units.begin(), units.end());
    SetText(jov::Utf8FromWide(jov::WideFromUtf16(units)).c_str());
}

LPXLOPER DispatchFxFormula(std::int32_t wrapperId, const char* fx, const char* symbol, const char* source,
                           LPXLOPER value1, LPXLOPER value2, LPXLOPER value3, LPXLOPER value4,
                           const double* value5, const double* value6, const double* value7,
                           const double* value8, const double* value9) {
    WrapperValue values[4] = {ReadOlderValue(value1), ReadOlderValue(value2), ReadOlderValue(value3),
                              ReadOlderValue(value4)};
    return Wrapper<false>(wrapperId, fx, symbol, source, values, value5, value6, value7, value8, value9);
}

LPXLOPER12 DispatchFxFormula12(std::int32_t wrapperId, const char* fx, const char* symbol, const char* source,
                               LPXLOPER12 value1, LPXLOPER12 value2, LPXLOPER12 value3, LPXLOPER12 value4,
                               const double* value5, const double* value6, const double* value7,
                               const double* value8, const double* value9) {
    WrapperValue values[4] = {ReadValue12(value1), ReadValue12(value2), ReadValue12(value3),
                              ReadValue12(value4)};
    return Wrapper<true>(wrapperId, fx, symbol, source, values, value5, value6, value7, value8, value9);
}

LPXLOPER DispatchIndexFormula(std::int32_t id, const char* symbol, const char* source, const char* text,
                              const double* number) {
    return Index<false>(id, symbol, source, text, number);
}

LPXLOPER12 DispatchIndexFormula12(std::int32_t id, const char* symbol, const char* source, const char* text,
                                  const double* number) {
    return Index<true>(id, symbol, source, text, number);
}

LPXLOPER DispatchFinDynamicsFormula(std::int32_t id, const char* symbol, const char* source,
                                    const char* text1, const char* text2, const char* text3,
                                    const char* text4) {
    return FinDynamics<false>(id, symbol, source, text1, text2, text3, text4);
}

LPXLOPER12 DispatchFinDynamicsFormula12(std::int32_t id, const char* symbol, const char* source,
                                        const char* text1, const char* text2, const char* text3,
                                        const char* text4) {
    return FinDynamics<true>(id, symbol, source, text1, text2, text3, text4);
}

LPXLOPER DispatchReverseString(const char* text) {
    XlOperPair result;
    result.ReverseText(text);
    return result.ReturnXloper();
}

LPXLOPER12 DispatchReverseString12(const char* text) {
    XlOperPair result;
    result.ReverseText(text);
    return result.ReturnXloper12();
}
