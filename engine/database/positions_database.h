#pragma once
// The positions database ("h2_temp" in the data folder): the brokers' positions and
// transactions and the intraday grids' scratch tables. Nothing in it outlives the process: every
// open deletes the previous files and creates the database anew.

#include <memory>

#include "engine/database/database.h"
#include "engine/database/table_intra_dates.h"
#include "engine/database/table_intra_ohlcv.h"
#include "engine/database/table_positions.h"
#include "engine/database/table_transactions.h"
#include "platform/win/cstring.h"

class CPositionsDatabase {
  public:
    static constexpr const wchar_t* kBaseName = L"h2_temp";
    enum Broker { kSchwab = 0, kTradier = 1, kETrade = 2 };

    CPositionsDatabase() = default;
    ~CPositionsDatabase();
    CPositionsDatabase(const CPositionsDatabase&) = delete;
    CPositionsDatabase& operator=(const CPositionsDatabase&) = delete;

    // `dataFolder` ends with a separator. True when the new database is open.
    bool Open(const CString& dataFolder);
    // Drops the table wrappers and closes the database.
    void Close();
    bool IsOpen() const { return owner_.IsOpen() && owner_.Kit() != nullptr; }

    CVDBDatabase& Owner() { return owner_; }
    CVDBTableIntraOHLCV* IntraOHLCV() const { return intraOhlcv_.get(); }
    CVDBTableIntraDates* IntraDates() const { return intraDates_.get(); }
    CVDBTablePositions* Positions() const { return positions_.get(); }
    CVDBTableTransactions* Transactions(Broker broker) const { return transactions_[broker].get(); }

  private:
    CVDBDatabase owner_;
    std::unique_ptr<CVDBTableIntraOHLCV> intraOhlcv_;
    std::unique_ptr<CVDBTableIntraDates> intraDates_;
    std::unique_ptr<CVDBTablePositions> positions_;
    std::unique_ptr<CVDBTableTransactions> transactions_[3];
};

// Deletes a local database's files (its SQLite companions included) at the base path.
void DeleteLocalDatabaseFiles(const CString& basePath);
