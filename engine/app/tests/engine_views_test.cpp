#include "engine/app/engine_views.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/settings/global_options.h"
#include "platform/win/clock.h"
#include "tests/support/cstring_print.h"

namespace {

// A loaded page as the sign-in sees it.
class FakeInput : public IHtmlInputElement {
  public:
    FakeInput(const wchar_t* type, const wchar_t* name) {
        attributes[L"TYPE"] = type;
        attributes[L"NAME"] = name;
    }
    CString GetAttribute(const wchar_t* name) const override {
        auto it = attributes.find(name);
        return it == attributes.end() ? CString() : it->second;
    }
    void SetAttribute(const wchar_t* name, const CString& value) override { attributes[name] = value; }
    CString Value() const { return GetAttribute(L"VALUE"); }
    std::map<std::wstring, CString> attributes;
};

class FakeForm : public IHtmlForm {
  public:
    int GetInputCount() const override { return static_cast<int>(inputs.size()); }
    IHtmlInputElement* GetInput(int index) override { return &inputs[index]; }
    // What the form held when it was submitted.
    void Submit() override {
        submitted = true;
        for (const FakeInput& input : inputs) submittedValues.push_back(input.Value());
    }
    std::vector<FakeInput> inputs;
    bool submitted = false;
    std::vector<CString> submittedValues;
};

class FakePage : public IHtmlDocument {
  public:
    int GetFormCount() const override { return static_cast<int>(forms.size()); }
    IHtmlForm* GetForm(int index) override { return &forms[index]; }
    CString GetCookie() const override { return cookie; }
    std::vector<FakeForm> forms;
    CString cookie;
};

const wchar_t* kGoodCookie = L"B=xyz; T=z=1&mt=abc&un=someone&l=9";

class EngineViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options_ = std::make_unique<CGlobalOptions>();
        options_->Initialize();
        SetGlobalOptions(options_.get());
        options_->SetStringOption(13, L"someone");
        options_->SetStringOption(14, L"secret");
        signIn_ = std::make_unique<CYahooSignIn>(
            [this]() {
                ++opened_;
                document_ = new CJOVInternalDoc;
                document_->m_bAutoDelete = FALSE;
                view_ = new CJOVHTMLView;
                document_->AddView(view_);
                return CYahooSignIn::Page{document_, view_};
            },
            [this](CJOVInternalDoc* doc) {
                ++closed_;
                EXPECT_EQ(doc, document_);
                doc->RemoveView(view_);
                delete view_;
                delete doc;
                document_ = nullptr;
                view_ = nullptr;
            },
            [this](std::chrono::milliseconds pause) { pauses_.push_back(pause); });
    }
    void TearDown() override {
        SetGlobalOptions(nullptr);
        jov::Clock::ResetToReal();
    }

    FakePage LoginPage() {
        FakePage page;
        FakeForm form;
        form.inputs = {FakeInput(L"hidden", L"login"), FakeInput(L"Text", L"login"),
                       FakeInput(L"PASSWORD", L"passwd")};
        page.forms.push_back(form);
        return page;
    }

    std::unique_ptr<CGlobalOptions> options_;
    std::unique_ptr<CYahooSignIn> signIn_;
    CJOVInternalDoc* document_ = nullptr;
    CJOVHTMLView* view_ = nullptr;
    int opened_ = 0, closed_ = 0;
    std::vector<std::chrono::milliseconds> pauses_;  // asked of the frame's timer
};

TEST_F(EngineViewsTest, SuccessfulSignInStoresTheCookieAndResetsTheFailures) {
    options_->SetLongOption(59, 2);
    signIn_->OnSignInMessage();
    ASSERT_TRUE(signIn_->IsInProgress());
    EXPECT_EQ(view_->GetNavigatedTo(), CString(L"https://login.yahoo.com/")) << "the configured page";
    FakePage page = LoginPage();
    view_->OnDocumentComplete(page, L"https://login.yahoo.com/account/login?done=1");
    FakeForm& form = page.forms[0];
    EXPECT_TRUE(form.submitted);
    EXPECT_EQ(form.inputs[0].Value(), CString()) << "a hidden input is not filled";
    EXPECT_EQ(form.inputs[1].Value(), CString(L"someone"));
    EXPECT_EQ(form.inputs[2].Value(), CString(L"secret"));
    signIn_->OnSignInMessage();  // no result yet: nothing
    EXPECT_TRUE(signIn_->IsInProgress());
    FakePage after;
    after.cookie = kGoodCookie;
    view_->OnDocumentComplete(after, L"https://www.yahoo.com/");
    signIn_->OnSignInMessage();
    EXPECT_FALSE(signIn_->IsInProgress());
    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(options_->GetStringOption(15), CString(kGoodCookie));
    EXPECT_EQ(options_->GetLongOption(59), 0);
}

TEST_F(EngineViewsTest, FailuresCountAndKeepTheStoredCookie) {
    options_->SetStringOption(15, L"old cookie");
    // A first page that is not the sign-in page.
    signIn_->OnSignInMessage();
    FakePage other = LoginPage();
    view_->OnDocumentComplete(other, L"https://www.example.com/yahoo.com/login");
    EXPECT_FALSE(other.forms[0].submitted) << "credentials go to the service's own host only";
    signIn_->OnSignInMessage();
    EXPECT_EQ(options_->GetLongOption(59), 1);
    // A cookie without the three markers.
    signIn_->OnSignInMessage();
    FakePage login = LoginPage();
    view_->OnDocumentComplete(login, L"https://login.yahoo.com/");
    FakePage after;
    after.cookie = L"B=xyz; mt=abc";
    view_->OnDocumentComplete(after, L"https://www.yahoo.com/");
    EXPECT_EQ(document_->GetResult(), CString(L"#UNKNOWN"));
    signIn_->OnSignInMessage();
    EXPECT_EQ(options_->GetLongOption(59), 2);
    EXPECT_EQ(options_->GetStringOption(15), CString(L"old cookie"));
    EXPECT_EQ(opened_, 2);
    EXPECT_EQ(closed_, 2);
}

// A sign-in page that does not load at all is tried again after a minute, then after two: the
// main log names its host and the browser's reason. A message before the pause has passed asks
// nothing; a page that came ends the pauses.
TEST_F(EngineViewsTest, ASignInPageThatDoesNotLoadIsTriedAgainAfterPausesThatDouble) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        signIn_->OnSignInMessage();
        ASSERT_TRUE(signIn_->IsInProgress());
        view_->OnNavigationFailed(L"https://login.yahoo.com/account/login?src=x", L"Connection refused");
        signIn_->OnSignInMessage();
        EXPECT_FALSE(signIn_->IsInProgress());
        EXPECT_EQ(options_->GetLongOption(59), round);
        ASSERT_EQ(pauses_.size(), static_cast<std::size_t>(round));
        // The pause of the round, stretched by up to a quarter.
        const std::chrono::milliseconds base(60000 * (1 << (round - 1)));
        EXPECT_GE(pauses_.back(), base);
        EXPECT_LE(pauses_.back(), base * 5 / 4 + std::chrono::milliseconds(1000));
        CString log;
        GetStatusLog(kMainStatusLog)->GetText(log);
        CString line;
        line.Format(
            L"Yahoo sign-in failed: the sign-in page of login.yahoo.com could not be loaded (Connection "
            L"refused); failed sign-ins in this run: %d; tried again in ",
            round);
        EXPECT_NE(log.Find(line), -1) << log.ToUtf8();
        EXPECT_EQ(log.Find(L"src=x"), -1) << "the host alone";
        signIn_->OnSignInMessage();
        EXPECT_EQ(opened_, round) << "not before the pause";
        jov::Clock::Advance(pauses_.back());
    }
    // The page comes: a later failure of another kind asks for no pause.
    signIn_->OnSignInMessage();
    ASSERT_TRUE(signIn_->IsInProgress());
    FakePage other = LoginPage();
    view_->OnDocumentComplete(other, L"https://www.example.com/");
    signIn_->OnSignInMessage();
    EXPECT_EQ(pauses_.size(), 2u);
    signIn_->OnSignInMessage();
    EXPECT_TRUE(signIn_->IsInProgress()) << "no pause after a page that came";
    signIn_->Abandon();
}

TEST_F(EngineViewsTest, FormFillFollowsNamesExactlyAndSubmitsAtThePassword) {
    CJOVInternalDoc doc;
    doc.m_bAutoDelete = FALSE;
    CJOVHTMLView view;
    doc.AddView(&view);
    FakePage page;
    FakeForm form;
    // The password field comes first, so the form is submitted before the user name is set;
    // "Login" in another case is not filled.
    form.inputs = {FakeInput(L"password", L"passwd"), FakeInput(L"text", L"login"),
                   FakeInput(L"text", L"Login")};
    page.forms.push_back(form);
    view.FillLoginForm(page);
    const FakeForm& filled = page.forms[0];
    ASSERT_TRUE(filled.submitted);
    EXPECT_EQ(filled.submittedValues[1], CString()) << "submitted before the user name";
    EXPECT_EQ(filled.inputs[1].Value(), CString(L"someone"));
    EXPECT_EQ(filled.inputs[2].Value(), CString());
    doc.RemoveView(&view);
}

TEST_F(EngineViewsTest, SignInAddressAndCookieRules) {
    // The form is filled only on the configured page's host, reached as configured.
    const struct {
        const wchar_t* page;
        const wchar_t* loaded;
        bool signIn;
    } cases[] = {
        {L"https://login.yahoo.com/", L"https://login.yahoo.com/", true},
        {L"https://login.yahoo.com/", L"https://LOGIN.yahoo.com:443/account/challenge/password?done=1", true},
        {L"https://login.yahoo.com/", L"http://login.yahoo.com/", false},
        {L"https://login.yahoo.com/", L"https://api.login.yahoo.com/config/login", false},
        {L"https://login.yahoo.com/", L"https://login.yahoo.com.evil.net/", false},
        {L"https://login.yahoo.com/", L"https://login.yahoo.com@evil.net/login", false},
        {L"https://login.yahoo.com/", L"https://www.yahoo.com/news", false},
        {L"http://127.0.0.1:8080/login", L"http://127.0.0.1:8080/login?form=1", true},
        {L"http://127.0.0.1:8080/login", L"http://127.0.0.1:8081/login", false},
        {L"http://127.0.0.1:8080/login", L"http://localhost:8080/login", false},
        // A sign-in page that is no https address (and not on this machine) is not used at all.
        {L"http://login.yahoo.com/", L"http://login.yahoo.com/", false},
    };
    for (const auto& c : cases) {
        options_->SetStringOption(1114, c.page);
        EXPECT_EQ(IsYahooSignInAddress(c.loaded), c.signIn)
            << CString(c.page).ToUtf8() << " " << CString(c.loaded).ToUtf8();
    }
    options_->SetStringOption(1114, L"http://login.yahoo.com/");
    EXPECT_TRUE(YahooSignInPage().IsEmpty());
    signIn_->OnSignInMessage();
    EXPECT_FALSE(signIn_->IsInProgress()) << "no sign-in starts with such a page";
    EXPECT_EQ(opened_, 0);

    CJOVInternalDoc doc;
    doc.m_bAutoDelete = FALSE;
    CJOVHTMLView view;
    doc.AddView(&view);
    EXPECT_FALSE(view.ReadSignInCookie(L"mt=1&un=2&l=3")) << "each marker must follow the first character";
    EXPECT_FALSE(view.ReadSignInCookie(L"x=1&un=2&l=3"));
    EXPECT_TRUE(view.ReadSignInCookie(kGoodCookie));
    EXPECT_EQ(doc.GetResult(), CString(kGoodCookie));
    doc.RemoveView(&view);
}

TEST_F(EngineViewsTest, APageThatDoesNotLoadEndsTheSignInAsAFailure) {
    // Before the sign-in page: no sign-in page came; after it: no cookie came.
    for (const bool seen : {false, true}) {
        CJOVInternalDoc doc;
        doc.m_bAutoDelete = FALSE;
        CJOVHTMLView view;
        doc.AddView(&view);
        view.m_bSignInPageSeen = seen;
        view.OnNavigationFailed(L"https://login.yahoo.com/");
        EXPECT_EQ(doc.GetResult(), CString(seen ? L"#UNKNOWN" : L"#ERROR"));
        // A result once set stays.
        view.OnNavigationFailed(L"https://login.yahoo.com/");
        EXPECT_EQ(doc.GetResult(), CString(seen ? L"#UNKNOWN" : L"#ERROR"));
        doc.RemoveView(&view);
    }
}

}  // namespace
