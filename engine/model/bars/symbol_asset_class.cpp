#include "engine/model/bars/symbol_asset_class.h"

#include <cwctype>

#include "engine/core/currency_table.h"

namespace {

// What coins are quoted in, longest first so that "USDT" is found before "USD". The coins
// among them and the dollar coins are no currency codes, so a pair with one of them is a coin.
constexpr const wchar_t* kCoinQuotes[] = {L"USDT", L"USDC", L"USD", L"EUR", L"GBP", L"JPY", L"BTC", L"ETH"};
constexpr int kCurrencyCodeLength = 3;
constexpr int kShortestBase = 2;
constexpr int kShortestUnseparatedBase = 3;
constexpr int kLongestBase = 10;

bool IsCurrency(const CString& code) {
    static const CCurrencyTable table = [] {
        CCurrencyTable filled;
        filled.Fill();
        return filled;
    }();
    return table.IsCurrencyCode(code);
}

bool IsCoinQuote(const CString& quote) {
    for (const wchar_t* coinQuote : kCoinQuotes)
        if (quote == coinQuote) return true;
    return false;
}

// A coin's name: letters and digits, at least one letter.
bool IsCoinBase(const CString& base) {
    if (base.GetLength() < kShortestBase || base.GetLength() > kLongestBase) return false;
    bool letter = false;
    for (int i = 0; i < base.GetLength(); ++i) {
        if (!std::iswalnum(base[i])) return false;
        letter = letter || std::iswalpha(base[i]);
    }
    return letter;
}

// The two halves of a pair: around a "/" or "-", or, without a separator, two currency codes
// of six letters or a base of three characters or more before a coin's quote.
bool SplitPair(const CString& symbol, CString& base, CString& quote) {
    const int separator = symbol.FindOneOf(L"/-");
    if (separator >= 0) {
        base = symbol.Left(separator);
        quote = symbol.Mid(separator + 1);
        return true;
    }
    if (symbol.GetLength() == 2 * kCurrencyCodeLength && IsCurrency(symbol.Left(kCurrencyCodeLength)) &&
        IsCurrency(symbol.Right(kCurrencyCodeLength))) {
        base = symbol.Left(kCurrencyCodeLength);
        quote = symbol.Right(kCurrencyCodeLength);
        return true;
    }
    for (const wchar_t* coinQuote : kCoinQuotes) {
        const CString ending(coinQuote);
        const int baseLength = symbol.GetLength() - ending.GetLength();
        if (baseLength < kShortestUnseparatedBase || symbol.Right(ending.GetLength()) != ending) continue;
        base = symbol.Left(baseLength);
        quote = ending;
        return true;
    }
    return false;
}

}  // namespace

CString AssetClassOfSymbol(const CString& text) {
    CString symbol = text;
    symbol.Trim();
    symbol.MakeUpper();
    CString base, quote;
    if (!SplitPair(symbol, base, quote)) return CString();
    if (IsCurrency(base) && IsCurrency(quote)) return L"forex";
    if (IsCoinQuote(quote) && IsCoinBase(base)) return L"crypto";
    return CString();
}
