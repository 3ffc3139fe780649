#pragma once
// IRequestRows: what the quote layer reads and writes of a request array (the header row and
// the field rows of a day-quote request). The engine's request array implements it over the
// client's SAFEARRAY; the quote layer never sees the array itself.
//
// Cells follow the request array's layout: header row 0 holds the request code (cell 0), the
// symbol (1), the source id (2) and the status (4, VT_I2); field row r holds the field id
// (cell 0), the answer (1) and the arguments (2 to 14).

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class IRequestRows {
  public:
    virtual ~IRequestRows() = default;

    virtual LONG GetRequestCode() const = 0;
    virtual CString GetSymbol() const = 0;
    virtual LONG GetSourceId() const = 0;
    // The header status as a 16-bit integer; 0 when the cell holds none.
    virtual short GetStatus() const = 0;
    virtual void SetStatus(short status) = 0;

    // The row's field id; -1 past the last row (and after row 1 of a one-field request).
    virtual LONG GetFieldId(int row) const = 0;
    // Cell 2 of the row as a 32-bit integer; 0 when it holds another type.
    virtual LONG GetRowParam(int row) const = 0;
    // Any cell of the row as a 32-bit integer; 0 when empty.
    virtual LONG GetCellInt(int row, int cell) const = 0;
    // Any cell of the row as text; empty when it holds no text.
    virtual CString GetCellText(int row, int cell) const = 0;
    // The parameter that the code building the request gave row 1 (999 for the engine's own
    // intraday-history requests; 0 for requests from clients).
    virtual LONG GetFirstRowMarker() const = 0;

    // The answer cell of a row as VT_R8, VT_BSTR or VT_I2 (a per-row status).
    virtual void SetAnswerNumber(int row, double value) = 0;
    virtual void SetAnswerText(int row, const CString& text) = 0;
    virtual void SetAnswerShort(int row, short value) = 0;
};
