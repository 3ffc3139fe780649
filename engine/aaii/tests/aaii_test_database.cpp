#include "engine/aaii/tests/aaii_test_database.h"

#include "tests/support/aaii_database.h"

namespace jov::test {

void WriteAaiiTestDatabase(const std::filesystem::path& folder) {
    WriteAaiiTable(folder, "Static/si_ci",
                   {{"COMPANY_ID", 'C', 6},
                    {"TICKER", 'C', 6},
                    {"COMPANY", 'C', 20},
                    {"EXCHANGE", 'C', 2},
                    {"IND_2_DIG", 'C', 2},
                    {"IND_3_DIG", 'C', 4},
                    {"DRP_AVAIL", 'L', 1},
                    {"ADR", 'L', 1}},
                   {{"C001", "AAPL", "Apple Inc", "N", "07", "0701", "t", "N"},
                    {"C002", "MSFT", "Microsoft Corp", "M", "07", "0702", "Y", "F"},
                    {"C003", "IBM", "IBM Corp", "N", "08", "0801", "F", "F"},
                    {"C004", "ZZZ", "Zed Co", "Q", "99", "9901", "F", "F"}},
                   "TICKER", "TICKER");
    // Prices: AAPL and MSFT only. SHRINST blank, BETA null, PRICE_DATE of seven characters.
    std::vector<DbfColumnDef> psd{{"COMPANY_ID", 'C', 6}, {"PRICE", 'C', 10},  {"SPLIT_DATE", 'C', 8},
                                  {"PRICE_DATE", 'C', 8}, {"SHRINST", 'C', 6}, {"BETA", 'C', 6, 0, true}};
    for (int q = 1; q <= 8; ++q) psd.push_back({"SHR_AQ" + std::to_string(q), 'C', 8});
    DbfRow apple{"C001", "187.25", "20240315", "2024031", "", std::nullopt};
    DbfRow microsoft{"C002", "410.5", "", "20231301", "71.2", std::string("0.9")};
    for (int q = 1; q <= 8; ++q) {
        apple.push_back(std::to_string(1000 + 10 * q));
        microsoft.push_back(q == 8 ? "0" : "500");
    }
    WriteAaiiTable(folder, "dbfs/si_psd", psd, {apple, microsoft}, "COMPANY_ID", "COMPANY_ID");
    // Yearly income: year 2 of AAPL sums to 100 + 20 + 3; year 3 has no pre-tax income.
    // EPSD_Y1 / EPSD_Y6: AAPL 2 / 1, MSFT -2 / 1.
    WriteAaiiTable(
        folder, "Static/si_isa",
        {{"COMPANY_ID", 'C', 6},
         {"PTI_Y2", 'C', 8},
         {"INT_Y2", 'C', 8},
         {"INTNO_Y2", 'C', 8},
         {"PTI_Y3", 'C', 8},
         {"INCTAX_Y3", 'C', 8},
         {"EPSD_Y1", 'C', 8},
         {"EPSD_Y6", 'C', 8}},
        {{"C001", "100", "20", "3", "0", "5", "2", "1"}, {"C002", "1", "1", "1", "1", "1", "-2", "1"}},
        "COMPANY_ID", "COMPANY_ID");
    // Quarter-1 debt and investments of AAPL: 50 + 7 - (11 + 13) = 33.
    WriteAaiiTable(folder, "Static/si_bsq",
                   {{"COMPANY_ID", 'C', 6},
                    {"LTDEBT_Q1", 'C', 8},
                    {"STDEBT_Q1", 'C', 8},
                    {"LTINV_Q1", 'C', 8},
                    {"STINV_Q1", 'C', 8},
                    {"LTDEBT_Q2", 'C', 8}},
                   {{"C001", "50", "7", "11", "13", "999"}}, "COMPANY_ID", "COMPANY_ID");
    // Estimates without their index file.
    WriteAaiiTable(folder, "dbfs/si_ee", {{"COMPANY_ID", 'C', 6}, {"EPS_EY0", 'C', 8}}, {{"C001", "6.5"}});
    WriteAaiiTable(folder, "Static/si_exchg", {{"EXCHG_CODE", 'C', 2}, {"EXCHG_DESC", 'C', 20}},
                   {{"N", "New York"}, {"M", "Nasdaq"}});
    WriteAaiiTable(folder, "Static/si_mgdsc", {{"MG_CODE", 'C', 4}, {"MG_DESC", 'C', 20}},
                   {{"07", "Technology"}, {"0701", "Computer Hardware"}});
    WriteAaiiTable(folder, "setup", {{"VERSION", 'C', 8}}, {{"1"}});
}

}  // namespace jov::test
