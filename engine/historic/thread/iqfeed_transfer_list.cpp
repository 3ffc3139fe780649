#include "engine/historic/thread/iqfeed_transfer_list.h"

#include "engine/core/installed_hook.h"
#include "engine/historic/bars/historic_bar_set.h"
#include "engine/net/curl_multi_list.h"

namespace {

CInstalledHook<IQFeedHistoryTransferFactory> gFactory;

}  // namespace

void SetIQFeedHistoryTransferFactory(IQFeedHistoryTransferFactory factory) { gFactory.Install(std::move(factory)); }

bool CIQFeedTransferList::IsAvailable() { return static_cast<bool>(gFactory.Get()); }

CIQFeedTransferList::CIQFeedTransferList() : multi_(std::make_unique<CCurlMultiList>()) {
    multi_->m_nCapacity = kMaxActive;
}

// The transfers leave the multi list before it goes.
CIQFeedTransferList::~CIQFeedTransferList() { transfers_.clear(); }

bool CIQFeedTransferList::Start(const HistoricSymbolState& request) {
    const IQFeedHistoryTransferFactory factory = gFactory.Get();
    std::unique_ptr<IIQFeedHistoryTransfer> transfer = factory ? factory() : nullptr;
    if (!transfer) return false;
    Entry entry;
    entry.counted = transfer->Connect(*multi_);
    if (entry.counted) ++active_;
    transfer->StartHistoryRequest(request);
    entry.transfer = std::move(transfer);
    transfers_.push_back(std::move(entry));
    return true;
}

std::deque<std::unique_ptr<IIQFeedHistoryTransfer>> CIQFeedTransferList::TakeFinished() {
    multi_->Pump();
    std::deque<std::unique_ptr<IIQFeedHistoryTransfer>> finished;
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (!it->transfer->IsFinished()) {
            ++it;
            continue;
        }
        if (it->counted) --active_;
        finished.push_back(std::move(it->transfer));
        it = transfers_.erase(it);
    }
    return finished;
}
