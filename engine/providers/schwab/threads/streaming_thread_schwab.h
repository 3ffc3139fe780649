#pragma once
// CStreamingThreadSchwab: the streaming thread of Schwab's polled quotes (source 14). Attached
// symbols are filed by asset kind (equity, option, future, forex, future option) in the symbol
// groups of the Schwab request kinds; each due cycle asks Schwab's quotes endpoint for each
// kind's symbols in batches of at most 381 symbols and about 7000 characters, and a symbol the
// answer leaves out is marked not found and no longer asked for. Every attached equity's
// fundamentals are asked for once, on the next pass.

#include <set>

#include "engine/streaming/broker_polling_thread.h"

class CStreamingThreadSchwab : public CBrokerPollingThread {
    DECLARE_DYNCREATE(CStreamingThreadSchwab)
  public:
    const char* ThreadName() const override { return "Stream Thread Schwab"; }
    static constexpr int kBatchLimit = 380;       // a batch closes after the symbol past this count
    static constexpr int kBatchTextLimit = 7000;  // ... or past this many characters of symbol text

    BOOL InitInstance() override;
    void AttachQuote(CQuote2* quote) override;
    bool DetachQuote(CQuote2* quote) override;
    void RunPass() override;

    // Enters the symbol into the batch and its encoded form into the batch text; false once the
    // batch is full (the symbol that filled it stays in).
    static bool AddToBatch(std::set<CString>& batch, CString& batchText, const CString& symbol);
    // The symbol group (Schwab request kind) of an asset kind; -1 for a kind never polled.
    static int GroupOfAssetKind(int assetKind);

    // One cycle of quote requests over the polled symbols of the asset kind.
    void PollQuotes(int assetKind);
    // One cycle of fundamentals requests over the equities still waiting for them.
    void RequestInstruments();

  protected:
    CSourceInfoBase* Holder() override;
    bool IsSignedIn(CSourceInfoBase& holder) override;
    bool RunQuoteCycle() override;

  private:
    // Removes the symbols of the drop queues from their polled lists.
    void DropDetached();
};

// Registers the Schwab threads as the streaming classes of sources 14 (polled) and 11 (streamed).
void RegisterSchwabStreamClass();
