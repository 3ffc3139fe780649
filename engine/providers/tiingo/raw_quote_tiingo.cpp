#include "engine/providers/tiingo/raw_quote_tiingo.h"

#include "engine/core/json_item.h"
#include "engine/net/stream_json.h"

namespace {

using jov::stream::ReadNumberOnce;
using jov::stream::ReadTextOnce;

struct NumberMember {
    const wchar_t* name;
    CTiingoNumber CRawQuoteTiingo::*field;
};
struct TextMember {
    const wchar_t* name;
    CTiingoText CRawQuoteTiingo::*field;
};

constexpr NumberMember kIexNumbers[] = {
    {L"tngoLast", &CRawQuoteTiingo::tngoLast}, {L"last", &CRawQuoteTiingo::last},
    {L"lastSize", &CRawQuoteTiingo::lastSize}, {L"bidPrice", &CRawQuoteTiingo::bidPrice},
    {L"bidSize", &CRawQuoteTiingo::bidSize},   {L"askSize", &CRawQuoteTiingo::askSize},
    {L"askPrice", &CRawQuoteTiingo::askPrice}, {L"open", &CRawQuoteTiingo::open},
    {L"volume", &CRawQuoteTiingo::volume},     {L"low", &CRawQuoteTiingo::low},
    {L"high", &CRawQuoteTiingo::high},         {L"prevClose", &CRawQuoteTiingo::prevClose},
    {L"mid", &CRawQuoteTiingo::mid},
};
constexpr TextMember kIexTexts[] = {
    {L"ticker", &CRawQuoteTiingo::ticker},
    {L"lastSaleTimestamp", &CRawQuoteTiingo::lastSaleTimestamp},
    {L"quoteTimestamp", &CRawQuoteTiingo::quoteTimestamp},
    {L"timestamp", &CRawQuoteTiingo::timestamp},
};
constexpr NumberMember kCryptoNumbers[] = {
    {L"close", &CRawQuoteTiingo::tngoLast},
    {L"open", &CRawQuoteTiingo::open},
    {L"volume", &CRawQuoteTiingo::volume},
    {L"low", &CRawQuoteTiingo::low},
    {L"high", &CRawQuoteTiingo::high},
    {L"volumeNotional", &CRawQuoteTiingo::volumeNotional},
    {L"tradesDone", &CRawQuoteTiingo::tradesDone},
};
constexpr TextMember kCryptoTexts[] = {
    {L"date", &CRawQuoteTiingo::timestamp},
    {L"baseCurrency", &CRawQuoteTiingo::baseCurrency},
    {L"quoteCurrency", &CRawQuoteTiingo::quoteCurrency},
};

template <size_t N, size_t M>
void ReadMember(const CJsonItem& item, CRawQuoteTiingo& quote, const NumberMember (&numbers)[N],
                const TextMember (&texts)[M]) {
    for (const NumberMember& row : numbers)
        if (item.IsNamed(row.name)) return ReadNumberOnce(item, quote.*row.field);
    for (const TextMember& row : texts)
        if (item.IsNamed(row.name)) return ReadTextOnce(item, quote.*row.field);
}

}  // namespace

CRawQuoteTiingo::CRawQuoteTiingo(const CString& symbol) : notFound(true) {
    ticker.value = symbol;
    ticker.present = true;
}

std::unique_ptr<CRawQuoteTiingo> CRawQuoteTiingo::FromIexObject(std::unique_ptr<CJsonItem> object) {
    auto quote = std::make_unique<CRawQuoteTiingo>();
    for (; object && object->hasCurrent; object->Next()) ReadMember(*object, *quote, kIexNumbers, kIexTexts);
    quote->ticker.value.MakeUpper();
    return quote;
}

std::unique_ptr<CRawQuoteTiingo> CRawQuoteTiingo::FromCryptoObject(std::unique_ptr<CJsonItem> object) {
    auto quote = std::make_unique<CRawQuoteTiingo>();
    std::unique_ptr<CJsonItem> priceEntry;
    CJsonItem* walked = object.get();
    while (walked && walked->hasCurrent) {
        if (walked == object.get() && walked->IsNamed(L"priceData")) {
            // Only the first price entry is read, and the walk ends with it.
            std::unique_ptr<CJsonItem> entries = walked->GetChild();
            priceEntry = entries && entries->hasCurrent ? entries->GetChild() : nullptr;
            walked = priceEntry.get();
            continue;
        }
        ReadMember(*walked, *quote, kCryptoNumbers, kCryptoTexts);
        walked->Next();
    }
    quote->baseCurrency.value.MakeUpper();
    quote->quoteCurrency.value.MakeUpper();
    quote->ticker.value = quote->baseCurrency.value + L"-" + quote->quoteCurrency.value;
    quote->ticker.present = true;
    quote->isCrypto = true;
    return quote;
}
