#include "engine/app/engine_globals.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/process_globals.h"
#include "platform/win/messages.h"

namespace {

TEST(EngineGlobals, ASecondSetSeesTheFirstEngineAndTheNorgateMessageIsShared) {
    CEngineGlobals first;
    EXPECT_FALSE(first.AnotherEngineRuns());
    EXPECT_EQ(GetEngineGlobals(), &first);
    EXPECT_EQ(first.GetNorgateMessageId(), RegisterWindowMessage(kNorgateMessageName));
    CEngineGlobals second;
    EXPECT_TRUE(second.AnotherEngineRuns());
    EXPECT_EQ(second.GetMutexCreationError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

TEST(EngineGlobals, FixedTexts) {
    EXPECT_EQ(GetTabText(), CString(L"\t"));
    EXPECT_STREQ(GetHttpStatusLine(200), "HTTP/1.0 200 OK\r\n");
    EXPECT_STREQ(GetHttpStatusLine(302), "HTTP/1.0 302 Moved Temporarily\r\n");
    EXPECT_STREQ(GetHttpStatusLine(503), "HTTP/1.0 503 Service Unavailable\r\n");
    EXPECT_EQ(GetHttpStatusLine(418), nullptr);
}

}  // namespace
