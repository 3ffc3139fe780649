#include "engine/providers/fmp/fmp_stream_quote.h"

#include "engine/core/json_item.h"
#include "engine/net/stream_json.h"

namespace {

struct NumberKey {
    const wchar_t* key;
    CStreamNumber CFMPStreamQuote::*field;
};

constexpr NumberKey kNumbers[] = {{L"t", &CFMPStreamQuote::time},     {L"ap", &CFMPStreamQuote::askPrice},
                                  {L"as", &CFMPStreamQuote::askSize}, {L"bp", &CFMPStreamQuote::bidPrice},
                                  {L"bs", &CFMPStreamQuote::bidSize}, {L"lp", &CFMPStreamQuote::lastPrice},
                                  {L"ls", &CFMPStreamQuote::lastSize}};

}  // namespace

bool CFMPStreamQuote::ReadMember(const CJsonItem& member) {
    if (member.IsNamed(L"s")) return jov::stream::ReadTextOnce(member, symbol), true;
    if (member.IsNamed(L"type")) return jov::stream::ReadTextOnce(member, type), true;
    if (member.IsNamed(L"e")) return jov::stream::ReadTextOnce(member, exchange), true;
    for (const NumberKey& number : kNumbers)
        if (member.IsNamed(number.key)) return jov::stream::ReadNumberOnce(member, this->*number.field), true;
    return false;
}
