#include "engine/providers/stockwatch/stockwatch_exchanges.h"

namespace {

struct Exchange {
    char letter;
    const wchar_t* name;
    std::int32_t option;
};

constexpr Exchange kExchanges[] = {
    {'B', L"CBOE Indexes", 205},
    {'C', L"CSE (Ca)", 90},
    {'D', L"Candeal (Ca)", 91},
    {'E', L"NEO (Ca)", 207},
    {'F', L"CA Mutual Funds (Ca)", 92},
    {'H', L"PBOT (Philadelphia) Indexes", 93},
    {'I', L"Indexes", 94},
    {'M', L"Montreal (Ca)", 95},
    {'O', L"OPRA", 96},
    {'Q', L"Nasdaq", 97},
    {'S', L"s&p indexes", 98},
    {'T', L"TSX (Ca)", 99},
    {'V', L"TSX-V (Ca)", 100},
    {'X', L"Amex", 101},
    {'Z', L"NYSE", 102},
};

const Exchange* Find(wchar_t letter) {
    const char low = static_cast<char>(letter & 0xFF);
    for (const Exchange& e : kExchanges)
        if (e.letter == low) return &e;
    return nullptr;
}

}  // namespace

CString StockwatchExchangeName(wchar_t letter) {
    const Exchange* e = Find(letter);
    return e ? CString(e->name) : CString();
}

std::int32_t StockwatchExchangeOption(wchar_t letter) {
    const Exchange* e = Find(letter);
    return e ? e->option : 0;
}
