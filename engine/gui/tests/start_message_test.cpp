// The start-up message: its wire form and validation, the showing count kept in settings 208 and
// 209, and the link.

#include "engine/gui/start_message.h"

#include <gtest/gtest.h>

#include <string>

#include "common/helpers/text_cipher.h"
#include "engine/settings/global_options.h"
#include "platform/win/text_convert.h"
#include "tests/support/fake_opener.h"

namespace {

const StartMessageSecrets kSecrets{L"0123456789abcdefghijklmn", L"JOVSTART", L"JOVEND"};

CString Record(const wchar_t* endMarker = L"JOVEND", const wchar_t* extra = L"") {
    CString json;
    json.Format(
        L"{\"MessageStartValidator\":\"JOVSTART\",\"CaptionText\":\"News\",\"MessageType\":1,"
        L"\"MessageShowCount\":2,\"MessageDate\":46000,\"MinVersion\":62210,\"EngineSpecific\":0,"
        L"\"MessageText\":\"A new release\",\"LinkText\":\"Read more\"%s,\"MessageEndValidator\":\"%s\"}",
        extra, endMarker);
    return json;
}

CString Wire(const CString& json, const char* key = "0123456789abcdefghijklmn") {
    const CString payload = EncryptText(json, key);
    CString wire;
    wire.Format(L"%d~", payload.GetLength());
    return wire + payload;
}

TEST(StartMessageTest, OnlyAWholeMessageWithBothMarkersIsRead) {
    StartMessage message;
    ASSERT_TRUE(ReadStartMessage(Wire(Record(L"JOVEND", L",\"WebLink\":\"https://example.com/news\"")),
                                 kSecrets, message));
    EXPECT_EQ(message.caption, CString(L"News"));
    EXPECT_EQ(message.date, 46000);
    EXPECT_EQ(message.showCount, 2);
    EXPECT_EQ(message.webLink, CString(L"https://example.com/news"));

    const CString good = Wire(Record());
    const struct {
        const char* why;
        CString wire;
        StartMessageSecrets secrets;
    } refused[] = {
        {"length longer than the payload", CString(L"10~") + L"abcdefghi", kSecrets},
        {"no length", CString(L"~") + good.Mid(good.Find(L'~') + 1), kSecrets},
        {"end marker in another case", Wire(Record(L"jovend")), kSecrets},
        {"wrong key", Wire(Record(), "nmlkjihgfedcba9876543210"), kSecrets},
        {"no key set", good, StartMessageSecrets{L"", L"JOVSTART", L"JOVEND"}},
        {"markers not set", good, StartMessageSecrets{kSecrets.key, L"", L""}},
        {"empty", CString(), kSecrets},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        StartMessage ignored;
        EXPECT_FALSE(ReadStartMessage(c.wire, c.secrets, ignored));
    }
}

class StartMessageCountTest : public ::testing::Test {
  protected:
    StartMessageCountTest() {
        options_.Initialize();
        message_.date = 46000;
        message_.showCount = 2;
        message_.minVersion = 62210;
    }
    void Store(int date, int count) {
        options_.SetLongOption(208, date);
        options_.SetLongOption(209, count);
    }
    CGlobalOptions options_;
    StartMessage message_;
};

TEST_F(StartMessageCountTest, TheFirstMessageOnlyMarksTheDay) {
    Store(0, 0);
    EXPECT_FALSE(CountStartMessageShowing(options_, message_, 46010));
    EXPECT_EQ(options_.GetLongOption(208), 46010);
    EXPECT_EQ(options_.GetLongOption(209), 99);
}

TEST_F(StartMessageCountTest, AMessageShowsItsCountPlusOneTimes) {
    Store(46000, 2);
    EXPECT_TRUE(CountStartMessageShowing(options_, message_, 46010));
    EXPECT_EQ(options_.GetLongOption(209), 3);
    EXPECT_FALSE(CountStartMessageShowing(options_, message_, 46011));
    // A newer message starts over once the old one had used its showings up.
    message_.date = 46005;
    EXPECT_TRUE(CountStartMessageShowing(options_, message_, 46012));
    EXPECT_EQ(options_.GetLongOption(208), 46005);
    EXPECT_EQ(options_.GetLongOption(209), 1);
    // Older messages, old versions and messages for other programs never show.
    message_.date = 46001;
    EXPECT_FALSE(CountStartMessageShowing(options_, message_, 46012));
    message_.date = 46005;
    message_.engineSpecific = 3;
    EXPECT_FALSE(CountStartMessageShowing(options_, message_, 46012));
    EXPECT_EQ(options_.GetLongOption(209), 1);
}

TEST_F(StartMessageCountTest, TheLinkEndsTheShowingsAndOpensOnlyHttps) {
    Store(46000, 1);
    EXPECT_FALSE(OnStartMessageLink(options_, 46000, L"http://example.com/"));
    EXPECT_EQ(options_.GetLongOption(208), 46000);
    EXPECT_EQ(options_.GetLongOption(209), 98);
    EXPECT_FALSE(CountStartMessageShowing(options_, message_, 46010));
    EXPECT_FALSE(OnStartMessageLink(options_, 46000, L""));
}

TEST_F(StartMessageCountTest, AnHttpsLinkReachesTheOpenerAndAPlainOneDoesNot) {
    const jov::test::FakeOpener opener;
    EXPECT_FALSE(OnStartMessageLink(options_, 46000, L"http://example.com/plain"));
    EXPECT_EQ(opener.WaitForOpened(std::chrono::milliseconds(300)), "") << "plain http leaves the program";
    EXPECT_TRUE(OnStartMessageLink(options_, 46000, L"https://example.com/news?id=7"));
    EXPECT_EQ(opener.WaitForOpened(), "https://example.com/news?id=7");
    EXPECT_EQ(options_.GetLongOption(209), 98);
}

}  // namespace

#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/start_message_popup.h"
#include "platform/win/app.h"
#include "platform/win/messages.h"

namespace {

TEST(StartMessagePopupTest, TheFrameShowsADueMessageAndTheLinkEndsItsShowings) {
    CWinApp app(L"JOVEng1");
    app.SetRegistryKey(L"Vantrell JOV");
    CGlobalOptions options;
    options.Initialize();
    SetGlobalOptions(&options);
    options.SetStringOption(kStartMessageKeyOption, kSecrets.key);
    options.SetStringOption(kStartMessageStartMarkerOption, kSecrets.startMarker);
    options.SetStringOption(kStartMessageEndMarkerOption, kSecrets.endMarker);
    options.SetAlertMessage(Wire(Record(L"JOVEND", L",\"WebLink\":\"http://example.com/\"")));
    options.SetLongOption(208, 46000);
    options.SetLongOption(209, 1);
    auto* frame = new CHiddenFrame(nullptr);
    ASSERT_TRUE(frame->LoadFrame());

    options.SetLongOption(225, 0);
    frame->SendMessage(WM_JOV_START_MESSAGE);
    EXPECT_EQ(frame->GetStartMessagePopup(), nullptr) << "information alerts off";
    options.SetLongOption(225, 1);
    frame->SendMessage(WM_JOV_START_MESSAGE);
    ASSERT_NE(frame->GetStartMessagePopup(), nullptr);
    EXPECT_EQ(options.GetLongOption(209), 2);
    auto* popup = dynamic_cast<CStartMessagePopup*>(CWnd::FromHandle(frame->GetStartMessagePopup()));
    ASSERT_NE(popup, nullptr);
    const jov::ui::InfoDialog::Content& content = popup->GetBox().GetContent();
    EXPECT_EQ(content.lines, (std::vector<CString>{L"A new release"}));
    EXPECT_EQ(content.caption, CString(L"News"));
    ASSERT_EQ(content.links.size(), 1u);
    EXPECT_EQ(content.links[0].label, CString(L"Read more"));
    // The look: the bell of the message images, near the notification area, 200 of 255 opaque.
    EXPECT_EQ(content.picture.resource, 241u);
    EXPECT_EQ(content.picture.cell, 5);
    EXPECT_EQ(content.picture.cellSize, 32);
    EXPECT_EQ(content.smallIcon, 128u);
    EXPECT_EQ(content.opacity, 200);
    EXPECT_TRUE(content.fadeIn);
    EXPECT_EQ(content.placement, jov::ui::InfoDialog::Placement::NotificationArea);
    popup->ClickLink(L"http://example.com/");
    EXPECT_EQ(options.GetLongOption(209), 98);
    EXPECT_FALSE(popup->GetBox().IsCreated());
    MSG msg;
    for (int i = 0; i < 10 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
    EXPECT_FALSE(::IsWindow(frame->GetStartMessagePopup()));
    frame->SendMessage(WM_CLOSE);
    SetGlobalOptions(nullptr);
}

}  // namespace
