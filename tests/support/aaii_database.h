#pragma once
// AAII Stock Investor databases written at test time: single tables in a database folder, and a
// small sample database whose values the tests know.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/dbf_writer.h"

namespace jov::test {

using DbfRow = std::vector<std::optional<std::string>>;

// Writes folder/file.dbf (file with '/' between its parts) and, when a tag is named, its .cdx
// with that tag over the tag column.
void WriteAaiiTable(const std::filesystem::path& folder, const std::string& file,
                    const std::vector<DbfColumnDef>& columns, const std::vector<DbfRow>& rows,
                    const std::string& tag = "", const std::string& tagColumn = "");

// The sample database: companies C0001, C0002... with tickers from the list (any order), the
// company table (name "<ticker> Inc", exchange "N", sector "07", industry "0701"), prices
// (PRICE = 100 + the company's place in the list, SHR_AQ1..8 = 1000 + 10 x quarter), the exchange
// code table (N -> "New York") and setup.dbf.
void WriteSampleAaiiDatabase(const std::filesystem::path& folder, const std::vector<std::string>& tickers);

}  // namespace jov::test
