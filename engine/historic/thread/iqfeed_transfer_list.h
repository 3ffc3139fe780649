#pragma once
// The IQFeed source's concurrent history transfers: instead of message threads, IQFeed history
// runs as up to ten transfers at once on one multi-transfer list that the historic thread pumps
// on every pass. Each transfer is one history request to the local IQFeed client; the IQFeed
// layer installs the factory that makes them (without one, nothing is started and the source's
// work waits).

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

class CCurlMultiList;
struct CIntradayDownload;
class CHistoricBarSet;
class HistoricSymbolState;

class IIQFeedHistoryTransfer {
  public:
    virtual ~IIQFeedHistoryTransfer() = default;
    // Opens the session on the list; false when the client could not be reached (the request
    // is sent anyway and ends as a failed transfer).
    virtual bool Connect(CCurlMultiList& list) = 0;
    // Sends the history request of the symbol request.
    virtual void StartHistoryRequest(const HistoricSymbolState& request) = 0;
    // Sends the request of an intraday-file download (its bar set comes back with kind 6).
    virtual void StartIntradayDownload(const CIntradayDownload& request) = 0;
    // The transfer has ended (answered or failed); its bar set can be taken.
    virtual bool IsFinished() const = 0;
    virtual std::unique_ptr<CHistoricBarSet> TakeBarSet() = 0;
};

using IQFeedHistoryTransferFactory = std::function<std::unique_ptr<IIQFeedHistoryTransfer>()>;
// Installs the factory (null removes it).
void SetIQFeedHistoryTransferFactory(IQFeedHistoryTransferFactory factory);

class CIQFeedTransferList {
  public:
    static constexpr int kMaxActive = 10;

    CIQFeedTransferList();
    ~CIQFeedTransferList();
    CIQFeedTransferList(const CIQFeedTransferList&) = delete;
    CIQFeedTransferList& operator=(const CIQFeedTransferList&) = delete;

    // A finished transfer and, for an intraday-file download, its request.
    struct Finished {
        std::unique_ptr<IIQFeedHistoryTransfer> transfer;
        std::unique_ptr<CIntradayDownload> download;
    };

    // Makes a transfer, connects it and sends the request; a connected one counts as active.
    // False when no transfer could be made.
    bool Start(const HistoricSymbolState& request);
    // The same for an intraday-file download; the transfer keeps the request until it ends.
    // False (the request handed back untouched) when no transfer could be made.
    bool StartDownload(std::unique_ptr<CIntradayDownload>& request);
    // Advances the transfers and takes the finished ones out, oldest first.
    std::deque<Finished> TakeFinished();
    bool HasRoom() const { return active_ < kMaxActive; }
    // Whether transfers can be made at all (the IQFeed layer installed its factory).
    static bool IsAvailable();
    int GetActiveCount() const { return active_; }
    std::size_t GetCount() const { return transfers_.size(); }

  private:
    struct Entry {
        std::unique_ptr<IIQFeedHistoryTransfer> transfer;
        std::unique_ptr<CIntradayDownload> download;
        bool counted = false;
    };
    // A connected transfer from the factory, in an entry not yet listed; none without a factory.
    bool MakeEntry(Entry& entry);
    std::unique_ptr<CCurlMultiList> multi_;
    std::deque<Entry> transfers_;
    int active_ = 0;
};
