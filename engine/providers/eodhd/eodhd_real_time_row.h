#pragma once
// CEODHDRealTimeRow: one line of EODHD's real-time CSV answer
// (code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p).
// A timestamp of "NA" means EODHD does not know the symbol. A value column that is empty or
// "NA" carries no value; one that holds anything else but a number is the provider's garbage, and
// so is a number no market holds (a negative or endless price, a volume beyond 1e15): none
// leaves a value behind, the field is simply not read (IsRead), and the first garbled column and
// the first impossible one are kept for the log.

#include <string_view>

#include "platform/win/cstring.h"

class CEODHDRealTimeRow {
  public:
    // Column numbers, counted from 1 as the answer's heading lists them.
    static constexpr int kTimestampColumn = 2;
    static constexpr int kOpenColumn = 4;
    static constexpr int kLastColumn = 11;

    explicit CEODHDRealTimeRow(const CString& line);
    // The line as the answer holds it (UTF-8, without its line feed): a line of printable ASCII,
    // as EODHD sends, is read in place, without a copy of the line or of its columns.
    explicit CEODHDRealTimeRow(std::string_view utf8Line);

    // Whether the column held a number (the timestamp column: a time).
    bool IsRead(int column) const { return column >= 1 && column <= kLastColumn && (read_ >> column) & 1; }

    CString code;
    double open = 0, high = 0, low = 0, close = 0;
    double volume = 0;
    double previousClose = 0;
    double change = 0;
    double changePercent = 0;
    bool noData = false;
    double time = 0;           // the timestamp as a UTC OLE date
    int badColumn = 0;         // the first column whose text does not read as a number; 0 when none
    int impossibleColumn = 0;  // the first column holding a number that cannot be; 0 when none
    // Every column read as a number that can be.
    bool IsClean() const { return badColumn == 0 && impossibleColumn == 0; }

  private:
    // Reads the columns; column(n) gives column n (counted from 1), empty past the last.
    template <class Columns>
    void ReadColumns(const Columns& column);

    unsigned read_ = 0;  // bit n: column n was read
};
