#include "engine/streaming/kept_quote_batches.h"

#include "engine/quotes/quote2.h"

bool CKeptQuoteBatches::Holds(const CKeptQuoteBatch& batch, const std::vector<CQuote2*>& records) {
    if (batch.records != records) return false;
    // A record freed and another made at its address may carry another symbol.
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]->GetIdentity() != batch.identities[i]) return false;
    return true;
}

const CKeptQuoteBatch* CKeptQuoteBatches::Next(const std::vector<CQuote2*>& quotes, size_t& next,
                                               int maxSymbols, bool keepSlash, const PathOf& pathOf) {
    NextBatchRecords(quotes, next, maxSymbols, records_);
    if (records_.empty()) {
        batches_.resize(index_);
        return nullptr;
    }
    if (index_ < batches_.size() && Holds(*batches_[index_], records_)) return batches_[index_++].get();
    CQuoteBatch made = MakeQuoteBatch(records_, keepSlash);
    auto batch = std::make_unique<CKeptQuoteBatch>();
    batch->records = records_;
    batch->identities.reserve(records_.size());
    for (CQuote2* quote : records_) batch->identities.push_back(quote->GetIdentity());
    batch->path = pathOf(made);
    batch->first = std::move(made.first);
    batch->others = std::move(made.others);
    batch->asked = std::make_shared<const CAskedQuotes>(std::move(made.quotes), records_);
    batch->rows = std::make_shared<CAnsweredRows>(records_.size());
    if (index_ < batches_.size())
        batches_[index_] = std::move(batch);
    else
        batches_.push_back(std::move(batch));
    return batches_[index_++].get();
}

void CKeptQuoteBatches::Clear() {
    batches_.clear();
    index_ = 0;
}
