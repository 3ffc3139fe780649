// The market-day run of the sources updated a whole market day at a time (Stockwatch): one job
// on one message thread loads every switched-on exchange into the source's database.

#include "engine/database/hist_symbol_index.h"
#include "engine/database/table_symbols.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/dbmanager/hist_symbol_info_list.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/historic/thread/historicals.h"
#include "engine/historic/thread/msg_thread_pool.h"

namespace {
constexpr unsigned kMsgProgress = 0x0400 + 4;      // 1028
constexpr unsigned kMsgDataChanged = 0x0400 + 21;  // 1045
// EODHD's market day leaves its symbol counts to its own store.
constexpr std::int32_t kEodhdSource = 1031;
}  // namespace

bool CHistoricals::StartMarketDayRun() {
    if (marketDayDone_) {
        if (symbolInfo_->PendingCount() > 0 && symbolInfo_->ProcessPending(false, false))
            PostToWindow(kMsgDataChanged, static_cast<std::uintptr_t>(sourceId_), 0);
        return true;
    }
    if (marketDayStarted_) return false;
    CString line;
    line.Format(L"Enable Whole Market Day Processing (%d)", GetStoredCount());
    Log(line);
    CMsgThreadBase* thread = privatePool_ ? privatePool_->FindIdle() : nullptr;
    if (!thread) thread = owner_->GetSharedPool().FindIdle();
    if (!thread || !thread->MarkBusy()) return false;
    PostToWindow(kMsgProgress, 0, 0);
    thread->SetMarketDayContext(database_.get());
    thread->StartRetrieval(sourceId_, nullptr);
    ++inFlight_;
    marketDayStarted_ = true;
    return false;
}

bool CHistoricals::OnMarketDayDone(CMsgThreadBase& thread) {
    // The market day is how such a source learns its symbols: the count it keeps is now the
    // stored symbols' (it was read when the database opened), the highest symbol id given out is
    // the table's, whoever stored its row, and with every symbol the day files held stored,
    // nothing is left to do.
    CHistSymbolIndex* index = database_->GetSymbolIndex();
    CVDBTableSymbols* symbols = database_->GetSymbolsTable();
    if (sourceId_ != kEodhdSource && index && symbols) {
        std::int32_t stored = 0, highestId = 0;
        symbols->GetCountAndMaxId(stored, highestId);
        index->RaiseLastSymbolNumber(highestId);
        if (index->IsFixedListMode()) {
            if (stored > index->GetSymbolCount(L'A')) index->SetFixedListMode(true, stored);
            index->SetActiveCount(0);
        }
    }
    marketDayDone_ = true;
    // The day files are all the symbols such a source has: one they did not hold now has no data.
    database_->SetListComplete(true);
    CString line;
    line.Format(L"Up to date (%d)", GetStoredCount());
    Log(line);
    if (owner_) owner_->CheckAllUpToDate(changed_);
    changed_ = false;
    --inFlight_;
    thread.SetMarketDayContext(nullptr);
    thread.ReleaseJob();
    return false;
}
