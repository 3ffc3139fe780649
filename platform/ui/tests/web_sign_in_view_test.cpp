// What a sign-in window says in place of a page that could not be loaded: the host alone (the
// rest of a sign-in address carries its state), the browser's reason, and that Retry tries again.

#include "platform/ui/web_sign_in_view.h"

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

namespace {

using jov::ui::WebSignInView;

TEST(WebSignInViewTest, AFailedPageNamesItsHostAndTheReasonAndOffersRetry) {
    const struct {
        const wchar_t* address;
        const wchar_t* host;
    } hosts[] = {{L"https://api.schwabapi.com/v1/oauth/authorize?client_id=x&state=y", L"api.schwabapi.com"},
                 {L"http://127.0.0.1:8601?code=abc", L"127.0.0.1:8601"},
                 {L"https://api.tradier.com#top", L"api.tradier.com"},
                 {L"", L""}};
    for (const auto& c : hosts)
        EXPECT_EQ(WebSignInView::HostOf(c.address), c.host) << CString(c.address).ToUtf8();

    EXPECT_EQ(
        WebSignInView::LoadFailureText(L"127.0.0.1:8601", L"Connection refused"),
        L"The sign-in page of 127.0.0.1:8601 could not be loaded: Connection refused. Press Retry to try "
        L"again.");
    EXPECT_EQ(
        WebSignInView::LoadFailureText(L"api.tradier.com", L"Connection reset by peer."),
        L"The sign-in page of api.tradier.com could not be loaded: Connection reset by peer. Press Retry to "
        L"try again.");
    EXPECT_EQ(WebSignInView::LoadFailureText(CString(), CString()),
              L"The sign-in page of the provider could not be loaded. Press Retry to try again.");
}

}  // namespace
