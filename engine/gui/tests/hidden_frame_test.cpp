// The hidden frame's 24 floating-window slots without a display: the close order, the placement
// each opened window writes, the grid-colour call, and the control-site walk of the engine's
// control-container manager.

#include "engine/gui/hidden_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/custom_occ_manager.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/preferences/preference_sheet.h"
#include "engine/gui/sign_in/sign_in_state.h"
#include "engine/gui/tray_menu.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/com/ole_date_time.h"
#include "platform/ui/property_editors.h"
#include "platform/win/app.h"
#include "platform/win/message_map.h"
#include "platform/win/text_convert.h"

namespace {

using Log = std::vector<std::string>;

// A floating window that writes what happens to it into a shared log.
class RecordingWindow : public CjovBCGPDockingControlBar, public ICursorOwner {
  public:
    RecordingWindow(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void ReleaseCursors() override { log_.push_back(name_ + " cursors"); }
    void ApplyGridColors() override { log_.push_back(name_); }
    void PostNcDestroy() override { log_.push_back(name_ + " destroyed"); }

  private:
    Log& log_;
    std::string name_;
};

class HiddenFrameTest : public ::testing::Test {
  protected:
    HiddenFrameTest() : app_(L"JOVEng1") {
        app_.SetRegistryKey(L"Vantrell JOV");
        frame_ = new CHiddenFrame(nullptr);
        for (std::size_t slot = 0; slot < kFloatingSlotCount; ++slot)
            frame_->SetFloatingWindow(static_cast<FloatingSlot>(slot),
                                      std::make_unique<RecordingWindow>(log_, std::to_string(slot + 1)));
        EXPECT_TRUE(frame_->LoadFrame());
    }
    ~HiddenFrameTest() override {
        if (frame_) delete frame_;
    }
    void Open(FloatingSlot slot, const wchar_t* stateName) {
        RECT rect{100, 100, 600, 450};
        ASSERT_TRUE(frame_->GetFloatingWindow(slot)->CreateFloating(stateName, frame_, 0, rect, stateName));
    }
    // Closes the frame as the engine's shutdown does; the frame deletes itself.
    void Close() {
        frame_->SendMessage(WM_CLOSE);
        frame_ = nullptr;
    }

    CWinApp app_;
    Log log_;
    CHiddenFrame* frame_ = nullptr;
};

TEST_F(HiddenFrameTest, CloseReleasesTheStockManagersCursorsFirstThenClosesInOrder) {
    Open(FloatingSlot::StockManager, L"Stock Manager");
    Open(FloatingSlot::JOVXHViewer, L"XH Viewer");
    Open(FloatingSlot::DayView, L"Day View");
    Open(FloatingSlot::Historic2, L"Historic View");
    Close();
    // The window objects live on until the frame object goes; only opened windows are touched.
    const Log expected = {"1 cursors", "1 destroyed", "2 destroyed", "23 destroyed", "22 destroyed"};
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(app_.GetProfileString(L"Stock Manager", L"FloatingDetails"), CString(L"100,100,600,450,1,1,0"));
    // Opened while the Stock Manager showed: a step below and to the right of it.
    EXPECT_EQ(app_.GetProfileString(L"XH Viewer", L"FloatingDetails"), CString(L"124,124,624,474,1,1,0"));
    EXPECT_EQ(app_.GetProfileString(L"Day List", L"FloatingDetails"), CString());
}

TEST_F(HiddenFrameTest, ClosingWithNoWindowOpenTouchesNoWindow) {
    Close();
    EXPECT_TRUE(log_.empty());
}

TEST_F(HiddenFrameTest, GridColoursReachAll24WindowsOpenedOrNot) {
    Open(FloatingSlot::Status, L"Status");
    frame_->ApplyGridColorsToAllWindows();
    const Log expected = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "21", "22", "16",
                          "17", "18", "19", "20", "23", "24", "10", "11", "12", "13", "14", "15"};
    EXPECT_EQ(log_, expected);
}

TEST_F(HiddenFrameTest, HotKeysAreAddedOnCreateWithoutADisplayNothingListens) {
    std::vector<CHotkeyHandler::Entry> entries = frame_->GetHotkeys().GetEntries();
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(entries[0].key, 'Q');
    EXPECT_EQ(entries[10].key, 'Z');
    EXPECT_FALSE(frame_->GetHotkeys().IsRunning());
    EXPECT_FALSE(frame_->GetHotkeys().HasListenerThread());
}

const UINT kSiteMessage = ::RegisterWindowMessage(L"CustomControlSiteMsg");

// A window of a control's parent chain; answers "CustomControlSiteMsg" as configured.
class SiteWindow : public CWnd {
  public:
    LRESULT answer = 0;
    COleControlSite* site = nullptr;
    int asked = 0;

  private:
    LRESULT OnSiteRequest(WPARAM wParam, LPARAM lParam) {
        ++asked;
        if (wParam == 1 && answer && site) reinterpret_cast<CCustomSiteRequest*>(lParam)->site = site;
        return answer;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SiteWindow, CWnd)
ON_REGISTERED_MESSAGE(kSiteMessage, OnSiteRequest)
END_MESSAGE_MAP()

TEST_F(HiddenFrameTest, TrayNotificationsAnswerByCodeAndMouseMessageAndAskForTheMenuOnlyWithTheDocument) {
    struct Case {
        WPARAM code;
        LPARAM mouse;
        LRESULT answer;
        bool menu;  // asks for the tray menu
    };
    const Case cases[] = {{1919, 517, 0, true},  {1920, 517, 1, false}, {1921, 517, 1, false},
                          {1930, 517, 1, false}, {170, 514, 1, false},  {170, 515, 1, false},
                          {170, 517, 1, true},   {170, 512, 0, false}};
    CGlobalOptions options;
    SetGlobalOptions(&options);
    for (const bool withDocument : {false, true}) {
        CGlobalDoc doc;
        options.SetGlobalDoc(withDocument ? &doc : nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << withDocument << " " << c.code << " " << c.mouse);
            const int shown = frame_->GetTrayMenusShown();
            EXPECT_EQ(frame_->SendMessage(WM_JOV_TRAY_NOTIFY, c.code, c.mouse), c.answer);
            // Without a display the menu is built but shows nothing, and the call returns at once.
            EXPECT_EQ(frame_->GetTrayMenusShown() - shown, c.menu && withDocument ? 1 : 0);
            EXPECT_EQ(frame_->GetOpenTrayMenu(), nullptr);
        }
    }
    options.SetGlobalDoc(nullptr);
    SetGlobalOptions(nullptr);
}

TEST_F(HiddenFrameTest, PreferencesRaisesTheOpenSheetWithItsEditsAndANewOneAfterClosing) {
    CGlobalOptions options;
    options.Initialize();
    SetGlobalOptions(&options);
    options.SetLongOption(151, 10);
    frame_->SendMessage(WM_COMMAND, TrayCommand::Preferences, 0);
    CPreferencePropertySheet* sheet = frame_->GetPreferencesSheet();
    ASSERT_NE(sheet, nullptr);
    auto* general = sheet->GetActivePage();
    ASSERT_NE(general, nullptr);
    auto* slider = dynamic_cast<jov::ui::CSliderProp*>(
        general->GetPropList().FindItemByName(L"Set Grid Line Intensity"));
    ASSERT_NE(slider, nullptr);
    slider->OnUpdateValue(60);

    // A second command: the same sheet, its edit not applied and still there.
    frame_->SendMessage(WM_COMMAND, TrayCommand::Preferences, 0);
    ASSERT_EQ(frame_->GetPreferencesSheet(), sheet);
    EXPECT_EQ(jov::ui::PropValueToInt(slider->GetValue()), 60);
    EXPECT_EQ(options.GetLongOption(151), 10);

    // Applied and closed: the grid colours ran, and the next command builds a sheet from the store.
    log_.clear();
    sheet->OK();
    EXPECT_EQ(log_.size(), kFloatingSlotCount);
    EXPECT_EQ(options.GetLongOption(151), 60);
    frame_->SendMessage(WM_COMMAND, TrayCommand::Preferences, 0);
    ASSERT_NE(frame_->GetPreferencesSheet(), nullptr);
    EXPECT_FALSE(frame_->GetPreferencesSheet()->IsClosed());
    EXPECT_EQ(jov::ui::PropValueToInt(frame_->GetPreferencesSheet()
                                          ->GetActivePage()
                                          ->GetPropList()
                                          .FindItemByName(L"Set Grid Line Intensity")
                                          ->GetValue()),
              60);
    Close();
    SetGlobalOptions(nullptr);
}

// A broker's code exchanged: the open sheet's page of that broker reads the new validity; the
// other brokers' pages are left as they are.
TEST_F(HiddenFrameTest, ASignInReachesTheOpenSheetsBrokerPage) {
    CGlobalOptions options;
    options.Initialize();
    SetGlobalOptions(&options);
    frame_->SendMessage(WM_COMMAND, TrayCommand::Preferences, 0);
    CPreferencePropertySheet* sheet = frame_->GetPreferencesSheet();
    ASSERT_NE(sheet, nullptr);
    auto secureLogin = [&](const wchar_t* title) {
        CjovBCGPPropertyPage* page = sheet->FindPage(title);
        sheet->SetActivePage(page);
        return jov::ui::PropValueToText(page->GetPropList().FindItemByName(L"Secure Login")->GetValue());
    };
    EXPECT_EQ(secureLogin(L"Schwab"), CString(L"Not Connected"));
    const CString tradier = secureLogin(L"Tradier");

    options.SetLongOption(424, static_cast<std::int32_t>(COleDateTime(2026, 3, 21, 0, 0, 0).m_dt));
    options.SetLongOption(423, static_cast<std::int32_t>(COleDateTime(2026, 3, 14, 0, 0, 0).m_dt));
    frame_->OnBrokerSignedIn(static_cast<int>(SignInBroker::kSchwab));
    const CString schwab = jov::ui::PropValueToText(
        sheet->FindPage(L"Schwab")->GetPropList().FindItemByName(L"Secure Login")->GetValue());
    EXPECT_EQ(schwab, CString(L"Valid till 21 March 2026"));
    EXPECT_EQ(jov::ui::PropValueToText(
                  sheet->FindPage(L"Tradier")->GetPropList().FindItemByName(L"Secure Login")->GetValue()),
              tradier);
    Close();
    SetGlobalOptions(nullptr);
}

TEST(CustomOccManagerTest, TheFirstAnsweringWindowEndsTheWalk) {
    SiteWindow top, middle, child;
    ASSERT_TRUE(top.Create(L"top"));
    ASSERT_TRUE(middle.Create(L"middle", &top));
    ASSERT_TRUE(child.Create(L"child", &middle));
    COleControlContainer container(&child);
    CCustomOccManager manager;

    // Nobody answers: the standard site, after asking the whole chain.
    std::unique_ptr<COleControlSite> standard(manager.CreateSite(&container));
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(typeid(*standard), typeid(COleControlSite));
    EXPECT_EQ(top.asked, 1);

    // The middle window answers without a site: the walk stops there, the site is standard.
    middle.answer = 1;
    std::unique_ptr<COleControlSite> stopped(manager.CreateSite(&container));
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(top.asked, 1);

    // The middle window supplies its own site.
    COleControlSite own(&container);
    middle.site = &own;
    EXPECT_EQ(manager.CreateSite(&container), &own);
    EXPECT_EQ(manager.CreateSite(nullptr), nullptr);
}

}  // namespace
