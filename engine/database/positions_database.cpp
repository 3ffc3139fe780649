#include "engine/database/positions_database.h"

#include <filesystem>
#include <string>

#include "engine/core/status_log_map.h"

namespace {
constexpr std::int32_t kPositionsKind = 3;
}

void DeleteLocalDatabaseFiles(const CString& basePath) {
    const std::string base = basePath.ToUtf8();
    const std::string file = base + CString(kDatabaseExtension).ToUtf8();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file + suffix, ec);
}

CPositionsDatabase::~CPositionsDatabase() { Close(); }

bool CPositionsDatabase::Open(const CString& dataFolder) {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(dataFolder.ToUtf8(), ec);
    const CString base = dataFolder + kBaseName;
    DeleteLocalDatabaseFiles(base);
    OpenLocalDatabase(&owner_, base, kPositionsKind);
    ReportDatabaseOpen(owner_, kMainStatusLog);
    if (!owner_.IsOpen()) return false;
    intraOhlcv_ = std::make_unique<CVDBTableIntraOHLCV>(&owner_);
    intraDates_ = std::make_unique<CVDBTableIntraDates>(&owner_);
    positions_ = std::make_unique<CVDBTablePositions>(&owner_);
    transactions_[kSchwab] = std::make_unique<CVDBTableTransactions>(&owner_, L"TransactionsSchwab");
    transactions_[kTradier] = std::make_unique<CVDBTableTransactions>(&owner_, L"TransactionsTradier");
    transactions_[kETrade] = std::make_unique<CVDBTableTransactions>(&owner_, L"TransactionsETrade");
    return true;
}

void CPositionsDatabase::Close() {
    intraOhlcv_.reset();
    intraDates_.reset();
    positions_.reset();
    for (auto& table : transactions_) table.reset();
    owner_.Close();
}
