#include "engine/model/bars/symbol_asset_class.h"

#include <gtest/gtest.h>

namespace {

TEST(SymbolAssetClass, CurrencyPairsAndCoinsAreToldFromShares) {
    const struct {
        const wchar_t* symbol;
        const wchar_t* assetClass;
    } cases[] = {
        {L"EURUSD", L"forex"},
        {L"eur/usd", L"forex"},
        {L"GBP-JPY", L"forex"},
        {L"AUDCAD", L"forex"},
        {L"BTCUSD", L"crypto"},
        {L"BTC-USD", L"crypto"},
        {L"ETH/USDT", L"crypto"},
        {L"DOGEUSD", L"crypto"},
        {L"ETHBTC", L"crypto"},
        {L" SOLUSDC ", L"crypto"},
        // Shares: short tickers, share classes, exchange suffixes, option symbols, indexes.
        {L"AAPL", L""},
        {L"GOOGL", L""},
        {L"BRK-B", L""},
        {L"BRK/B", L""},
        {L"VOD.L", L""},
        {L"AAPL240119C00150000", L""},
        {L"^GSPC", L""},
        {L"ABUSD", L""},
        {L"-USD", L""},
        {L"EUR-", L""},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(AssetClassOfSymbol(c.symbol), CString(c.assetClass)) << c.symbol;
}

}  // namespace
