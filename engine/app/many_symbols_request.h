#pragma once
// The engine's answers to requests for the fields of several symbols (codes 1007, 1008 and 1009,
// see request_array.h): one call of a client instead of one per symbol.

#include <functional>

#include "common/client/request_array.h"

// Answers each run of rows of one symbol as that symbol's own code 1001 request, handed to
// `route` (the engine's request router), and writes the answers back: the answer cells, and a
// status the run's request got as each of its rows' status.
// `code` is the single-symbol request each run is asked as: code 1001 for live fields (1007),
// 1003 for historical ones (1008).
void AnswerManySymbols(CRequestArray& request, const std::function<void(CRequestArray&)>& route,
                       LONG code = kRequestQuoteSnapshot);
// Answers each row of a code 1009 request with its symbol's history stamps, asked of `route` as
// the symbol's own codes 2003 and 2001.
void AnswerManyHistoryStamps(CRequestArray& request, const std::function<void(CRequestArray&)>& route);
