/*
 * Builds, fills and reads the request arrays, and turns answer statuses into the texts that
 * clients show. A sender sets the row count, calls CreateHeader, then adds rows in order with the
 * Add functions; a receiver wraps the array it was given, reads the cells and writes its answers
 * into cell 1 of each row or a status into the header. Reads go through PeekCell and single-cell
 * writes through PutCell, so bounds and the ownership of texts are handled in those two places.
 * The row count, the next row and the owns flags live in the wrapper, not in the array, and
 * StartOver puts the counters back for the next request.
 */
#include "common/client/request_array.h"

#include "common/catalogue/request_kind.h"
#include "common/client/engine_ids.h"
#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

namespace {

constexpr LONG kIntradayCloseField = 80000;

VARIANT MakeInt(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT MakeNumber(double value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

VARIANT MakeShort(SHORT value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

}  // namespace

// The pairs follow no fixed offset (10000 gives 100, but 10006 gives 101 and 10049 gives 209), so
// each one is listed. Returning an unknown id unchanged lets AddFieldRow pass any field through
// here.
LONG LiveTwinOf(LONG fieldId) {
    switch (fieldId) {
        case 10000:
            return 100;
        case 10001:
            return 102;
        case 10002:
            return 103;
        case 10003:
            return 104;
        case 10004:
            return 105;
        case 10005:
            return 106;
        case 10006:
            return 101;
        case 10007:
            return 115;
        case 10049:
            return 209;
        default:
            return fieldId;
    }
}

// Both arrays stay their owner's: m_bOwns is 0 and m_bOwnsResult keeps its default of false, so
// the destructor destroys neither. A header count of another type than VT_I4 leaves 0 rows, and
// GetFieldId then answers -1 for every row.
CRequestArray::CRequestArray(SAFEARRAY* request, SAFEARRAY* result)
    : m_psa(request), m_psa2(result), m_bOwns(0), m_nRows(0), m_nNextRow(0), m_nRow1Param(0) {
    if (const VARIANT* count = PeekCell(5, 0); count && count->vt == VT_I4) m_nRows = count->lVal;
}

// The pointer leads into the array's own storage and is no copy: it holds only until the cell is
// rewritten or the array is destroyed. Null means no array, an array that is not two-dimensional,
// or an index out of bounds, and the readers turn that into their empty value.
const VARIANT* CRequestArray::PeekCell(int cell, LONG row) const {
    if (!m_psa || SafeArrayGetDim(m_psa) != 2) return nullptr;
    LONG indices[2] = {cell, row};
    void* data = nullptr;
    if (SafeArrayPtrOfIndex(m_psa, indices, &data) != S_OK) return nullptr;
    return static_cast<const VARIANT*>(data);
}

// Takes over whatever value holds, on success and on failure alike, so a caller must not clear or
// use the value afterwards.
void CRequestArray::PutCell(int cell, LONG row, VARIANT& value) {
    VARTYPE kind = VT_EMPTY;
    void* element = nullptr;
    LONG indices[2] = {cell, row};
    if (m_psa && SafeArrayGetVartype(m_psa, &kind) == S_OK && kind == VT_VARIANT &&
        SafeArrayPtrOfIndex(m_psa, indices, &element) == S_OK) {
        // The cell takes the value over: no copy of its text.
        auto* slot = static_cast<VARIANT*>(element);
        jov::com::ClearVariant(*slot);
        *slot = value;
        // The slot now owns the text. Marking the source empty keeps a later clear of it from
        // freeing the same BSTR a second time.
        value.vt = VT_EMPTY;
        return;
    }
    // SafeArrayPutElement stores a copy, so the original is freed below. An index outside the
    // array fails here too, and the value is simply dropped.
    if (m_psa) SafeArrayPutElement(m_psa, indices, &value);
    VariantClear(&value);
}

// Each value is duplicated, so both requests own their texts separately and either can be
// destroyed first. A cell the source does not have leaves the target cell as it was.
void CRequestArray::CopyCells(const CRequestArray& from, LONG fromRow, LONG toRow, int firstCell,
                              int lastCell) {
    for (int cell = firstCell; cell <= lastCell; ++cell) {
        const VARIANT* value = from.PeekCell(cell, fromRow);
        if (!value) continue;
        VARIANT copy;
        VariantInit(&copy);
        if (VariantCopy(&copy, value) == S_OK) PutCell(cell, toRow, copy);
    }
}

void CRequestArray::SetCellInt(int cell, LONG row, LONG value) {
    VARIANT v = MakeInt(value);
    PutCell(cell, row, v);
}

void CRequestArray::SetCellNumber(int cell, LONG row, double value) {
    VARIANT v = MakeNumber(value);
    PutCell(cell, row, v);
}

void CRequestArray::SetCellShort(int cell, LONG row, SHORT value) {
    VARIANT v = MakeShort(value);
    PutCell(cell, row, v);
}

// The text is allocated by length, so embedded null characters survive the trip; GetCellText reads
// it back by length for the same reason.
void CRequestArray::SetCellText(int cell, LONG row, const CString& value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(value.GetString(), static_cast<UINT>(value.GetLength()));
    PutCell(cell, row, v);
}

// True only when the present array is owned, holds VARIANTs and has exactly the bounds a new one
// would get; a larger array is not reused, since the receiver sees the array's real size. For two
// field rows, rows is 3 and the bounds must be 0 to 14 and 0 to 2.
bool CRequestArray::ReuseArray(ULONG rows) {
    if (!m_psa || !m_bOwns || SafeArrayGetDim(m_psa) != 2) return false;
    VARTYPE kind = VT_EMPTY;
    LONG lower[2] = {-1, -1}, upper[2] = {-1, -1};
    for (UINT dim = 1; dim <= 2; ++dim)
        if (SafeArrayGetLBound(m_psa, dim, &lower[dim - 1]) != S_OK ||
            SafeArrayGetUBound(m_psa, dim, &upper[dim - 1]) != S_OK)
            return false;
    if (SafeArrayGetVartype(m_psa, &kind) != S_OK || kind != VT_VARIANT || lower[0] != 0 || lower[1] != 0 ||
        upper[0] != kCellCount - 1 || upper[1] != static_cast<LONG>(rows) - 1)
        return false;
    void* data = nullptr;
    if (SafeArrayAccessData(m_psa, &data) != S_OK) return false;
    auto* cells = static_cast<VARIANT*>(data);
    // The elements lie in one contiguous block, so a flat loop reaches every cell: 15 x 3 = 45 for
    // three rows. Clearing them keeps texts and answers of the previous request out of the next
    // one.
    for (ULONG i = 0; i < static_cast<ULONG>(kCellCount) * rows; ++i) jov::com::ClearVariant(cells[i]);
    // Balances SafeArrayAccessData. An array left locked could not be destroyed later.
    SafeArrayUnaccessData(m_psa);
    return true;
}

// Needs the row count set first and does not touch m_nNextRow: a wrapper used before must go
// through Reset or Recycle, which also put the row count back to 1, so SetRowCount comes after
// them. A row count of 0 gives a header alone; a negative one drops the old arrays and fails.
bool CRequestArray::CreateHeader(LONG code, const CString& symbol, LONG source, LONG argument) {
    if (m_nRows < 0) {
        Release();
        return false;
    }
    const ULONG rows = static_cast<ULONG>(m_nRows) + 1;
    if (!ReuseArray(rows)) {
        Release();
        SAFEARRAYBOUND bounds[2];
        bounds[0].lLbound = 0;
        bounds[0].cElements = kCellCount;
        bounds[1].lLbound = 0;
        bounds[1].cElements = rows;
        m_psa = SafeArrayCreate(VT_VARIANT, 2, bounds);
    } else {
        ReleaseResult();
    }
    if (!m_psa) return false;
    m_bOwns = 1;
    SetCellInt(0, 0, code);
    SetCellText(1, 0, symbol);
    SetCellInt(2, 0, source);
    SetCellInt(3, 0, argument);
    // The status must be VT_I2 and the count below VT_I4: GetStatus and the wrapping constructor
    // read any other type as 0.
    SetCellShort(4, 0, 0);
    SetCellInt(5, 0, m_nRows);
    for (int cell = 6; cell < kCellCount; ++cell) SetCellInt(cell, 0, 0);
    return true;
}

// The row number advances even when the array has no such row. With a row count of 2, a third Add
// call returns 3 and its cells are dropped by PutCell. The answer starts as VT_I4, because a VT_I2
// there would read as a status.
LONG CRequestArray::BeginRow(LONG fieldId) {
    const LONG row = m_nNextRow++;
    SetCellInt(0, row, fieldId);
    SetCellInt(1, row, 0);
    return row;
}

LONG CRequestArray::AddRow(LONG fieldId, LONG parameter) {
    const LONG row = BeginRow(fieldId);
    SetCellInt(2, row, parameter);
    for (int cell = 3; cell <= 7; ++cell) SetCellInt(cell, row, 0);
    SetCellNumber(8, row, 0.0);
    SetCellNumber(9, row, 0.0);
    if (row == 1) m_nRow1Param = parameter;
    return row;
}

LONG CRequestArray::AddIntradayCloseRow(LONG parameter) {
    const LONG row = AddRow(kIntradayCloseField, parameter);
    for (int cell = 10; cell < kCellCount; ++cell) SetCellInt(cell, row, 0);
    return row;
}

// Only date1 decides on the twin: field 10005 with date1 0 is sent as 106, while with a date it
// stays 10005. The row then carries the replaced id, which is what GetFieldId returns.
LONG CRequestArray::AddFieldRow(LONG fieldId, LONG date1, LONG date2) {
    const LONG row = BeginRow(date1 == 0 ? LiveTwinOf(fieldId) : fieldId);
    SetCellInt(2, row, date1);
    SetCellInt(3, row, date2);
    for (int cell = 4; cell <= 7; ++cell) SetCellInt(cell, row, 0);
    SetCellNumber(8, row, 0.0);
    return row;
}

LONG CRequestArray::AddExtendedRow(LONG fieldId, LONG parameter, const LONG (&ints)[10],
                                   const double (&reals)[2]) {
    const LONG row = BeginRow(fieldId);
    SetCellInt(2, row, parameter);
    for (int i = 0; i < 5; ++i) SetCellInt(3 + i, row, ints[i]);
    SetCellNumber(8, row, reals[0]);
    SetCellNumber(9, row, reals[1]);
    // The integers skip the two real cells: ints[4] goes to cell 7, ints[5] to cell 10 and ints[9]
    // to cell 14.
    for (int i = 5; i < 10; ++i) SetCellInt(5 + i, row, ints[i]);
    if (row == 1) m_nRow1Param = parameter;
    return row;
}

// Cell 2 holds a text in this row, so GetRowParam reads 0 for it and GetCellText(2, row) is the
// way to get it back. The same goes for the index and FinDynamics rows, and none of the three
// updates m_nRow1Param.
LONG CRequestArray::AddAAIIRow(LONG fieldId, const CString& text, LONG period) {
    const LONG row = BeginRow(fieldId);
    SetCellText(2, row, text);
    SetCellInt(3, row, period);
    for (int cell = 4; cell <= 7; ++cell) SetCellInt(cell, row, 0);
    SetCellNumber(8, row, 0.0);
    SetCellNumber(9, row, 0.0);
    return row;
}

LONG CRequestArray::AddIndexRow(LONG fieldId, const CString& indexText, LONG value3, LONG value4) {
    const LONG row = BeginRow(fieldId);
    SetCellText(2, row, indexText);
    SetCellInt(3, row, value3);
    SetCellInt(4, row, value4);
    for (int cell = 5; cell <= 7; ++cell) SetCellInt(cell, row, 0);
    SetCellNumber(8, row, 0.0);
    SetCellNumber(9, row, 0.0);
    return row;
}

LONG CRequestArray::AddFinDynamicsRow(LONG fieldId, const CString& text2, const CString& text3,
                                      const CString& text4, const CString& text5) {
    const LONG row = BeginRow(fieldId);
    SetCellText(2, row, text2);
    SetCellText(3, row, text3);
    SetCellText(4, row, text4);
    SetCellText(5, row, text5);
    SetCellInt(6, row, 0);
    SetCellInt(7, row, 0);
    SetCellNumber(8, row, 0.0);
    SetCellNumber(9, row, 0.0);
    return row;
}

LONG CRequestArray::GetRequestCode() const {
    const VARIANT* v = PeekCell(0, 0);
    return v && v->vt == VT_I4 ? v->lVal : 0;
}

// Row 0 is the header, whose cell 0 is the request code and no field id, so it is refused as well.
LONG CRequestArray::GetFieldId(LONG row) const {
    if (row > m_nRows || row < 1) return -1;
    if (row > 1 && GetRequestCode() == kRequestField) return -1;
    const VARIANT* v = PeekCell(0, row);
    return v && v->vt == VT_I4 ? v->lVal : -1;
}

CString CRequestArray::GetCellText(int cell, LONG row) const {
    const VARIANT* v = PeekCell(cell, row);
    if (!v || v->vt != VT_BSTR || !v->bstrVal) return CString();
    return CString(v->bstrVal, static_cast<int>(SysStringLen(v->bstrVal)));
}

CString CRequestArray::GetSymbol() const { return GetCellText(1, 0); }

LONG CRequestArray::GetSourceId() const {
    const VARIANT* v = PeekCell(2, 0);
    return v && v->vt == VT_I4 ? v->lVal : 0;
}

LONG CRequestArray::GetArgument() const {
    const VARIANT* v = PeekCell(3, 0);
    return v && v->vt == VT_I4 ? v->lVal : 0;
}

double CRequestArray::GetRowNumber(LONG row) const {
    const VARIANT* v = PeekCell(1, row);
    if (!v) return 0.0;
    if (v->vt == VT_I4) return static_cast<double>(v->lVal);
    if (v->vt == VT_R8) return v->dblVal;
    return 0.0;
}

LONG CRequestArray::GetRowParam(LONG row) const {
    const VARIANT* v = PeekCell(2, row);
    return v && v->vt == VT_I4 ? v->lVal : 0;
}

// Reals lose their fraction (2.9 gives 2, -2.9 gives -2) and a VT_BOOL true, stored as -1, gives
// 1. Other types, texts among them, go through VariantChangeType, and what it cannot convert reads
// as 0.
LONG CRequestArray::GetCellInt(LONG row, int cell) const {
    const VARIANT* v = PeekCell(cell, row);
    if (!v || v->vt == VT_EMPTY) return 0;
    switch (v->vt) {
        case VT_I2:
            return v->iVal;
        case VT_I4:
            return v->lVal;
        case VT_R8:
            return static_cast<LONG>(v->dblVal);
        case VT_R4:
            return static_cast<LONG>(v->fltVal);
        case VT_BOOL:
            return v->boolVal ? 1 : 0;
        case VT_UI1:
            return v->bVal;
        default: {
            VARIANT converted;
            VariantInit(&converted);
            LONG value = 0;
            if (VariantChangeType(&converted, v, 0, VT_I4) == S_OK) value = converted.lVal;
            VariantClear(&converted);
            return value;
        }
    }
}

VARTYPE CRequestArray::GetCellType(int cell, LONG row) const {
    const VARIANT* v = PeekCell(cell, row);
    return v ? v->vt : static_cast<VARTYPE>(VT_EMPTY);
}

LONG CRequestArray::GetResultColumnCount() const {
    const VARIANT* v = PeekCell(2, 1);
    return v && v->vt == VT_I4 ? v->lVal : 0;
}

void CRequestArray::SetAnswerInt(LONG row, LONG value) { SetCellInt(1, row, value); }
void CRequestArray::SetAnswerNumber(LONG row, double value) { SetCellNumber(1, row, value); }
void CRequestArray::SetAnswerText(LONG row, const CString& value) { SetCellText(1, row, value); }
void CRequestArray::SetAnswerShort(LONG row, SHORT value) { SetCellShort(1, row, value); }

SHORT CRequestArray::GetStatus() const {
    const VARIANT* v = PeekCell(4, 0);
    return v && v->vt == VT_I2 ? v->iVal : 0;
}

void CRequestArray::SetStatus(SHORT status) { SetCellShort(4, 0, status); }

// The pointers are cleared even when the arrays belong to someone else, so calling this again, as
// the destructor does, destroys nothing twice. The owns flag of the request array stays as it was.
void CRequestArray::Release() {
    if (m_psa && m_bOwns) SafeArrayDestroy(m_psa);
    m_psa = nullptr;
    ReleaseResult();
}

void CRequestArray::ReleaseResult() {
    if (m_psa2 && m_bOwnsResult) SafeArrayDestroy(m_psa2);
    m_psa2 = nullptr;
    m_bOwnsResult = false;
}

void CRequestArray::StartOver() {
    m_bOwns = 1;
    m_nRows = 1;
    m_nNextRow = 1;
    m_nRow1Param = 0;
}

void CRequestArray::Reset() {
    Release();
    StartOver();
}

// An array owned by someone else has to be forgotten before StartOver sets the owns flag to 1;
// otherwise the next Release would destroy it.
void CRequestArray::Recycle() {
    if (!m_bOwns) m_psa = nullptr;  // an array that is not ours stays its owner's
    ReleaseResult();
    StartOver();
}

// Hands over the request array only. A result array stays with the wrapper, which still destroys
// it on release if it owns it.
SAFEARRAY* CRequestArray::Detach() {
    SAFEARRAY* array = m_psa;
    m_psa = nullptr;
    return array;
}

// Recycle leaves the row count and the next row at 1, which is just what this single-field request
// needs, so a run of such requests reuses one array of 30 cells.
void BuildFieldRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId, LONG date1,
                       LONG date2) {
    request.Recycle();
    const int kind = GetRequestKind(fieldId);
    if (kind == 3 || kind == 6) {
        // Recycle has kept the old array, so it is destroyed here: GetArray then returns null
        // rather than the previous request.
        request.Reset();
        return;
    }
    request.CreateHeader(kRequestField, symbol, source, date1);
    request.AddFieldRow(fieldId, date1, date2);
}

// The type tells a status from a value: with header status 0, a VT_I2 of 5 in the answer cell is
// status 5, while a VT_I4 of 5 is the answer 5. A header status other than 0 covers every row,
// whatever its cell holds.
SHORT GetRowStatus(const CRequestArray& request, LONG row) {
    const SHORT header = request.GetStatus();
    if (header != 0) return header;
    if (request.GetCellType(1, row) == VT_I2) return static_cast<SHORT>(request.GetCellInt(row, 1));
    return 0;
}

namespace {

// The date and time fields whose value still being fetched shows "#Fetch" (106, the trade time,
// only for status 7).
bool IsFetchField(LONG fieldId, bool with106) {
    static constexpr LONG kFetchFields[] = {10005, 70000, 70020, 70100, 70150, 70160, 70201, 70427,
                                            70517, 70617, 71201, 71427, 71517, 71617, 72000};
    if (with106 && fieldId == 106) return true;
    for (LONG id : kFetchFields)
        if (id == fieldId) return true;
    return false;
}

}  // namespace

// Status 0 gives false as well, so a caller that must tell an arrived value from a final failure
// has to check for 0 itself.
bool IsValueOnItsWay(SHORT status) {
    switch (status) {
        case kStatusBusy:
        case kStatusHistoricNotReady:
        case kStatusInitialising:
        case kStatusFieldNotStored:
        case kStatusCalculating:
            return true;
        default:
            return false;
    }
}

// Runs parallel to the switch in ReadAnswer, so a text changed in one belongs in the other too.
// They differ for statuses not listed: here they give "#ERROR", while ReadAnswer leaves the cell
// alone. A 205 outside the fetch fields is empty here and the number 0 there.
CString GetStatusText(SHORT status, LONG fieldId) {
    switch (status) {
        case 0:
            return CString();
        case 1:
            return L"#INVALID_DATASOURCE";
        case 2:
            return L"#INVALID_DATA";
        case 3:
            return L"#ERROR";
        case 5:
            return L"#N/A";
        case 6:
            return L"Busy...";
        case 7:
            return IsFetchField(fieldId, true) ? CString(L"#Fetch") : CString(kNoAnswerYetText);
        case 8:
            return L"#INVALID_CHARACTERS_FOUND";
        case 9:
            return L"#ERROR_TOO_MANY_SYMBOLS_FOR_SOURCE";
        case 11:
            return L"#Init";
        case 12:
            return L"#SOURCE!";
        case 13:
            return L"#SOURCE_NOT_SUBSCRIBED";
        case 205:
            return IsFetchField(fieldId, false) ? CString(L"#Fetch") : CString();
        case 206:
            return L"#RANGE";
        case 207:
            return L"#JOVCALC";
        default:
            return L"#ERROR";
    }
}

// The status is read before the cell is changed, since the text may overwrite the very VT_I2 that
// held it. A second call on such a row then finds status 0 and leaves the text in place.
void CRequestArray::ReadAnswer(LONG row, VARIANT* answer) {
    const SHORT status = GetRowStatus(*this, row);
    const LONG fieldId = GetFieldId(row);
    const wchar_t* text = nullptr;
    switch (status) {
        case 1:
            text = L"#INVALID_DATASOURCE";
            break;
        case 2:
            text = L"#INVALID_DATA";
            break;
        case 3:
            text = L"#ERROR";
            break;
        case 5:
            text = L"#N/A";
            break;
        case 6:
            text = L"Busy...";
            break;
        case 7:
        case 205:
            if (IsFetchField(fieldId, status == 7))
                text = L"#Fetch";
            else if (status == 7)
                // Nothing answered yet (the historic thread starting, the data still being
                // fetched): a text that says so, as an RTD cell shows it, never a 0 that reads as
                // the value, so that the client asks again.
                text = kNoAnswerYetText;
            else
                SetAnswerNumber(row, 0.0);
            break;
        case 8:
            text = L"#INVALID_CHARACTERS_FOUND";
            break;
        case 9:
            text = L"#ERROR_TOO_MANY_SYMBOLS_FOR_SOURCE";
            break;
        case 10:
            text = L"#JOV2";
            break;
        case 11:
            text = L"#Init";
            break;
        case 12:
            text = L"#SOURCE!";
            break;
        case 13:
            text = L"#SOURCE_NOT_SUBSCRIBED";
            break;
        case 206:
            text = L"#RANGE";
            break;
        case 207:
            text = L"#JOVCALC";
            break;
        default:
            break;
    }
    if (text) SetAnswerText(row, text);
    if (!answer) return;
    // VariantInit frees nothing, so the caller passes a VARIANT without content to lose, and
    // clears the copy when done with it. A row outside the array gives VT_EMPTY.
    VariantInit(answer);
    if (const VARIANT* cell = PeekCell(1, row)) VariantCopy(answer, cell);
}

// Starts at row 1, so the header and its status stay untouched. Because GetRowStatus puts a header
// status first, these texts last through ReadAnswer only while that status is 0 or one without a
// text of its own.
void AnswerEngineNotRunning(CRequestArray& request) {
    for (LONG row = 1; row <= request.GetRowCount(); ++row) request.SetAnswerText(row, kEngineNotRunningText);
}

bool IsEngineNotRunningAnswer(const CRequestArray& request, LONG row) {
    return request.GetCellType(1, row) == VT_BSTR && request.GetCellText(1, row) == kEngineNotRunningText;
}
