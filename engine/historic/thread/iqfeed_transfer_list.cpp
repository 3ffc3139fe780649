#include "engine/historic/thread/iqfeed_transfer_list.h"

#include "engine/core/installed_hook.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/net/curl_multi_list.h"
#include "engine/quotes/intraday_download.h"

namespace {

CInstalledHook<IQFeedHistoryTransferFactory> gFactory;

}  // namespace

void SetIQFeedHistoryTransferFactory(IQFeedHistoryTransferFactory factory) {
    gFactory.Install(std::move(factory));
}

bool CIQFeedTransferList::IsAvailable() { return static_cast<bool>(gFactory.Get()); }

CIQFeedTransferList::CIQFeedTransferList() : multi_(std::make_unique<CCurlMultiList>()) {
    multi_->m_nCapacity = kMaxActive;
}

// The transfers leave the multi list before it goes.
CIQFeedTransferList::~CIQFeedTransferList() { transfers_.clear(); }

bool CIQFeedTransferList::MakeEntry(Entry& entry) {
    const IQFeedHistoryTransferFactory factory = gFactory.Get();
    entry.transfer = factory ? factory() : nullptr;
    if (!entry.transfer) return false;
    entry.counted = entry.transfer->Connect(*multi_);
    if (entry.counted) ++active_;
    return true;
}

bool CIQFeedTransferList::Start(const HistoricSymbolState& request) {
    Entry entry;
    if (!MakeEntry(entry)) return false;
    entry.transfer->StartHistoryRequest(request);
    transfers_.push_back(std::move(entry));
    return true;
}

bool CIQFeedTransferList::StartDownload(std::unique_ptr<CIntradayDownload>& request) {
    Entry entry;
    if (!request || !MakeEntry(entry)) return false;
    entry.transfer->StartIntradayDownload(*request);
    entry.download = std::move(request);
    transfers_.push_back(std::move(entry));
    return true;
}

std::deque<CIQFeedTransferList::Finished> CIQFeedTransferList::TakeFinished() {
    multi_->Pump();
    std::deque<Finished> finished;
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (!it->transfer->IsFinished()) {
            ++it;
            continue;
        }
        if (it->counted) --active_;
        finished.push_back({std::move(it->transfer), std::move(it->download)});
        it = transfers_.erase(it);
    }
    return finished;
}
