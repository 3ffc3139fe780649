#pragma once
// Test doubles of the quote layer's neighbours: a request held in memory with the request
// array's cells, and settings held in maps with a source list like the engine's.

#include <map>
#include <vector>

#include "common/client/request_array.h"
#include "common/settings/source_list.h"
#include "engine/quotes/quote_settings.h"

namespace jov::test {

// A request array as a client builds it: the header and one field row per id (parameter 0),
// with readers of the answer cells. A marker of 999 builds it as the engine's own
// intraday-history request does.
class CMemoryRequest : public CRequestArray {
  public:
    struct Cell {
        enum Kind { kEmpty, kInt, kShort, kDouble, kText } kind = kEmpty;
        LONG i = 0;
        double d = 0;
        CString s;
    };

    CMemoryRequest(const CString& symbol, LONG sourceId, std::vector<LONG> fieldIds, LONG code = 1001,
                   LONG marker = 0);

    Cell Answer(int row) const;
    int RowCount() const { return static_cast<int>(GetRowCount()); }
    void SetRowParam(int row, LONG value) { SetCellInt(2, row, value); }
    void SetCell(int row, int cell, LONG value) { SetCellInt(cell, row, value); }
    // Clears the header status and every answer, as a client does before asking again.
    void Reset();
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
    // Files live in the test home's "data" folder.
    bool OpenEngineDataFile(const CString& name, CFile& file, int mode) override;
    CString DataPath(const CString& name) const;

    std::map<std::int32_t, std::int32_t> longs;
    std::map<std::int32_t, CString> strings;
    CSourceList realtime;
    CSourceList historic;
    // Fractions of a day; outside when the time of day is before the start or after the end.
    double sessionStart = 0;
    double sessionEnd = 0;
};

}  // namespace jov::test
