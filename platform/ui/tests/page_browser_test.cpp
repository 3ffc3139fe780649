// What the page browser writes into a page's scripts: a text as a string literal that no text can
// end early, whatever it holds (a password with quotes and a closing script tag, line breaks,
// letters of any script).

#include "platform/ui/page_browser.h"

#include <gtest/gtest.h>

namespace {

using jov::ui::PageBrowser;

TEST(PageBrowserScriptString, EveryCharacterButLettersDigitsAndBlanksIsEscaped) {
    const struct {
        const wchar_t* text;
        const char* literal;
    } cases[] = {
        {L"", "\"\""},
        {L"someone 42", "\"someone 42\""},
        {L"a\"b", "\"a\\u0022b\""},
        {L"x'</script>", "\"x\\u0027\\u003c\\u002fscript\\u003e\""},
        {L"back\\slash", "\"back\\u005cslash\""},
        {L"two\nlines\r", "\"two\\u000alines\\u000d\""},
        {L"p\u00e5ss\u2028", "\"p\\u00e5ss\\u2028\""},
        {L"\U0001F511", "\"\\ud83d\\udd11\""},
    };
    for (const auto& c : cases) EXPECT_EQ(PageBrowser::ScriptString(c.text), c.literal);
}

TEST(PageBrowserScriptString, WithoutTheToolkitNoBrowserIsMade) {
    PageBrowser browser;
    EXPECT_FALSE(browser.Open({}));
    EXPECT_FALSE(browser.IsOpen());
    browser.Navigate(L"https://login.yahoo.com/");
    browser.Close();
}

}  // namespace
