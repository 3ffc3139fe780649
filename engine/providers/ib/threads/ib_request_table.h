#pragma once
// The workstation request ids of the quotes of one connection. Every tick names its request id;
// ticks come in runs of one id (a price and its size, the generic ticks that follow), so the
// last id found is kept beside the table and a run looks the table up once.

#include <unordered_map>

class CQuote2;

class CIBRequestTable {
  public:
    // The quote filed under the id; null for an id not filed, or filed without a quote.
    CQuote2* Find(long id) const {
        if (id == lastId_ && lastValid_) return lastQuote_;
        const auto found = quotes_.find(id);
        if (found == quotes_.end()) return nullptr;
        lastId_ = id;
        lastQuote_ = found->second;
        lastValid_ = true;
        return lastQuote_;
    }
    bool Contains(long id) const { return quotes_.count(id) != 0; }
    bool Empty() const { return quotes_.empty(); }
    void File(long id, CQuote2* quote) {
        quotes_[id] = quote;
        if (id == lastId_) lastValid_ = false;
    }
    void Erase(long id) {
        quotes_.erase(id);
        if (id == lastId_) lastValid_ = false;
    }

  private:
    std::unordered_map<long, CQuote2*> quotes_;
    mutable long lastId_ = 0;
    mutable CQuote2* lastQuote_ = nullptr;
    mutable bool lastValid_ = false;
};
