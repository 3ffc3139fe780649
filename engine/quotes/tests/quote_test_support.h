#pragma once
// Test doubles of the quote layer's neighbours: a request held in memory with the request
// array's cells, and settings held in maps with a source list like the engine's.

#include <map>
#include <vector>

#include "common/options/source_list.h"
#include "engine/quotes/quote_settings.h"
#include "engine/quotes/request_rows.h"

namespace jov::test {

class CMemoryRequest : public IRequestRows {
  public:
    struct Cell {
        enum Kind { kEmpty, kInt, kShort, kDouble, kText } kind = kEmpty;
        LONG i = 0;
        double d = 0;
        CString s;
    };

    // A request of one field row per id; code 1001 (several fields) unless told.
    CMemoryRequest(const CString& symbol, LONG sourceId, std::vector<LONG> fieldIds, LONG code = 1001,
                   LONG marker = 0);

    // Cell access for tests (row 0 is the header).
    Cell& At(int row, int cell) { return rows_.at(static_cast<size_t>(row)).at(static_cast<size_t>(cell)); }
    const Cell& Answer(int row) const { return rows_.at(static_cast<size_t>(row))[1]; }
    int RowCount() const { return static_cast<int>(rows_.size()) - 1; }
    void SetRowParam(int row, LONG value) { At(row, 2) = Cell{Cell::kInt, value, 0, {}}; }
    void SetCell(int row, int cell, LONG value) { At(row, cell) = Cell{Cell::kInt, value, 0, {}}; }
    // Clears the header status and every answer, as a client does before asking again.
    void Reset();

    LONG GetRequestCode() const override;
    CString GetSymbol() const override;
    LONG GetSourceId() const override;
    short GetStatus() const override;
    void SetStatus(short status) override;
    LONG GetFieldId(int row) const override;
    LONG GetRowParam(int row) const override;
    LONG GetCellInt(int row, int cell) const override;
    CString GetCellText(int row, int cell) const override;
    LONG GetFirstRowMarker() const override { return marker_; }
    void SetAnswerNumber(int row, double value) override;
    void SetAnswerText(int row, const CString& text) override;
    void SetAnswerShort(int row, short value) override;

  private:
    std::vector<std::vector<Cell>> rows_;
    LONG marker_;
};

class CFakeQuoteSettings : public IQuoteSettings {
  public:
    // Installs itself; the real-time list holds the engine's entries plus YAHOO (1); the
    // historical list the engine's historical entries.
    CFakeQuoteSettings();
    ~CFakeQuoteSettings() override;

    std::int32_t GetLongOption(std::int32_t id) const override;
    CString GetStringOption(std::int32_t id) const override;
    bool SetLongOption(std::int32_t id, std::int32_t value) override;
    const CSourceList& GetRealtimeSources() const override { return realtime; }
    const CSourceList& GetHistoricSources() const override { return historic; }
    bool IsOutsideTradingHours(double dateTime) const override;
    const CFieldCatalog* GetFieldCatalog() const override;

    std::map<std::int32_t, std::int32_t> longs;
    std::map<std::int32_t, CString> strings;
    CSourceList realtime;
    CSourceList historic;
    // Fractions of a day; outside when the time of day is before the start or after the end.
    double sessionStart = 0;
    double sessionEnd = 0;
};

}  // namespace jov::test
