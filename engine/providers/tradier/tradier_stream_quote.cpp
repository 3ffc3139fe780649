#include "engine/providers/tradier/tradier_stream_quote.h"

#include "engine/core/json_item.h"
#include "engine/net/stream_json.h"

namespace {

using Q = CTradierStreamQuote;

struct NumberKey {
    const wchar_t* key;
    CStreamNumber Q::*field;
};
struct TextKey {
    const wchar_t* key;
    CStreamText Q::*field;
};

const NumberKey kNumbers[] = {
    {L"open", &Q::open},       {L"high", &Q::high},
    {L"low", &Q::low},         {L"prevClose", &Q::prevClose},
    {L"close", &Q::close},     {L"bid", &Q::bid},
    {L"bidsz", &Q::bidSize},   {L"biddate", &Q::bidDate},
    {L"ask", &Q::ask},         {L"asksz", &Q::askSize},
    {L"askdate", &Q::askDate}, {L"price", &Q::price},
    {L"size", &Q::size},       {L"cvol", &Q::cumulativeVolume},
    {L"date", &Q::date},       {L"last", &Q::last},
    {L"seq", &Q::sequence},    {L"openInterest", &Q::openInterest},
};
const TextKey kTexts[] = {
    {L"type", &Q::type}, {L"symbol", &Q::symbol}, {L"bidexch", &Q::bidExch}, {L"askexch", &Q::askExch},
    {L"exch", &Q::exch}, {L"flag", &Q::flag},     {L"session", &Q::session},
};

}  // namespace

bool CTradierStreamQuote::ReadMember(const CJsonItem& member) {
    for (const NumberKey& entry : kNumbers)
        if (member.IsNamed(entry.key)) {
            jov::stream::ReadNumberOnce(member, this->*entry.field);
            return true;
        }
    for (const TextKey& entry : kTexts)
        if (member.IsNamed(entry.key)) {
            jov::stream::ReadTextOnce(member, this->*entry.field);
            return true;
        }
    if (member.IsNamed(L"cancel")) {
        cancel = jov::stream::IsJsonTrue(member);
        return true;
    }
    if (member.IsNamed(L"correction")) {
        correction = jov::stream::IsJsonTrue(member);
        return true;
    }
    return false;
}
