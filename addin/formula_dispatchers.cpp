#include "addin/formula_dispatchers.h"

#include "addin/request_formula_data.h"
#include "addin/xl_oper_pair.h"
#include "common/addin_seam/formula_request.h"

namespace {

template <bool kExcel12>
auto Return(XlOperPair& result) {
    if constexpr (kExcel12)
        return result.ReturnXloper12();
    else
        return result.ReturnXloper();
}

// Answers the request and hands the value back in the form of the entry point.
template <bool kExcel12>
auto Answer(FormulaRequest& request) {
    XlOperPair result;
    RequestFormulaData(result, request);
    return Return<kExcel12>(result);
}

void AssignIfNotEmpty(RecordText& field, const char* text) {
    if (!text || !*text) return;
    CString wide(text);
    if (!wide.IsEmpty()) field = wide;
}

// A date and time argument pair into two numbers, merged when both exist.
void MergedPair(FormulaRequest& request, const double* date, const double* time, int dateSlot, int timeSlot) {
    if (date && time) {
        double d = *date, t = *time;
        MergeDateTimeArguments(d, t);
        request.numbers[dateSlot] = FormulaRequest::TruncateNumber(&d);
        request.numbers[timeSlot] = FormulaRequest::TruncateNumber(&t);
    } else {
        request.numbers[dateSlot] = FormulaRequest::TruncateNumber(date);
        request.numbers[timeSlot] = FormulaRequest::TruncateNumber(time);
    }
}

template <bool kExcel12>
auto Formula(std::int32_t id, const char* symbol, const char* source, const double* x1, const double* x2,
             const double* x3, const double* x4, const double* x5, const double* x6) {
    FormulaRequest request(symbol, source, id, {x1, x2, x3, x4, x5, x6});
    return Answer<kExcel12>(request);
}

template <bool kExcel12>
auto Intraday(std::int32_t id, const char* symbol, const char* source, const double* x1, const double* x2,
              const double* x3, const double* x4, const double* x5, const double* x6, const double* x7,
              const double* x8, const double* x9) {
    FormulaRequest request;
    request.id = id;
    request.useBridge = 1;
    request.extended = 1;
    AssignIfNotEmpty(request.symbol, symbol);
    AssignIfNotEmpty(request.source, source);
    MergedPair(request, x1, x2, 0, 6);
    const double* rest[] = {x5, x6, x7, x8, x9};
    for (int i = 0; i < 5; ++i) request.numbers[1 + i] = FormulaRequest::TruncateNumber(rest[i]);
    request.numbers[7] = FormulaRequest::TruncateNumber(x3);
    request.numbers[8] = FormulaRequest::TruncateNumber(x4);
    request.Normalise();
    return Answer<kExcel12>(request);
}

template <bool kExcel12>
auto RangeIntraday(std::int32_t id, const char* symbol, const char* source, const double* x1,
                   const double* x2, const double* x3, const double* x4, const double* x5, const double* x6,
                   const double* x7) {
    FormulaRequest request;
    request.id = id;
    request.useBridge = 1;
    request.extended = 1;
    AssignIfNotEmpty(request.symbol, symbol);
    AssignIfNotEmpty(request.source, source);
    MergedPair(request, x1, x2, 0, 6);
    MergedPair(request, x3, x4, 9, 10);
    request.numbers[1] = FormulaRequest::TruncateNumber(x7);
    request.numbers[7] = FormulaRequest::TruncateNumber(x5);
    request.numbers[8] = FormulaRequest::TruncateNumber(x6);
    request.Normalise();
    return Answer<kExcel12>(request);
}

template <bool kExcel12>
auto Position(std::int32_t id, const char* account, const char* symbol, const char* source,
              const double* x1) {
    FormulaRequest request;
    request.id = id;
    request.source = CString(source ? source : "");
    request.account = CString(account ? account : "");
    request.symbol = CString(symbol ? symbol : "");
    request.numbers[0] = FormulaRequest::TruncateNumber(x1);
    request.requestKind = FormulaRequest::kPositionRequestKind;
    request.Normalise();
    return Answer<kExcel12>(request);
}

}  // namespace

LPXLOPER DispatchFormula(std::int32_t id, const char* symbol, const char* source, const double* x1,
                         const double* x2, const double* x3, const double* x4, const double* x5,
                         const double* x6) {
    return Formula<false>(id, symbol, source, x1, x2, x3, x4, x5, x6);
}

LPXLOPER12 DispatchFormula12(std::int32_t id, const char* symbol, const char* source, const double* x1,
                             const double* x2, const double* x3, const double* x4, const double* x5,
                             const double* x6) {
    return Formula<true>(id, symbol, source, x1, x2, x3, x4, x5, x6);
}

LPXLOPER DispatchIntradayFormula(std::int32_t id, const char* symbol, const char* source, const double* x1,
                                 const double* x2, const double* x3, const double* x4, const double* x5,
                                 const double* x6, const double* x7, const double* x8, const double* x9) {
    return Intraday<false>(id, symbol, source, x1, x2, x3, x4, x5, x6, x7, x8, x9);
}

LPXLOPER12 DispatchIntradayFormula12(std::int32_t id, const char* symbol, const char* source,
                                     const double* x1, const double* x2, const double* x3, const double* x4,
                                     const double* x5, const double* x6, const double* x7, const double* x8,
                                     const double* x9) {
    return Intraday<true>(id, symbol, source, x1, x2, x3, x4, x5, x6, x7, x8, x9);
}

LPXLOPER DispatchRangeIntradayFormula(std::int32_t id, const char* symbol, const char* source,
                                      const double* x1, const double* x2, const double* x3, const double* x4,
                                      const double* x5, const double* x6, const double* x7) {
    return RangeIntraday<false>(id, symbol, source, x1, x2, x3, x4, x5, x6, x7);
}

LPXLOPER12 DispatchRangeIntradayFormula12(std::int32_t id, const char* symbol, const char* source,
                                          const double* x1, const double* x2, const double* x3,
                                          const double* x4, const double* x5, const double* x6,
                                          const double* x7) {
    return RangeIntraday<true>(id, symbol, source, x1, x2, x3, x4, x5, x6, x7);
}

LPXLOPER DispatchPositionFormula(std::int32_t id, const char* account, const char* symbol, const char* source,
                                 const double* x1) {
    return Position<false>(id, account, symbol, source, x1);
}

LPXLOPER12 DispatchPositionFormula12(std::int32_t id, const char* account, const char* symbol,
                                     const char* source, const double* x1) {
    return Position<true>(id, account, symbol, source, x1);
}
