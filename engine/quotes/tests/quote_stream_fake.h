#pragma once
// A streaming thread as the quote sets see it, without a thread: it records what the set asks
// of it and can push provider updates into the records it holds.

#include <vector>

#include "engine/quotes/day_quote.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_stream.h"

namespace jov::test {

class CFakeQuoteStream : public IQuoteStream {
  public:
    explicit CFakeQuoteStream(int sourceId) : sourceId(sourceId) { Created().push_back(this); }
    ~CFakeQuoteStream() override { std::erase(Created(), this); }

    DWORD GetThreadId() const override { return 4242; }
    void SetUp(HWND, int tag, int source) override {
        setUpTag = tag;
        setUpSource = source;
    }
    void Resume() override { resumed = true; }
    void AttachQuote(CQuote2* quote) override {
        quote->attachedToStream = 1;
        attached.push_back(quote);
    }
    void Stop() override { ++stops; }
    bool HasEnded() const override { return ended; }
    void RequestPass() override { ++passes; }
    void RequestAccountRefresh() override { ++accountRefreshes; }
    // As the thread does on its next publish: the removed records it still held are its to free.
    void FreeDroppedQuotes(int count) override {
        freed.push_back(count);
        std::erase_if(attached, [](CQuote2* quote) {
            if (!quote->removed.load()) return false;
            delete quote;
            return true;
        });
    }

    // Lets go of every record it holds (as the thread does after message 1038 or a detach);
    // the set may free them from then on, so none is kept here.
    void DetachAll() {
        for (CQuote2* quote : attached) quote->attachedToStream = 0;
        attached.clear();
    }

    static std::vector<CFakeQuoteStream*>& Created() {
        static std::vector<CFakeQuoteStream*> created;
        return created;
    }
    static IQuoteStream* Make(CDayQuote& set) { return new CFakeQuoteStream(set.GetSourceId()); }

    int sourceId;
    int setUpTag = 0;
    int setUpSource = 0;
    bool resumed = false;
    bool ended = false;
    int stops = 0;
    int passes = 0;
    int accountRefreshes = 0;
    std::vector<CQuote2*> attached;
    std::vector<int> freed;
};

// Registers the fake for the given sources for the life of the object.
class CScopedFakeStreams {
  public:
    explicit CScopedFakeStreams(std::initializer_list<int> sources) : sources_(sources) {
        for (int id : sources_) RegisterQuoteStreamClass(id, &CFakeQuoteStream::Make);
    }
    ~CScopedFakeStreams() {
        for (int id : sources_) RegisterQuoteStreamClass(id, nullptr);
    }

  private:
    std::vector<int> sources_;
};

}  // namespace jov::test
