#pragma once
// CStockWatchMarketDays: the market-day load of one Stockwatch exchange. The caller lists the
// day files to load, newest first as it works back from the latest market day (each goes to
// the head, so the lists run oldest first); LoadFiles reads them into one list of daily
// members per symbol, later days after earlier ones; StoreAll stores every symbol's days in the
// source's historic database and records the files as loaded.

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "engine/providers/stockwatch/stockwatch_data_member.h"
#include "platform/win/cstring.h"

class CHistDBManager;

class CStockWatchMarketDays {
  public:
    // A progress line goes to the log after every this many symbols stored.
    static constexpr int kProgressStep = 1000;

    CStockWatchMarketDays(const CString& exchangeCode, const CString& exchangeName, std::int32_t sourceId);

    void AddFile(const CString& path, const CString& name);
    void LoadFiles();
    void StoreAll(CHistDBManager& database);

    const std::list<CString>& GetFileNames() const { return fileNames_; }
    size_t SymbolCount() const { return members_.size(); }
    // The symbol's members, oldest first; null when the files held none.
    const std::vector<CStockWatchDataMember>* MembersOf(const CString& symbol) const;

  private:
    void LoadFile(const CString& path);
    void Log(const CString& text) const;

    CString exchangeCode_;
    CString exchangeName_;
    std::list<CString> filePaths_;
    std::list<CString> fileNames_;
    std::map<CString, std::vector<CStockWatchDataMember>> members_;
    std::int32_t sourceId_;
};
