/*
 * Turns the two source lists into one flat list of tree nodes, each with a parent, a label and a
 * log id. A single pass of source-name checks appends the nodes, so the order of the statements is
 * the order of the result. Two constant tables supply the nodes under Norgate and the PremiumData
 * ones. Nothing is kept between calls: the result depends on the two lists and the flag alone.
 */
#include "engine/gui/localviews/status_source_nodes.h"

namespace {

// One table row: the name looked up in the historic list, the text shown for it and the log it
// opens.
struct ListedSourceNode {
    const wchar_t* sourceName;
    const wchar_t* label;
    int logId;
};

// Walked from top to bottom, so the order here is the order under the Norgate node. The log ids do
// not rise with it: 1019 stands before 1016.
constexpr ListedSourceNode kListedSourceNodes[] = {
    {L"NORGATE-US", L"US", 1015},
    {L"NORGATE-USINDEX", L"US Index", 1019},
    {L"NORGATE-AU", L"AU", 1016},
    {L"NORGATE-AUINDEX", L"AU Index", 1020},
    {L"NORGATE-AUWARRANT", L"AU Warrants", 1033},
    {L"NORGATE-AUETO", L"AU ETOs", 1034},
    {L"NORGATE-CA", L"CA", 1035},
    {L"NORGATE-CAINDEX", L"CA Index", 1036},
    {L"NORGATE-WORLD", L"World", 1017},
    {L"NORGATE-FOREX", L"Forex", 1021},
    {L"NORGATE-ECONOMIC", L"Economic", 1018},
    {L"NORGATE-FUTURES", L"Futures", 1024},
    {L"NORGATE-CONTFUTURES", L"Continuous Futures", 1022},
    {L"NORGATE-CASHCOMMODITIES", L"Cash Commodities", 1023},
};

// These go directly under Historic without a group node, so each label carries the PremiumData
// name in full.
constexpr ListedSourceNode kPremiumDataNodes[] = {
    {L"PREMIUMDATA-US", L"PremiumData US", 1009},   {L"PREMIUMDATA-ASX", L"PremiumData ASX", 1010},
    {L"PREMIUMDATA-SGX", L"PremiumData SGX", 1011}, {L"PREMIUMDATA-FOREX", L"PremiumData Forex", 1013},
    {L"PREMIUMDATA-FUT", L"PremiumData FUT", 1012},
};

}  // namespace

std::vector<StatusSourceNode> ListStatusSourceNodes(const CSourceList& day, const CSourceList& historic,
                                                    bool norgateDisabled) {
    using P = StatusNodeParent;
    std::vector<StatusSourceNode> nodes;
    auto add = [&nodes](P parent, const wchar_t* label, int logId) {
        nodes.push_back({parent, label, logId});
    };
    auto inDay = [&day](const wchar_t* name) { return day.HasSource(name); };
    auto inHistoric = [&historic](const wchar_t* name) { return historic.HasSource(name); };

    if (inDay(L"COINMARKETCAP")) add(P::Day, L"CoinMarketCap", 2);
    if (inHistoric(L"EODHD")) add(P::Historic, L"EODHD", 1031);
    // Either list is enough for the Day node: with EODHD in the historic list alone, the result
    // holds Historic 1031 and Day 16. EODHD2 is looked up only inside this branch, so it gets no
    // node when EODHD is in neither list.
    if (inHistoric(L"EODHD") || inDay(L"EODHD")) {
        add(P::Day, L"EODHD", 16);
        if (inDay(L"EODHD2")) add(P::Day, L"EODHD2", 21);
    }
    if (inHistoric(L"FMP")) add(P::Historic, L"FMP", 1037);
    if (inHistoric(L"FMP") || inDay(L"FMP")) {
        add(P::Day, L"FMP", 18);
        if (inDay(L"FMP2")) add(P::Day, L"FMP2", 19);
    }
    if (inHistoric(L"IB")) {
        add(P::Historic, L"InteractiveBrokers", 1004);
        add(P::Day, L"InteractiveBrokers", 8);
    }
    if (inDay(L"IQFEED")) {
        add(P::Historic, L"IQFeed", 1003);
        add(P::Day, L"IQFeed", 7);
    }
    if (!norgateDisabled) {
        // The group node goes in ahead of its children, and also when none of them is listed.
        add(P::Historic, L"Norgate", 0);
        for (const ListedSourceNode& node : kListedSourceNodes)
            if (inHistoric(node.sourceName)) add(P::Norgate, node.label, node.logId);
    }
    if (inHistoric(L"POLYGON")) add(P::Historic, L"Polygon", 1006);
    if (inDay(L"POLYGON")) add(P::Day, L"Polygon", 6);
    if (inHistoric(L"SCHWAB")) add(P::Historic, L"Schwab", 1028);
    if (inDay(L"SCHWAB")) add(P::Day, L"Schwab", 14);
    // Tested by itself, unlike EODHD2 or FMP2: it shows without SCHWAB.
    if (inDay(L"SCHWAB2")) add(P::Day, L"Schwab2", 11);
    if (inHistoric(L"STOCKWATCH")) {
        add(P::Historic, L"StockWatch (Historic)", 1007);
        add(P::Historic, L"StockWatch CA (Historic)", 1008);
    }
    if (inHistoric(L"TDA")) add(P::Historic, L"TD Ameritrade", 1005);
    if (inDay(L"TDA")) add(P::Day, L"TD Ameritrade", 9);
    if (inHistoric(L"TIINGO")) add(P::Historic, L"Tiingo", 1025);
    if (inDay(L"TIINGO")) {
        add(P::Day, L"Tiingo", 5);
        if (inDay(L"TIINGO2")) add(P::Day, L"Tiingo2", 20);
    }
    if (inHistoric(L"YAHOO")) add(P::Historic, L"Yahoo", 1001);
    if (inHistoric(L"JOV2")) add(P::Historic, L"JOV2", 1032);
    if (inDay(L"JOV2")) add(P::Day, L"JOV2", 17);
    if (inHistoric(L"BARCHART")) {
        add(P::Historic, L"BarChart", 1029);
        add(P::Day, L"BarChart", 15);
    }
    for (const ListedSourceNode& node : kPremiumDataNodes)
        if (inHistoric(node.sourceName)) add(P::Historic, node.label, node.logId);
    if (inHistoric(L"TRADIER")) {
        add(P::Historic, L"Tradier", 1002);
        add(P::Day, L"Tradier", 13);
        if (inDay(L"TRADIER2")) add(P::Day, L"Tradier2", 22);
    }
    // Added whatever the lists hold, so the result is never empty.
    add(P::Day, L"FinDynamics", 2005);
    if (inDay(L"PROFITSCORE")) add(P::Historic, L"ProfitScore", 1030);
    return nodes;
}
