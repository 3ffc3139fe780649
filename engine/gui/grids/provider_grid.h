#pragma once
// CProviderGridCtrl: what every grid over a stored provider table shares. The grid never copies
// its table: it owns one cursor per binding, runs the query with its header filters and sort,
// and fills only the rows it is asked for. Retrieve asks the engine for the close history of the
// selected rows' symbols. The engine's services reach it through CProviderGridServices, so the
// rules run headless over real database files.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "common/grid/grid_cursor.h"
#include "engine/gui/grid_ctrl.h"
#include "platform/win/cstring.h"

class CFieldCatalog;
class CHistDBManager;
class CPositionsDatabase;
class CRequestArray;
class CVDBTableBase;
struct ProviderGridColumn;

struct CProviderGridServices {
    // The historic source id of a source name; -1 when the source list does not hold it.
    std::function<std::int32_t(const CString& sourceName)> sourceIdOf;
    // Answers a request in the calling thread; the grid frees it as soon as the call returns.
    std::function<void(CRequestArray& request)> routeRequest;
    // Long option 69 at 1: the grid draws with the larger font.
    std::function<bool()> useLargerFont;
    // Whether the historic thread holds a historicals object for the source name: a grid shows
    // rows only for a source the engine knows.
    std::function<bool(const CString& sourceName)> hasHistoricals;
    // A table of a provider's database by name (1031 EODHD, 1037 FMP, 1028 Schwab, 1002 Tradier);
    // null while that provider's updater is not running or its database is not open. A grid asks
    // again at every requery and keeps no table in between.
    std::function<CVDBTableBase*(std::int32_t sourceId, const wchar_t* table)> providerTable;
    // Whether the provider (1031, 1037) has loaded its exchange symbol lists in this run.
    std::function<bool(std::int32_t sourceId)> symbolListsLoaded;
    // The historic database of a historical source id (1000: the default source); null while
    // the historic thread holds no historicals object for it.
    std::function<CHistDBManager*(std::int32_t sourceId)> historicDatabase;
    // The engine's scratch database of positions and intraday bars; null when it did not open.
    std::function<CPositionsDatabase*()> positionsDatabase;
    const CFieldCatalog* catalog = nullptr;

    // The running engine's: its options' historic source list and catalogue, its router.
    static CProviderGridServices FromEngine();
};

class CProviderGridCtrl : public CjovBCGPGridCtrl {
  public:
    static constexpr UINT kRetrieve = 2000;
    static constexpr UINT kLastRetrieveCommand = 2003;
    // The historic close, asked for with the date argument -1.
    static constexpr LONG kHistoricCloseField = 10000;

    explicit CProviderGridCtrl(CProviderGridServices services);

    // The first column frozen, the context menu on, the larger font with option 69, no rows yet,
    // then the base's setup (the layout saved under the state key) with two header lines.
    void InitGrid() override;
    // Runs the bound cursor again with the current filters and sort; the row count stays.
    void RerunQuery() override;

    IGridCursor* GetCursor() const { return m_pCursor.get(); }
    // The first and last day of the month that holds an OLE day number.
    static void MonthBounds(std::int32_t date, std::int32_t& first, std::int32_t& last);
    std::int32_t GetSourceId() const { return m_nSourceId; }
    const CString& GetSourceName() const { return m_strSourceName; }

  protected:
    // Replaces the cursor (null: no rows) and runs it with the grid's filters and sort.
    void Bind(std::unique_ptr<IGridCursor> cursor);
    // Sets the source name and looks its id up.
    void SetSource(const CString& sourceName);
    // One close request per symbol, in order, for the source (the grid's own by default).
    void SendRetrieve(const std::vector<CString>& symbols, std::int32_t sourceId);
    void SendRetrieve(const std::vector<CString>& symbols) { SendRetrieve(symbols, m_nSourceId); }
    // One request per symbol for the field's history from its start (date argument -1).
    void SendFieldRequests(const std::vector<CString>& symbols, std::int32_t sourceId, LONG fieldId);
    // "Copy", "Copy (with headers)" and, when asked, "Retrieve".
    void AppendCopyItems(bool withRetrieve);
    // After the base's commands: Retrieve sends one close request per selected row, the symbol
    // taken from the column; every command of the Retrieve range lays the rows out again.
    void RunRetrieveCommand(UINT id, std::int32_t symbolColumn, std::int32_t sourceId);
    // A double click on a row retrieves its symbol. False where no item is (the toolkit's
    // handling runs); a hit outside the rows does nothing.
    bool RetrieveOnDoubleClick(GridHit hit, std::int32_t row, std::int32_t symbolColumn,
                               std::int32_t sourceId);
    // The texts of a column in the selected rows, in selection order.
    std::vector<CString> SelectedTexts(std::int32_t column);
    bool HasHistoricals(const CString& sourceName) const {
        return m_services.hasHistoricals && m_services.hasHistoricals(sourceName);
    }
    CVDBTableBase* ProviderTable(std::int32_t sourceId, const wchar_t* table) const {
        return m_services.providerTable ? m_services.providerTable(sourceId, table) : nullptr;
    }
    // The symbols table of a provider's database, as ProviderTable gives it: FMP's is named
    // FMPSymbols, every other provider's EODHDSymbols.
    CVDBTableBase* ProviderSymbolsTable(std::int32_t sourceId) const;
    CHistDBManager* HistoricDatabase(std::int32_t sourceId) const {
        return m_services.historicDatabase ? m_services.historicDatabase(sourceId) : nullptr;
    }
    CPositionsDatabase* PositionsDatabase() const {
        return m_services.positionsDatabase ? m_services.positionsDatabase() : nullptr;
    }
    // Positions the cursor on the row and sets each built column of the table from its cursor
    // field (see ProviderCellRead); false, and nothing set, without a cursor or past its rows.
    bool FillRowFromColumns(GridRow& row, std::int32_t index, std::span<const ProviderGridColumn> columns,
                            const std::vector<std::int32_t>& indexes);

    CProviderGridServices m_services;
    CString m_strSourceName;
    std::int32_t m_nSourceId = -1;

  private:
    void RunCursor();

    std::unique_ptr<IGridCursor> m_pCursor;
};
