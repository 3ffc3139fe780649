#include "fuzz/fuzz_quotes.h"

namespace jov::fuzz {

FuzzQuoteRecords::FuzzQuoteRecords(int sourceId, std::initializer_list<const wchar_t*> symbols) {
    for (const wchar_t* symbol : symbols) {
        auto record = std::make_unique<CQuote2>(nullptr, sourceId);
        record->SetSymbol(symbol);
        lists_.m_quoteMap[symbol] = record.get();
        records_.push_back(std::move(record));
    }
}

std::map<CString, CQuote2*> FuzzQuoteRecords::Map() const {
    std::map<CString, CQuote2*> map;
    for (const auto& record : records_) map[record->GetSymbol()] = record.get();
    return map;
}

}  // namespace jov::fuzz
