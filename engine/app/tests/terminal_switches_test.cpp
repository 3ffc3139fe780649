#include "engine/app/terminal_switches.h"

#include <gtest/gtest.h>

#include "engine/core/status_log_map.h"
#include "platform/win/text_convert.h"

namespace {

TEST(StatusLogNameTest, QuoteAndHistorySourcesGoByTheirNames) {
    const struct {
        int id;
        const wchar_t* name;
    } cases[] = {
        {16, L"EODHD"},
        {18, L"FMP"},
        {1, L"YAHOO"},
        {2005, L"FINDYNAMICS"},
        {1001, L"YAHOO history"},
        {1031, L"EODHD history"},
        {1037, L"FMP history"},
        {1009, L"PREMIUMDATA-US history"},
        {1029, L"BARCHART history"},
    };
    for (const auto& c : cases) EXPECT_EQ(StatusLogName(c.id), CString(c.name)) << c.id;
}

TEST(StatusLogNameTest, EveryLogOfTheEngineHasAName) {
    CStatusLogMap logs;
    for (CStatusItem* log : logs.GetAllLogs()) {
        const int id = logs.GetLogId(log);
        if (id == kMainStatusLog) continue;
        const CString name = StatusLogName(id);
        EXPECT_NE(name.Find(L"source "), 0) << id << " is echoed as " << jov::Utf8FromWide(name.GetString());
    }
}

}  // namespace
