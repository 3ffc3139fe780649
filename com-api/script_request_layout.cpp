#include "com-api/script_request_layout.h"

#include <cmath>
#include <limits>

#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

namespace jov::script {

namespace {

constexpr LONG kIntradayHistoryArgument = 3;

CString Trimmed(const CString& text) {
    CString copy = text;
    copy.Trim();
    return copy;
}

// One header and one row of the extended layout.
bool InitExtendedRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId,
                         LONG parameter, const LONG (&ints)[10]) {
    if (!InitWithCode(request, kRequestIntradayHistory, symbol, source, 1, kIntradayHistoryArgument))
        return false;
    const double reals[2] = {0.0, 0.0};
    request.AddExtendedRow(fieldId, parameter, ints, reals);
    return true;
}

}  // namespace

CString NormaliseText(const CString& text) {
    CString copy = Trimmed(text);
    copy.MakeUpper();
    return copy;
}

CString NormaliseFormula(const CString& text) {
    CString copy = text;
    copy.MakeLower();
    return Trimmed(copy);
}

LONG CutToLong(double value) {
    if (std::isnan(value)) return 0;
    constexpr double low = std::numeric_limits<LONG>::min();
    constexpr double high = std::numeric_limits<LONG>::max();
    if (value <= low) return std::numeric_limits<LONG>::min();
    if (value >= high) return std::numeric_limits<LONG>::max();
    return static_cast<LONG>(std::trunc(value));
}

bool InitWithCode(CRequestArray& request, LONG code, const CString& symbol, LONG source, LONG rows,
                  LONG argument) {
    request.Reset();
    request.SetRowCount(rows);
    return request.CreateHeader(code, NormaliseText(symbol), source, argument);
}

bool InitFieldRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId,
                      const LONG (&args)[6], double number) {
    if (!InitWithCode(request, kRequestField, symbol, source, 1, args[0])) return false;
    const LONG row = request.AddRow(args[0] == 0 ? LiveTwinOf(fieldId) : fieldId, args[0]);
    for (int i = 1; i < 6; ++i) request.SetCellInt(2 + i, row, args[i]);
    request.SetCellNumber(8, row, number);
    return true;
}

bool InitIntradayHistoryRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId,
                                const LONG (&d)[9]) {
    const LONG ints[10] = {d[4], d[5], d[6], d[7], d[8], d[1], d[2], d[3], 0, 0};
    return InitExtendedRequest(request, symbol, source, fieldId, d[0], ints);
}

bool InitIntradayRangeRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId,
                              const LONG (&d)[9]) {
    const LONG ints[10] = {d[6], d[7], d[8], 0, 0, d[1], d[4], d[5], d[2], d[3]};
    return InitExtendedRequest(request, symbol, source, fieldId, d[0], ints);
}

bool InitAAIIRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId,
                     const CString& aaiiField, LONG period) {
    if (!InitWithCode(request, kRequestAAII, symbol, source, 1, 0)) return false;
    request.AddAAIIRow(fieldId, NormaliseText(aaiiField), period);
    return true;
}

bool InitIndexRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId,
                      const CString& parameter, LONG reference) {
    if (!InitWithCode(request, kRequestField, symbol, source, 1, 0)) return false;
    request.AddIndexRow(fieldId, NormaliseText(parameter), reference, 0);
    return true;
}

VARIANT GetAnswerVariant(const CRequestArray& request, LONG row) {
    VARIANT answer;
    VariantInit(&answer);
    if (SAFEARRAY* array = request.GetArray()) {
        LONG at[2] = {1, row};
        if (FAILED(SafeArrayGetElement(array, at, &answer))) VariantInit(&answer);
    }
    return answer;
}

}  // namespace jov::script
