#include "engine/streaming/answered_rows.h"

#include "engine/quotes/quote2.h"

bool CAnsweredRows::Repeats(std::size_t position, const CQuote2& record, std::string_view row) const {
    if (position >= rows_.size()) return false;
    const Row& kept = rows_[position];
    return kept.identity != 0 && kept.identity == record.GetIdentity() &&
           kept.valueWrites == record.ValueWrites() && kept.bytes == row;
}

void CAnsweredRows::Remember(std::size_t position, const CQuote2& record, std::string_view row) {
    if (position >= rows_.size()) return;
    Row& kept = rows_[position];
    kept.identity = record.GetIdentity();
    kept.valueWrites = record.ValueWrites();
    kept.bytes.assign(row.data(), row.size());
}

void CAnsweredRows::Forget(std::size_t position) {
    if (position < rows_.size()) rows_[position].identity = 0;
}
