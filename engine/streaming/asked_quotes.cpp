#include "engine/streaming/asked_quotes.h"

#include <utility>

#include "engine/quotes/quote2.h"
#include "platform/win/text_convert.h"

CAskedQuotes::CAskedQuotes(std::map<CString, CQuote2*> bySymbol, const std::vector<CQuote2*>& inOrder)
    : bySymbol_(std::move(bySymbol)), inOrder_(inOrder) {
    if (bySymbol_.size() != inOrder_.size()) return;
    codeEnds_.reserve(inOrder_.size());
    for (const CQuote2* quote : inOrder_) {
        const CString& symbol = quote->GetSymbol();
        codes_ += jov::Utf8FromWide(std::wstring_view(symbol.GetString(), symbol.GetLength()));
        codeEnds_.push_back(static_cast<std::uint32_t>(codes_.size()));
    }
}

bool CAskedQuotes::CodeAt(std::size_t position, std::string_view codeUtf8) const {
    const std::size_t start = position == 0 ? 0 : codeEnds_[position - 1];
    return std::string_view(codes_).substr(start, codeEnds_[position] - start) == codeUtf8;
}

void CAskedQuotes::Prefetch(std::size_t position) const {
    // Rows ahead: a row that repeats the last one takes far less than memory takes to answer.
    // The first row fetches the records of the rows before that distance.
    constexpr std::size_t kRecordsAhead = 12, kValuesAhead = 5;
    const std::size_t count = inOrder_.size();
    if (position == 0)
        for (std::size_t at = 0; at < kRecordsAhead && at < count; ++at) inOrder_[at]->PrefetchRecord();
    if (position + kRecordsAhead < count) inOrder_[position + kRecordsAhead]->PrefetchRecord();
    if (position + kValuesAhead < count) inOrder_[position + kValuesAhead]->PrefetchValues();
}

CQuote2* CAskedQuotes::FindAsked(std::string_view codeUtf8, std::size_t& position,
                                 std::size_t& foundAt) const {
    // A carriage return in the code is dropped where the row is read: such a code is compared as
    // read, never by its bytes.
    if (codeEnds_.empty() || codeUtf8.find('\r') != std::string_view::npos) return nullptr;
    if (position < inOrder_.size() && CodeAt(position, codeUtf8)) {
        foundAt = position++;
        return inOrder_[foundAt];
    }
    for (std::size_t at = 0; at < inOrder_.size(); ++at)
        if (at != position && CodeAt(at, codeUtf8)) {
            foundAt = at;
            position = at + 1;
            return inOrder_[at];
        }
    return nullptr;
}

CQuote2* CAskedQuotes::Find(std::string_view codeUtf8, const CString& code, std::size_t& position) const {
    std::size_t foundAt = 0;
    if (CQuote2* quote = FindAsked(codeUtf8, position, foundAt)) return quote;
    return FindBySymbol(code);
}

CQuote2* CAskedQuotes::FindBySymbol(const CString& code) const {
    const auto found = bySymbol_.find(code);
    return found == bySymbol_.end() ? nullptr : found->second;
}
