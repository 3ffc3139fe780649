#pragma once
// The database the AAII set tests read: four companies with known values in the company,
// price, statement and code tables (see the .cpp for the values each test relies on).

#include <filesystem>

namespace jov::test {

// Companies in ticker order: AAPL (C001), IBM (C003, no price record), MSFT (C002), ZZZ (C004,
// an exchange code that the code table lacks).
void WriteAaiiTestDatabase(const std::filesystem::path& folder);

}  // namespace jov::test
