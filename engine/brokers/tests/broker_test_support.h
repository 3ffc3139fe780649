#pragma once
// Shared fixture of the broker tests: an options object of their own (installed as the global
// one), empty status logs, JSON items over literal texts, and portfolio requests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/client/request_array.h"
#include "engine/core/json_document.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/com/variant.h"
#include "tests/support/cstring_print.h"

class BrokerOptionsTest : public ::testing::Test {
  protected:
    BrokerOptionsTest() {
        options_.Initialize();
        options_.SetStringOption(jov::options::ids::kTimeServers, L" ");
        options_.BuildSourceLists();
        SetGlobalOptions(&options_);
        for (int log : {3, 8, 11, 22}) GetStatusLog(log)->Clear();
    }
    ~BrokerOptionsTest() override { SetGlobalOptions(nullptr); }

    static CString LogText(int log) {
        CString text;
        GetStatusLog(log)->GetText(text);
        return text;
    }
    static int Occurrences(const CString& text, const wchar_t* line) {
        int count = 0;
        for (int at = text.Find(line); at >= 0; at = text.Find(line, at + 1)) ++count;
        return count;
    }

    CGlobalOptions options_;
};

// A parsed JSON text and an item on its root's first member.
struct JsonFixture {
    explicit JsonFixture(const std::string& text) { EXPECT_TRUE(document.Parse(text.c_str())) << text; }
    std::unique_ptr<CJsonItem> Root() const { return std::make_unique<CJsonItem>(document.GetRoot()->value); }
    CJsonDocument document;
};

// A portfolio request of one source with one row per (field, account selector, position
// selector, position number).
struct PortfolioRow {
    LONG field;
    const wchar_t* account;
    const wchar_t* position;
    LONG number = 0;
};

inline std::unique_ptr<CRequestArray> PortfolioRequest(LONG source, const std::vector<PortfolioRow>& rows) {
    auto request = std::make_unique<CRequestArray>();
    request->SetRowCount(static_cast<LONG>(rows.size()));
    request->CreateHeader(kRequestQuoteSnapshot, L"", source, 0);
    for (const PortfolioRow& row : rows) {
        const LONG at = request->AddRow(row.field, 0);
        if (row.account) request->SetCellText(2, at, row.account);
        if (row.position) request->SetCellText(3, at, row.position);
        if (row.number) request->SetCellInt(4, at, row.number);
    }
    return request;
}

inline CString AnswerText(CRequestArray& request, LONG row) {
    CString text;
    if (request.GetCellType(1, row) == VT_I2) {
        text.Format(L"status %d", request.GetCellInt(row, 1));
        return text;
    }
    VARIANT answer;
    VariantInit(&answer);
    request.ReadAnswer(row, &answer);
    if (answer.vt == VT_BSTR) text = answer.bstrVal;
    if (answer.vt == VT_R8) text.Format(L"%g", answer.dblVal);
    VariantClear(&answer);
    return text;
}
