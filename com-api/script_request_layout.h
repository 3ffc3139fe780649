#pragma once
// How a script's call becomes the request array the engine reads: the normalising of its texts
// and numbers, the header, and the row layouts of the field, intraday-history, range, AAII and
// index requests. Every request here has exactly one item row.

#include "common/client/request_array.h"
#include "platform/win/cstring.h"

namespace jov::script {

// Request codes this server sends besides the field request (1000).
inline constexpr LONG kRequestIntradayHistory = 1004;

// Trimmed of blanks at both ends and upper-cased (symbols, sources, AAII and index texts).
CString NormaliseText(const CString& text);
// A formula name as the catalogue's name index keys it: lower-cased, then trimmed.
CString NormaliseFormula(const CString& text);
// A script's number cut toward zero to a 32-bit integer; beyond the range it stops at the
// range's end, and a value that is not a number gives 0.
LONG CutToLong(double value);

// A header of any code with `rows` item rows; the symbol is trimmed and upper-cased.
bool InitWithCode(CRequestArray& request, LONG code, const CString& symbol, LONG source, LONG rows,
                  LONG argument);
// A field request (code 1000): header argument a1; item row (0) field, (1) answer, (2)-(7) a1 to
// a6, (8) the number. With a1 0 a daily history field asks for its live twin.
bool InitFieldRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId,
                      const LONG (&args)[6], double number);
// An intraday-history row (code 1004, header argument 3): cells 2, 10, 11, 12 and 3 take dates 1
// to 5, cells 4 to 7 dates 6 to 9.
bool InitIntradayHistoryRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId,
                                const LONG (&dates)[9]);
// An intraday range row (code 1004, header argument 3): cell 2 date 1, 10 date 2, 13 date 3,
// 14 date 4, 11 date 5, 12 date 6, 3 to 5 dates 7 to 9.
bool InitIntradayRangeRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId,
                              const LONG (&dates)[9]);
// An AAII request (code 1005): row (2) the AAII field name, (3) the period.
bool InitAAIIRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId,
                     const CString& aaiiField, LONG period);
// An index request (code 1000): row (2) the index or parameter text, (3) the reference date.
bool InitIndexRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId,
                      const CString& parameter, LONG reference);

// A copy of the row's answer cell (VT_EMPTY outside the array); the caller clears it.
VARIANT GetAnswerVariant(const CRequestArray& request, LONG row);

}  // namespace jov::script
