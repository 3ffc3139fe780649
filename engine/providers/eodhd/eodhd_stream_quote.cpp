#include "engine/providers/eodhd/eodhd_stream_quote.h"

#include <cmath>

#include "engine/core/json_item.h"
#include "engine/net/stream_json.h"

bool CEODHDStreamQuote::ReadMember(CJsonItem& member) {
    using jov::stream::ReadNumberOnce;
    using jov::stream::ReadTextOnce;
    if (member.IsNamed(L"s")) return ReadTextOnce(member, ticker), true;
    if (member.IsNamed(L"t")) return ReadNumberOnce(member, time), true;
    if (member.IsNamed(L"a")) return ReadNumberOnce(member, ask), true;
    if (member.IsNamed(L"b")) return ReadNumberOnce(member, bid), true;
    if (member.IsNamed(L"p")) return ReadNumberOnce(member, price), true;
    if (member.IsNamed(L"q") || member.IsNamed(L"v")) return ReadNumberOnce(member, size), true;
    if (member.IsNamed(L"dd")) return ReadNumberOnce(member, changePercent), true;
    if (member.IsNamed(L"dc")) return ReadNumberOnce(member, change), true;
    if (member.IsNamed(L"ms")) return ReadTextOnce(member, marketStatus), true;
    if (member.IsNamed(L"ppms")) {
        prePostMarket = jov::stream::IsJsonTrue(member);
        return true;
    }
    if (member.IsNamed(L"dp")) {
        darkPool = jov::stream::IsJsonTrue(member);
        return true;
    }
    if (member.IsNamed(L"c")) {
        for (auto element = member.GetChild(); element && element->hasCurrent; element->Next()) {
            bool isNull = false;
            const double number = element->GetDouble(isNull);
            if (!isNull && number >= 0)
                conditions.push_back(static_cast<std::uint32_t>(std::llround(number)));
        }
        return true;
    }
    return false;
}
