#pragma once
// What the AAII tests share: a request built as the add-in builds an AAII request, read back
// cell by cell, and a set over a database folder written by the test.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/client/request_array.h"
#include "engine/aaii/day_quote_aaii.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace jov::test {

struct AaiiRow {
    LONG fieldId;
    const wchar_t* name;
    LONG period;
};

class CAaiiRequest : public CRequestArray {
  public:
    CAaiiRequest(const CString& symbol, LONG sourceId, const std::vector<AaiiRow>& rows);
    // The answer cell as the test reads it: "" empty, "#3"/"#5" a status, "n:<value>" a number,
    // else the text.
    std::wstring Answer(LONG row) const;
    double Number(LONG row) const { return GetRowNumber(row); }
};

// Settings with option 49 (and 63-66 on request) naming the folder, and the set of a source.
class AaiiSetFixture {
  public:
    AaiiSetFixture();
    std::unique_ptr<CDayQuoteAAII> MakeSet(const std::filesystem::path& folder, int sourceId = 2000);
    // One row asked of the set.
    std::wstring Ask(CDayQuoteAAII& set, const CString& symbol, LONG fieldId, const wchar_t* name,
                     LONG period = 0);

    CFakeQuoteSettings settings;
};

std::filesystem::path FreshFolder(const std::string& name);

}  // namespace jov::test
