#include "engine/providers/stockwatch/stockwatch_market_days.h"

#include <algorithm>
#include <memory>

#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/status_logs.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/settings/data_files.h"
#include "platform/win/file_system.h"
#include "platform/win/stdio_file.h"

namespace {

constexpr int kLineLimit = 254;
// The stamp line written with the file and the provider's own first line.
constexpr int kHeaderLines = 2;

}  // namespace

CStockWatchMarketDays::CStockWatchMarketDays(const CString& exchangeCode, const CString& exchangeName,
                                             std::int32_t sourceId)
    : exchangeCode_(exchangeCode), exchangeName_(exchangeName), sourceId_(sourceId) {}

void CStockWatchMarketDays::Log(const CString& text) const { GetStatusLog(sourceId_)->AddLine(text, true); }

void CStockWatchMarketDays::AddFile(const CString& path, const CString& name) {
    filePaths_.push_front(path);
    fileNames_.push_front(name);
}

const std::vector<CStockWatchDataMember>* CStockWatchMarketDays::MembersOf(const CString& symbol) const {
    const auto found = members_.find(symbol);
    return found == members_.end() ? nullptr : &found->second;
}

void CStockWatchMarketDays::LoadFiles() {
    for (const CString& path : filePaths_) {
        if (IsEngineShuttingDown()) return;
        if (jov::FileExists(path.GetString())) LoadFile(path);
    }
}

void CStockWatchMarketDays::LoadFile(const CString& path) {
    CStdioFile file;
    if (!jov::options::CDataFiles::OpenFileWithErrorBox(path, file, jov::options::kOpenRead)) return;
    Log(L"Load: " + path);
    CString line;
    for (int number = 0; file.ReadString(line) && !IsEngineShuttingDown(); ++number) {
        if (number < kHeaderLines) continue;
        // A longer line is read in pieces, as the provider's writers expect.
        for (int start = 0; start < std::max(1, line.GetLength()); start += kLineLimit) {
            CStockWatchDataMember member;
            CString symbol;
            member.ParseLine(line.Mid(start, kLineLimit), symbol);
            if (member.HasNoPrices()) continue;
            std::vector<CStockWatchDataMember>& days = members_[symbol];
            // A symbol's days only ever move forward: a repeated or earlier day is dropped.
            if (days.empty() || member.day > days.back().day) days.push_back(member);
        }
    }
}

void CStockWatchMarketDays::StoreAll(CHistDBManager& database) {
    const auto total = static_cast<int>(members_.size());
    int count = 0;
    for (const auto& [symbol, days] : members_) {
        if (IsEngineShuttingDown()) break;
        CHistoricBarSet bars;
        bars.symbol = symbol;
        bars.Kind = L'D';
        bars.sourceId = sourceId_;
        // A market-day source never asks for a symbol's older history: what the day files hold is
        // all of it, so a date or depth before it is out of range, not awaited.
        bars.Complete = true;
        for (const CStockWatchDataMember& member : days) {
            auto bar = std::make_unique<CHistoricBar>();
            bar->Set(member.day, member.open, member.high, member.low, member.close, member.volume,
                     member.numberOfTrades, 0.0);
            bar->day = member.day;
            bars.AddBar(std::move(bar));
        }
        database.StoreStockwatchBars(symbol, exchangeName_, bars);
        if (++count % kProgressStep == 0) {
            CString line;
            line.Format(L"Symbols Processed: %d of %d (%.1f%%)", count, total, 100.0 * count / total);
            Log(line);
        }
    }
    if (!IsEngineShuttingDown()) database.ResetStatusRows(fileNames_);
}
