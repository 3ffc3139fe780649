#include "tests/support/aaii_database.h"

#include <cstdio>

namespace jov::test {

void WriteAaiiTable(const std::filesystem::path& folder, const std::string& file,
                    const std::vector<DbfColumnDef>& columns, const std::vector<DbfRow>& rows,
                    const std::string& tag, const std::string& tagColumn) {
    DbfWriter writer(columns);
    for (const DbfRow& row : rows) writer.AddRecord(row);
    if (!tag.empty()) writer.AddTag(tag, tagColumn);
    writer.Write(folder / file);
}

void WriteSampleAaiiDatabase(const std::filesystem::path& folder, const std::vector<std::string>& tickers) {
    std::vector<DbfRow> companies, prices;
    std::vector<DbfColumnDef> priceColumns{{"COMPANY_ID", 'C', 8}, {"PRICE", 'C', 12}};
    for (int q = 1; q <= 8; ++q) priceColumns.push_back({"SHR_AQ" + std::to_string(q), 'C', 12});
    for (std::size_t i = 0; i < tickers.size(); ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "C%04zu", i + 1);
        companies.push_back({id, tickers[i], tickers[i] + " Inc", "N", "07", "0701"});
        DbfRow price{id, std::to_string(100 + i)};
        for (int q = 1; q <= 8; ++q) price.push_back(std::to_string(1000 + 10 * q));
        prices.push_back(price);
    }
    WriteAaiiTable(folder, "Static/si_ci",
                   {{"COMPANY_ID", 'C', 8},
                    {"TICKER", 'C', 8},
                    {"COMPANY", 'C', 30},
                    {"EXCHANGE", 'C', 4},
                    {"IND_2_DIG", 'C', 2},
                    {"IND_3_DIG", 'C', 4}},
                   companies, "TICKER", "TICKER");
    WriteAaiiTable(folder, "dbfs/si_psd", priceColumns, prices, "COMPANY_ID", "COMPANY_ID");
    WriteAaiiTable(folder, "Static/si_exchg", {{"EXCHG_CODE", 'C', 4}, {"EXCHG_DESC", 'C', 20}},
                   {{"N", "New York"}});
    WriteAaiiTable(folder, "setup", {{"VERSION", 'C', 8}}, {{"1"}});
}

}  // namespace jov::test
