/*
 * Turns a parsed JSON answer into a tree of chain, expiries and contracts by nested construction.
 * The chain's constructor appends the entries of "data", and an expiry's constructor appends those
 * of its two sides. Each class gives its key table to the CEODHDEntry base for the plain values,
 * while the callbacks passed to Walk pick out the nested lists. A contract finishes by deriving
 * its times from texts already read.
 */
#include "engine/fundamentals/eodhd_option_chain.h"

#include "engine/core/date_helpers.h"

namespace {

constexpr CEODHDValue::Kind T = CEODHDValue::kText;
constexpr CEODHDValue::Kind D = CEODHDValue::kDouble;

const CEODHDKey kChainKeys[] = {
    {L"code", T}, {L"exchange", T}, {L"lastTradeDate", T}, {L"lastTradePrice", D}};
const CEODHDKey kExpiryKeys[] = {
    {L"expirationDate", T},  {L"impliedVolatility", D}, {L"optionsCount", D},
    {L"putVolume", D},       {L"callVolume", D},        {L"putCallVolumeRatio", D},
    {L"putOpenInterest", D}, {L"callOpenInterest", D},  {L"putCallOpenInterestRatio", D}};
// The contract constructor looks up inTheMoney, lastTradeDateTime and updatedAt by these exact
// names, as texts, so renaming one or changing its kind affects that code too.
const CEODHDKey kContractKeys[] = {{L"contractName", T},
                                   {L"contractSize", T},
                                   {L"currency", T},
                                   {L"type", T},
                                   {L"inTheMoney", T},
                                   {L"lastTradeDateTime", T},
                                   {L"expirationDate", T},
                                   {L"strike", D},
                                   {L"lastPrice", D},
                                   {L"bid", D},
                                   {L"ask", D},
                                   {L"change", D},
                                   {L"changePercent", D},
                                   {L"volume", D},
                                   {L"openInterest", D},
                                   {L"impliedVolatility", D},
                                   {L"delta", D},
                                   {L"gamma", D},
                                   {L"theta", D},
                                   {L"vega", D},
                                   {L"rho", D},
                                   {L"theoretical", D},
                                   {L"intrinsicValue", D},
                                   {L"timeValue", D},
                                   {L"updatedAt", T},
                                   {L"daysBeforeExpiration", D},
                                   {L"contractPeriod", T}};

// "YYYY-MM-DD HH:MM:SS" as a serial date-time; 0 for a text of 17 characters or fewer.
double DateTimeOf(const CString& text) {
    // 18 is the shortest length at which the 10 characters of the date and the 8 of the time do
    // not overlap. "2024-01-02 03:04:05" has 19 and splits into "2024-01-02" and "03:04:05"; the
    // date alone has 10 and gives 0.
    if (text.GetLength() <= 17) return 0.0;
    return ParseDateText(text.Left(10), text.Right(8));
}

}  // namespace

// The spans take their length from the arrays, so a key added to a table needs no change here.
const std::span<const CEODHDKey> CEODHDData_OptionsDate::kKeys{kExpiryKeys};
const std::span<const CEODHDKey> CEODHDData_Options::kKeys{kChainKeys};

JOV_EODHD_ENTRY_KEYS(CEODHDData_Option, kContractKeys) {
    // Dereferenced without a test, so the key must stay in kContractKeys.
    CEODHDValue& inTheMoney = *Find(L"inTheMoney");
    // The match is exact and in capitals; another text, an empty one included, is kept as it came.
    if (inTheMoney.text == L"TRUE")
        inTheMoney.text = L"Yes";
    else if (inTheMoney.text == L"FALSE")
        inTheMoney.text = L"No";
    lastTradeTime = DateTimeOf(Text(L"lastTradeDateTime"));
    updateTime = DateTimeOf(Text(L"updatedAt"));
}

CEODHDData_OptionsDate::CEODHDData_OptionsDate(std::unique_ptr<CJsonItem> item) : CEODHDEntry(kKeys) {
    Walk(item.get(), [this](CJsonItem& member) {
        if (!member.IsNamed(L"options")) return;
        // The child is owned by this callback and freed when it returns, so both sides are read
        // before then.
        std::unique_ptr<CJsonItem> options = member.GetChild();
        ForEachEODHDMember(options.get(), [this](CJsonItem& side) {
            if (side.IsNamed(L"CALL"))
                AppendEODHDEntries(side, calls);
            else if (side.IsNamed(L"PUT"))
                AppendEODHDEntries(side, puts);
        });
    });
}

CEODHDData_Options::CEODHDData_Options(CJsonItem* root) : CEODHDEntry(kKeys) {
    Walk(root, [this](CJsonItem& member) {
        // Without a "data" member the list simply stays empty.
        if (member.IsNamed(L"data")) AppendEODHDEntries(member, data);
    });
}
