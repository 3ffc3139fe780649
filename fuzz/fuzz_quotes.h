#pragma once
// Stand-alone quote records of one source for the symbols a target's seeds name, made fresh for
// each input, as the streaming threads hand them to the readers: by symbol in a map, or filed in
// the symbol lists a websocket session applies its messages to.

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/stream_symbol_lists.h"
#include "engine/quotes/quote2.h"
#include "fuzz/fuzz_input.h"
#include "platform/win/cstring.h"

namespace jov::fuzz {

class FuzzQuoteRecords {
  public:
    FuzzQuoteRecords(int sourceId, std::initializer_list<const wchar_t*> symbols);

    // The records by symbol (the quote batches' map; the caller may take entries out).
    std::map<CString, CQuote2*> Map() const;
    // The symbol lists with every record in their quote map.
    CStreamSymbolLists& Lists() { return lists_; }
    CQuote2& First() { return *records_.front(); }

  private:
    std::vector<std::unique_ptr<CQuote2>> records_;
    CStreamSymbolLists lists_;
};

// Hands the input to a websocket session of the class as its thread hands it a received frame,
// with quote records of the symbols filed in its lists (and the session prepared by `prepare`,
// as its streaming thread leaves it). Returns the fuzz run's result.
template <class Session, class Prepare>
int ParseSessionMessage(const FuzzInput& input, std::initializer_list<const wchar_t*> symbols,
                        Prepare prepare) {
    FuzzQuoteRecords records(Session::kSourceId, symbols);
    Session session(&records.Lists());
    prepare(session);
    session.ParseFrame(0, std::string(input.View()));
    return 0;
}

template <class Session>
int ParseSessionMessage(const FuzzInput& input, std::initializer_list<const wchar_t*> symbols) {
    return ParseSessionMessage<Session>(input, symbols, [](Session&) {});
}

}  // namespace jov::fuzz
