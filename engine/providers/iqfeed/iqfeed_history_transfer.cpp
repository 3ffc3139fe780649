#include "engine/providers/iqfeed/iqfeed_history_transfer.h"

#include "engine/historic/thread/iqfeed_transfer_list.h"
#include "engine/providers/iqfeed/iqfeed_connect_historic.h"
#include "engine/quotes/intraday_download.h"

namespace {

class CIQFeedHistoryTransfer : public IIQFeedHistoryTransfer {
  public:
    bool Connect(CCurlMultiList& list) override {
        if (!session_.Connect()) return false;
        session_.m_pMultiList = &list;
        return true;
    }
    void StartHistoryRequest(const HistoricSymbolState& request) override {
        session_.RequestHistory(request);
    }
    void StartIntradayDownload(const CIntradayDownload& request) override {
        session_.RequestIntradayDownload(request.symbol, static_cast<std::int32_t>(request.interval),
                                         request.intervalInMinutes);
    }
    bool IsFinished() const override { return session_.IsFinished(); }
    std::unique_ptr<CHistoricBarSet> TakeBarSet() override { return session_.TakeBarSet(); }

  private:
    CIQFeedConnectHistoric session_;
};

}  // namespace

void InstallIQFeedHistoryTransfers() {
    SetIQFeedHistoryTransferFactory([] { return std::make_unique<CIQFeedHistoryTransfer>(); });
}
