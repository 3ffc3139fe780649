// Reading, rendering and server statements of the own data service's row classes. Expected
// values are worked by hand from the row formats.

#include <gtest/gtest.h>

#include "engine/providers/owndata/raw_quote_jov2_company_info.h"
#include "engine/providers/owndata/raw_quote_jov2_quote.h"

TEST(OwnDataRows, Builds) {
    CRawQuoteJOV2CompanyInfo info(L"AAPL\tApple\n", 0);
    EXPECT_EQ(info.Symbol.value, L"AAPL");
}
