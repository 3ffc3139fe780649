#pragma once
// CStreamingThreadEODHD: the streaming thread of the EODHD real-time source (16). It polls the
// real-time endpoint in batches of its attached quotes on its interval and on pass requests.

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/providers/eodhd/eodhd_request_pool.h"
#include "engine/streaming/kept_quote_batches.h"
#include "engine/streaming/polling_threads.h"

class CStreamingThreadEODHD : public CPollingQuoteThread {
    DECLARE_DYNCREATE(CStreamingThreadEODHD)
  public:
    const char* ThreadName() const override { return "Stream Thread EODHD"; }
    static constexpr int kBatchSize = 25;

  protected:
    bool IsSessionSymbol(const CString& symbol) const override;
    bool StartQuoteCycle(const std::vector<CQuote2*>& quotes) override;
    void KeepFinishedRequest(std::unique_ptr<CjovCurlSingle> request) override;
    void DropPending() override;
    // The plan holds no real-time feed ("Forbidden"): no key ends that.
    bool RefusedOtherwise() const override;

  private:
    // The end of one real-time request: the transfer's outcome, then its answer.
    void OnBatchAnswer(CjovCurlSingle& request, const CAskedQuotes& batch, CAnsweredRows& rows);
    // An answer that served: the log and the tray hear that the connection works.
    void TellConnectionWorks();
    // Applies one real-time answer to the quotes of its batch; `rows` holds the rows they were
    // last updated from. True when a row served a quote of the batch; otherwise `unreadable`
    // says why nothing in the answer could be read, or stays empty when the answer told its own
    // reason (a refused feed) or its rows were told as garbage.
    bool ReadAnswer(std::string_view body, const CAskedQuotes& batch, CAnsweredRows& rows,
                    CString& unreadable);

    // Kept from cycle to cycle: at rest every cycle asks the same batches as the last.
    CEODHDRequestPool requests_;
    CKeptQuoteBatches batches_;
};
