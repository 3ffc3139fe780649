#pragma once
// CRequestArray: one data request as it travels between the clients and the engine, a
// two-dimensional SAFEARRAY of VARIANT addressed (cell, row): 15 cells per row (the first
// index), row 0 the header and rows 1 to n the field rows (the second index), both lower bounds
// 0. The caller writes the header and one row per field; the engine answers in the same array.
// The layout is a wire format shared by every program of the system.
//
// Header row: 0 request code (VT_I4), 1 symbol (VT_BSTR), 2 source id, 3 request argument,
// 4 status (VT_I2), 5 field-row count n, 6-14 0. Field row: 0 field id, 1 the answer (VT_I4 0
// as built; VT_R8/VT_I4 a number, VT_BSTR a text, VT_I2 that row's status), 2 parameter, 3-7
// further integers, 8-9 reals, 10-14 integers of the extended rows.
//
// Single-cell access ignores the array's result, so a cell outside the array is not written
// and reads as empty; no accessor fails.

#include "platform/com/ole_types.h"
#include "platform/win/cstring.h"

// Request codes of the header's cell 0.
inline constexpr LONG kRequestField = 1000;
inline constexpr LONG kRequestQuoteSnapshot = 1001;
inline constexpr LONG kRequestIndexMembership = 1004;
inline constexpr LONG kRequestAAII = 1005;
inline constexpr LONG kRequestFinDynamics = 1006;
// Live fields of several symbols in one call: ordinary field rows as a code 1001 request holds
// them, each naming its symbol in cell 14 (VT_BSTR); the header's symbol is empty. The engine
// answers each run of rows of one symbol as that symbol's code 1001 request, a status of such
// a run going into each of its rows (VT_I2); the header status stays 0. Only engines that tell
// their quote change sequence (see settings_counters.h) know the code.
inline constexpr LONG kRequestManySymbols = 1007;
inline constexpr int kManySymbolsSymbolCell = 14;
// Historical fields of several symbols in one call: field rows as a code 1003 request holds
// them, each naming its symbol in cell 14, answered as code 1007 answers live fields (each run
// of one symbol's rows as that symbol's code 1003 request). A symbol's rows that go as requests
// of their own (one per period list) carry different numbers in cell 13.
inline constexpr LONG kRequestManyHistorySymbols = 1008;
inline constexpr int kManySymbolsRunCell = 13;
// The change stamps of several symbols' history in one call: one row per symbol (field 10000,
// the symbol in cell 14). Each row is answered as that symbol's codes 2003 and 2001 would be:
// the pass counters of the D, W, M, undated and intraday requests in cells 1 to 5 and the
// database's update count in cell 6. An engine that knows the code writes it into the header's
// cell 7; a client falls back to the single-symbol codes when it does not.
inline constexpr LONG kRequestManyHistoryStamps = 1009;
inline constexpr int kHistoryStampsUpdateCell = 6;
// The update count answered for a symbol the source's database does not hold (never fetched, or
// deleted from it).
inline constexpr LONG kUpdateCountNotStored = -1;
inline constexpr int kManyHistoryKnownCell = 7;
inline constexpr LONG kRequestHistoricFields = 1003;
inline constexpr LONG kRequestTable = 1500;
inline constexpr LONG kRequestSettingsCounters = 2000;
inline constexpr LONG kRequestDatabaseId = 2001;
inline constexpr LONG kRequestDisplaySettings = 2002;
inline constexpr LONG kRequestPendingWork = 2003;

// Answer statuses (header cell 4, or a VT_I2 in a row's answer cell).
inline constexpr SHORT kStatusOk = 0;
inline constexpr SHORT kStatusInvalidDataSource = 1;
inline constexpr SHORT kStatusInvalidData = 2;
inline constexpr SHORT kStatusError = 3;
inline constexpr SHORT kStatusNotAvailable = 5;
inline constexpr SHORT kStatusBusy = 6;
inline constexpr SHORT kStatusHistoricNotReady = 7;
inline constexpr SHORT kStatusInvalidCharacters = 8;
inline constexpr SHORT kStatusTooManySymbols = 9;
inline constexpr SHORT kStatusInitialising = 11;
inline constexpr SHORT kStatusSourceRefused = 12;
inline constexpr SHORT kStatusSourceNotSubscribed = 13;
inline constexpr SHORT kStatusFieldNotStored = 205;
inline constexpr SHORT kStatusOutOfRange = 206;
inline constexpr SHORT kStatusCalculating = 207;

class CRequestArray {
  public:
    static constexpr int kCellCount = 15;

    // An empty wrapper that owns what it creates: no array, row count 1, next row 1.
    CRequestArray() = default;
    // Wraps a client's array (and, for a table request, its result array) without owning
    // them: the row count is the header's cell 5 when it holds VT_I4, else 0.
    explicit CRequestArray(SAFEARRAY* request, SAFEARRAY* result = nullptr);
    ~CRequestArray() { Release(); }
    CRequestArray(const CRequestArray&) = delete;
    CRequestArray& operator=(const CRequestArray&) = delete;

    // The number of field rows the next CreateHeader makes room for.
    void SetRowCount(LONG rows) { m_nRows = rows; }
    LONG GetRowCount() const { return m_nRows; }

    // Creates the array with 15 x (n + 1) cells, n the row count set beforehand, and writes the
    // header (status 0, cell 5 = n, cells 6-14 = 0). False when the array cannot be made.
    bool CreateHeader(LONG code, const CString& symbol, LONG source, LONG argument);
    // The next row: field id, answer 0, parameter, cells 3-7 = 0, cells 8-9 = 0.0. Returns the
    // row's index.
    LONG AddRow(LONG fieldId, LONG parameter);
    // AddRow for field 80000 (intraday close), and cells 10-14 = 0.
    LONG AddIntradayCloseRow(LONG parameter);
    // A field row with two dates; with date1 0 a daily history field that has a live twin asks
    // for the twin's quote field instead.
    LONG AddFieldRow(LONG fieldId, LONG date1, LONG date2);
    // Up to ten numeric formula arguments: cells 3-7 from ints[0..4], cells 8-9 from reals,
    // cells 10-14 from ints[5..9].
    LONG AddExtendedRow(LONG fieldId, LONG parameter, const LONG (&ints)[10], const double (&reals)[2]);
    LONG AddAAIIRow(LONG fieldId, const CString& text, LONG period);
    LONG AddIndexRow(LONG fieldId, const CString& indexText, LONG value3, LONG value4);
    LONG AddFinDynamicsRow(LONG fieldId, const CString& text2, const CString& text3, const CString& text4,
                           const CString& text5);

    // Turns the row's status (the header's, or a VT_I2 in the row's answer cell when the header
    // says 0) into its answer text in the answer cell, and copies the answer cell into *answer.
    // Statuses without a text leave the cell as it is; 7 and 205 on fields that show no
    // "#Fetch" set it to the number 0.
    void ReadAnswer(LONG row, VARIANT* answer);
    // Cell (0, row) when VT_I4; -1 when the request code is 1000 and row > 1, when row > n, or
    // when the cell is not VT_I4.
    LONG GetFieldId(LONG row) const;
    LONG GetRequestCode() const;
    CString GetSymbol() const;
    LONG GetSourceId() const;
    LONG GetArgument() const;
    // Cell (1, row) as a number: VT_I4 converted, VT_R8 unchanged, anything else 0.
    double GetRowNumber(LONG row) const;
    // Cell (2, row) when VT_I4, else 0.
    LONG GetRowParam(LONG row) const;
    CString GetCellText(int cell, LONG row) const;
    // The cell's 32-bit value for any non-empty type, 0 for VT_EMPTY. Note the order: row first.
    LONG GetCellInt(LONG row, int cell) const;
    // The cell's type (VT_EMPTY outside the array).
    VARTYPE GetCellType(int cell, LONG row) const;
    // The long in cell (2, 1): the column count of a table request's result (0 when not a long).
    LONG GetResultColumnCount() const;

    void SetAnswerInt(LONG row, LONG value);
    void SetAnswerNumber(LONG row, double value);
    void SetAnswerText(LONG row, const CString& value);
    void SetAnswerShort(LONG row, SHORT value);
    // The header status (cell (4, 0), VT_I2).
    SHORT GetStatus() const;
    void SetStatus(SHORT status);

    // Writes one cell (the old content is freed).
    void SetCellInt(int cell, LONG row, LONG value);
    void SetCellNumber(int cell, LONG row, double value);
    void SetCellText(int cell, LONG row, const CString& value);
    void SetCellShort(int cell, LONG row, SHORT value);

    // Destroys the arrays the wrapper owns and forgets them.
    void Release();
    // Release, then the state of a new wrapper (owns flag 1, row count 1, next row 1).
    void Reset();
    // The state of a new wrapper that keeps its own request array: the next CreateHeader of the
    // same size clears and fills it again instead of making a new one (a caller that sends one
    // request after another allocates nothing per request).
    void Recycle();
    // Forgets the arrays without destroying them (the caller takes them over).
    SAFEARRAY* Detach();

    // Copies cells firstCell to lastCell of a row of another request into a row of this one.
    void CopyCells(const CRequestArray& from, LONG fromRow, LONG toRow, int firstCell, int lastCell);

    SAFEARRAY* GetArray() const { return m_psa; }
    SAFEARRAY* GetResultArray() const { return m_psa2; }
    void SetResultArray(SAFEARRAY* result, bool owns) {
        m_psa2 = result;
        m_bOwnsResult = owns;
    }
    LONG GetNextRow() const { return m_nNextRow; }
    LONG GetRow1Param() const { return m_nRow1Param; }
    bool OwnsArray() const { return m_bOwns != 0; }

  private:
    const VARIANT* PeekCell(int cell, LONG row) const;
    void PutCell(int cell, LONG row, VARIANT& value);
    LONG BeginRow(LONG fieldId);

    // The owned request array, cleared, when it has the cells and rows asked for.
    bool ReuseArray(ULONG rows);
    // Destroys the result array when the wrapper owns it, and forgets it.
    void ReleaseResult();
    // The counters and owns flag of a new wrapper.
    void StartOver();

    SAFEARRAY* m_psa = nullptr;
    SAFEARRAY* m_psa2 = nullptr;
    BYTE m_bOwns = 1;
    LONG m_nRows = 1;
    LONG m_nNextRow = 1;
    LONG m_nRow1Param = 0;
    bool m_bOwnsResult = false;
};

// The live twin of a daily history field (10000 -> 100 and the other daily bar fields), asked for
// instead when a request has no date; any other field is its own twin.
LONG LiveTwinOf(LONG fieldId);

// Resets the wrapper and builds a code-1000 request for one field of one symbol; builds nothing
// (no array) for a field whose request kind is 3 or 6.
void BuildFieldRequest(CRequestArray& request, const CString& symbol, LONG source, LONG fieldId, LONG date1,
                       LONG date2);

// The status of one row as a client reads it: the header status, or when that is 0 a VT_I2 in
// the row's answer cell, else 0.
SHORT GetRowStatus(const CRequestArray& request, LONG row);
// What a cell shows while its answer is still to come (status 7 on fields without "#Fetch"), as
// an RTD cell shows a topic without data.
inline constexpr const wchar_t* kNoAnswerYetText = L"#jov";
// The text a client shows in place of a value for a status (empty for 0, and for 205 on fields
// that show no "#Fetch").
CString GetStatusText(SHORT status, LONG fieldId);
// Answers every item row of a request that no engine will answer, the engine being on its way
// out: with the text clients show while no engine runs, not the zeros the rows were built with,
// which read as a price or a count of 0.
void AnswerEngineNotRunning(CRequestArray& request);
// Whether the row was answered so: no engine answered it.
bool IsEngineNotRunningAnswer(const CRequestArray& request, LONG row);
// Whether a status says that the value is on its way (the provider's first answer, a fetch or a
// search for older bars, a computation, a source that is starting), so that asking again later
// will bring it; any other status but 0 is final: there is no value.
bool IsValueOnItsWay(SHORT status);
