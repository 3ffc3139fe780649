#pragma once
// A stand-in for the engine's request entry: answers live quote requests from set prices (or
// with "no quote") and counts them.

#include <map>

#include "common/client/request_array.h"
#include "engine/indicators/calc_base.h"

namespace jov::indicators::test {

class FakeQuoteRouter {
  public:
    FakeQuoteRouter() {
        SetCalcQuoteRouter([this](CRequestArray& request) { Answer(request); });
    }
    ~FakeQuoteRouter() { SetCalcQuoteRouter(nullptr); }
    FakeQuoteRouter(const FakeQuoteRouter&) = delete;
    FakeQuoteRouter& operator=(const FakeQuoteRouter&) = delete;

    // The value of a quote field (100 last, 102 open, 103 high, 104 low, 105 volume).
    void Set(std::int32_t field, double value) { prices_[field] = value; }
    void SetNoQuote() { noQuote_ = true; }
    // Answers the quote row with a status instead of prices, as the quote handler does for a
    // record whose prices have not arrived (6 "Busy...", 7 pending, 11 "#Init"); 0 clears it.
    void SetRowStatus(SHORT status) { rowStatus_ = status; }
    int Requests() const { return requests_; }
    const CString& LastSymbol() const { return lastSymbol_; }

  private:
    void Answer(CRequestArray& request) {
        ++requests_;
        lastSymbol_ = request.GetSymbol();
        if (noQuote_) {
            request.SetStatus(kStatusNotAvailable);
            return;
        }
        if (rowStatus_ != 0) {
            request.SetAnswerShort(1, rowStatus_);
            return;
        }
        for (LONG row = 1; row <= request.GetRowCount(); ++row)
            request.SetAnswerNumber(row, prices_[request.GetFieldId(row)]);
    }

    std::map<std::int32_t, double> prices_;
    bool noQuote_ = false;
    SHORT rowStatus_ = 0;
    int requests_ = 0;
    CString lastSymbol_;
};

}  // namespace jov::indicators::test
