#include "engine/streaming/answered_rows.h"

#include <cstring>

#include "engine/quotes/quote2.h"

bool CAnsweredRows::Repeats(std::size_t position, const CQuote2& record, std::string_view row) const {
    if (position >= rows_.size()) return false;
    const Row& kept = rows_[position];
    return kept.identity != 0 && kept.identity == record.GetIdentity() &&
           kept.valueWrites == record.ValueWrites() && kept.length == row.size() &&
           std::memcmp(kept.bytes, row.data(), row.size()) == 0;
}

void CAnsweredRows::Remember(std::size_t position, const CQuote2& record, std::string_view row) {
    if (position >= rows_.size()) return;
    Row& kept = rows_[position];
    if (row.size() > kRowCapacity) {
        kept.identity = 0;
        return;
    }
    kept.identity = record.GetIdentity();
    kept.valueWrites = record.ValueWrites();
    kept.length = static_cast<std::uint16_t>(row.size());
    std::memcpy(kept.bytes, row.data(), row.size());
}

void CAnsweredRows::Forget(std::size_t position) {
    if (position < rows_.size()) rows_[position].identity = 0;
}
