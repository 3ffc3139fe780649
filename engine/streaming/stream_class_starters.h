#pragma once
// The starters that a provider registers for its streaming thread class with the quote layer
// (RegisterQuoteStreamClass): each starts the thread suspended, for the quote set to run it.

#include "engine/quotes/quote_stream.h"
#include "platform/win/win_thread.h"

class CDayQuote;

template <class Thread>
IQuoteStream* StartThread(CDayQuote&) {
    return static_cast<Thread*>(
        AfxBeginThread(RUNTIME_CLASS(Thread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
}

// Threads that reach their quote set themselves: the own data service's keeps every record of
// the set current, not only the attached ones; Tiingo and CoinMarketCap add the symbols their
// answers carry.
template <class Thread>
IQuoteStream* StartThreadWithSet(CDayQuote& set) {
    auto* thread = static_cast<Thread*>(StartThread<Thread>(set));
    if (thread) thread->quoteSet = &set;
    return thread;
}
