#include "platform/win/message_box.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxTest, HeadlessBoxAnswersWithTheDefaultButton) {
    struct Case {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR | MB_SYSTEMMODAL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},  // past the set: the first button
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBox(nullptr, L"Text", L"Caption", c.type), c.answer) << std::hex << c.type;
        ::testing::internal::GetCapturedStderr();
    }
}

TEST(MessageBoxTest, HeadlessBoxIsWrittenToStandardError) {
    ::testing::internal::CaptureStderr();
    MessageBox(nullptr, L"JOV: prices.csv  Already in Use, Cannot Open", L"JOV 日本", MB_OK | MB_ICONERROR);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("JOV 日本"), std::string::npos) << err;
    EXPECT_NE(err.find("JOV: prices.csv  Already in Use, Cannot Open"), std::string::npos) << err;
}

TEST(MessageBoxTest, HandlerSeesEveryBoxAndChoosesTheAnswer) {
    std::vector<jov::MessageBoxRequest> seen;
    auto previous = jov::SetMessageBoxHandler([&seen](const jov::MessageBoxRequest& request) {
        seen.push_back(request);
        return IDNO;
    });
    EXPECT_FALSE(previous);
    jov::SetMessageBoxAppName(L"JOV Engine");
    EXPECT_EQ(AfxMessageBox(L"Delete data?", MB_YESNO | MB_ICONQUESTION, 17), IDNO);
    EXPECT_EQ(MessageBox(reinterpret_cast<HWND>(0x10), L"Fail 1", nullptr, MB_OK), IDNO);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, CString(L"Delete data?"));
    EXPECT_EQ(seen[0].caption, CString(L"JOV Engine"));
    EXPECT_EQ(seen[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(seen[0].helpId, 17u);
    EXPECT_EQ(seen[1].owner, reinterpret_cast<HWND>(0x10));
    EXPECT_EQ(seen[1].caption, CString(L"Error"));

    // Removing the handler gives the headless box again.
    EXPECT_TRUE(jov::SetMessageBoxHandler(nullptr));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox(L"x", MB_YESNO), IDYES);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
