#pragma once
// CAskedQuotes: the records of one batch as a request out for it reads its answer: by symbol,
// and in the order they were asked, with each symbol's UTF-8 bytes. A provider that answers
// row by row in the order asked (EODHD) finds each row's record by comparing the row's code, as
// the answer holds it, with the symbol expected next, before any search: an answer read at rest
// walks its batch instead of looking each row up.
//
// Shared between a kept batch and the requests out for it; not changed once made.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/cstring.h"

class CQuote2;

class CAskedQuotes {
  public:
    // The batch's records by symbol, and the same records in the order they were asked.
    CAskedQuotes(std::map<CString, CQuote2*> bySymbol, const std::vector<CQuote2*>& inOrder);

    const std::map<CString, CQuote2*>& BySymbol() const { return bySymbol_; }
    // Every record of the batch, in the order asked.
    const std::vector<CQuote2*>& Records() const { return inOrder_; }

    // The record of a row: `codeUtf8` is the row's code as the answer holds it, `code` the same
    // as read. The record at `position` is tried first, then every other by the code's bytes,
    // then the map by the code read; `position` moves past a record found in order. Null when
    // the batch holds no such symbol.
    CQuote2* Find(std::string_view codeUtf8, const CString& code, std::size_t& position) const;
    // The same by the code's bytes alone (no map): null where only the map could tell;
    // `foundAt` is where the record found stands.
    CQuote2* FindAsked(std::string_view codeUtf8, std::size_t& position, std::size_t& foundAt) const;
    // The record of the code as read, by the map alone; null when the batch holds no such symbol.
    CQuote2* FindBySymbol(const CString& code) const;
    // Before the row expected at `position` is read: fetches the records of rows some way ahead,
    // and the values of nearer ones (whose own words an earlier call fetched), so that reading
    // the rows of an answer in order does not wait on memory for each record it updates.
    void Prefetch(std::size_t position) const;

  private:
    // Whether the record at `position` carries exactly these bytes as its symbol.
    bool CodeAt(std::size_t position, std::string_view codeUtf8) const;

    std::map<CString, CQuote2*> bySymbol_;
    std::vector<CQuote2*> inOrder_;
    // Every symbol's UTF-8, one after the other, and where each ends; empty when two records
    // share a symbol: the map then says which one a row is for.
    std::string codes_;
    std::vector<std::uint32_t> codeEnds_;
};
