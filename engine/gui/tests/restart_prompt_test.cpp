// The restart prompt: its texts with and without the data-deletion offer, and no prompt once
// deletion was asked for.

#include "engine/gui/restart_prompt.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/settings/global_options.h"

namespace {

TEST(RestartPromptTest, TheOfferTickedAsksForDeletionAndEndsThePrompts) {
    CGlobalOptions options;
    options.Initialize();
    SetGlobalOptions(&options);
    options.SetLongOption(233, 0);
    std::vector<RestartPromptText> shown;
    bool tick = false;
    auto asker = [&](const RestartPromptText& prompt) {
        shown.push_back(prompt);
        return tick;
    };
    PromptRestart(false, asker);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, CString(L" "));
    EXPECT_EQ(shown[0].heading, CString(L"JOV Needs To Restart"));
    EXPECT_EQ(shown[0].text,
              CString(L"To ensure all changes are correctly applied please close and restart jov."));
    EXPECT_TRUE(shown[0].checkText.IsEmpty());

    PromptRestart(true, asker);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].checkText, CString(L"Automatically delete data on next exit."));
    EXPECT_NE(shown[1].text.Find(L"\r\n\r\nAs changes will impact existing data"), -1);
    EXPECT_EQ(options.GetLongOption(233), 0);

    tick = true;
    PromptRestart(true, asker);
    EXPECT_EQ(options.GetLongOption(233), 1);
    PromptRestart(false, asker);
    EXPECT_EQ(shown.size(), 3u);
    SetGlobalOptions(nullptr);
}

}  // namespace
