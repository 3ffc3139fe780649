#pragma once
// The engine's answer to a request for the live fields of several symbols (code 1007, see
// request_array.h): one call of a client instead of one per symbol.

#include <functional>

#include "common/client/request_array.h"

// Answers each run of rows of one symbol as that symbol's own code 1001 request, handed to
// `route` (the engine's request router), and writes the answers back: the answer cells, and a
// status the run's request got as each of its rows' status.
void AnswerManySymbols(CRequestArray& request, const std::function<void(CRequestArray&)>& route);
