// The own data service's replies as its client reads them: a zip package of the equity exchange
// (of each data type) or of the intraday lists, taken apart member by member, and each member's
// tab-separated rows read into the package's lists. The first byte picks the reader: a whole
// package as it came, or one member whose rows are the input, zipped as the service sends it
// (the fuzzer rarely makes a valid compressed member of its own).

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/providers/jov2/jov2_historic_simple.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/package_zip.h"

namespace {

struct Member {
    const wchar_t* dataType;  // of the equity reply; null for the intraday lists
    const char* name;         // null: the input is the whole package
};

// clang-format off
constexpr Member kMembers[] = {
    {L"A", nullptr},                     {nullptr, nullptr},
    {L"A", "jovUpdateInfoV2.csv"},       {L"A", "CompanyInfoV2.csv"},       {L"A", "CompanyStatsV2.csv"},
    {L"A", "AdvancedStatsV2.csv"},       {L"A", "HistoricExtraV2.csv"},     {L"B", "DividendsV2.csv"},
    {L"B", "SplitsV2.csv"},              {L"B", "CashFlowQV2.csv"},         {L"B", "BalanceSheetQV2.csv"},
    {L"B", "IncomeStatementQV2.csv"},    {L"B", "EarningsV2.csv"},          {L"B", "EarningsYV2.csv"},
    {L"B", "EstimatesV2.csv"},           {L"B", "TargetV2.csv"},            {L"B", "DividendsNextV2.csv"},
    {L"B", "SplitsNextV2.csv"},          {L"C", "10KV2.csv"},               {L"C", "10QV2.csv"},
    {L"All", "HistoricV2.csv"},          {nullptr, "QuoteListV2.csv"},      {nullptr, "CompanyInfoListV2.csv"},
    {nullptr, "CompanyStatsListV2.csv"}, {nullptr, "ZipVer.txt"},
};
// clang-format on
constexpr int kMemberCount = sizeof kMembers / sizeof kMembers[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const Member& member = kMembers[input.Choose(kMemberCount)];
    const std::string package =
        member.name ? jov::test::BuildZipPackage({{member.name, std::string(input.View())}}) : input.Text();
    CJOV2HistoricSimple client;
    client.easternNow = [] { return 45380.75; };  // 2024-03-28 18:00, after the day's close
    jov::fuzz::DeliverAnswer(client, package);
    if (!member.dataType) {
        client.ReadIntradayReply();
        return 0;
    }
    client.StartEquityResult(1, L"AAPL", nullptr);
    client.m_headerLines = {CString(L"data-type: ") + member.dataType + L"\r\n",
                            L"data-refA: 20240102-01\r\n"};
    client.ReadEquityInfoReply();
    client.FinishEquityResult();
    client.TakeEquityResult();
    return 0;
}
