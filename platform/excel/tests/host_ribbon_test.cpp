// The host's side of an add-in's ribbon, against a scripted add-in: the XML read, every callback
// called by the name the XML gives with a control whose Id is the control's, the answers kept
// until the add-in invalidates, a toggle's click with the state it takes, an icon's picture.

#include "platform/excel/host_ribbon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/com/automation_object.h"
#include "platform/com/ole_dispatch_driver.h"
#include "platform/com/ole_picture.h"
#include "platform/excel/custom_ui.h"
#include "platform/excel/excel_application.h"
#include "platform/win/resources.h"
#include "platform/win/text_convert.h"

namespace {

using jov::excel::CustomUi;
using jov::excel::HostRibbon;
using jov::excel::ReadCustomUi;

// The tests reach the controls by position, go 0, hold 1, pic 2, gone 3, mute 4, so a control
// added anywhere but at the end shifts their indexes. Each stands for one case: a getter, a
// toggle, a picture, a static visible="false" and a missing onAction.
constexpr const wchar_t* kXml =
    LR"(<customUI xmlns="http://schemas.microsoft.com/office/2009/07/customui" onLoad="Loaded">
  <ribbon>
    <tabs>
      <tab id="tab1" label="Tools" getVisible="Visible">
        <group id="grp1" label="Main">
          <button id="go" label="Go Now" screentip="Start it" supertip="Starts it all." onAction="Act" getEnabled="Enabled"/>
          <toggleButton id="hold" label="Hold" onAction="Toggled" getPressed="Pressed"/>
          <button id="pic" label="Picture" getImage="Image" onAction="Act"/>
          <button id="gone" label="Gone" visible="false" onAction="Act"/>
          <button id="mute" label="Mute"/>
        </group>
      </tab>
    </tabs>
  </ribbon>
</customUI>)";

constexpr std::uint8_t kIconPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0,  0, 13, 'I', 'H',
                                     'D',  'R', 0,   0,   0,    16,   0,    0,    0, 16, 8, 6,  0,   0};
// The 5 is the number Image passes to LoadIconResource; the two must agree for the icon to be
// found.
constexpr std::array kImages = {jov::win::ImageResource{jov::win::ImageFormat::Icon, 5, kIconPng}};
constexpr jov::win::ResourceModule kTable{L"ribbon test", {}, {}, {}, {}, kImages};

// Reads the Id through IDispatch, as an add-in would. FALSE keeps the driver from releasing the
// control when it goes out of scope, since the reference belongs to the caller.
CString IdOf(IDispatch* control) {
    COleDispatchDriver driver(control, FALSE);
    CString id;
    driver.GetProperty(jov::excel::kDispRibbonControlId, VT_BSTR, &id);
    return id;
}

// An add-in's callbacks, each recording the control it was asked for.
class ScriptedAddin final : public CAutomationObject {
  public:
    // The names must match the callback names in kXml, because the host finds a callback by name.
    // The map is a function static, so the returned pointer stays valid after the call and all
    // instances share it.
    const CDispatchMap* GetDispatchMap() const override {
        static const CDispatchMap map{
            DispMethod(1, L"Loaded", &ScriptedAddin::Loaded),
            DispMethod(2, L"Visible", &ScriptedAddin::Visible),
            DispMethod(3, L"Enabled", &ScriptedAddin::Enabled),
            DispMethod(4, L"Pressed", &ScriptedAddin::Pressed),
            DispMethod(5, L"Act", &ScriptedAddin::Act),
            DispMethod(6, L"Toggled", &ScriptedAddin::Toggled),
            DispMethod(7, L"Image", &ScriptedAddin::Image),
        };
        return &map;
    }
    std::vector<std::string> calls;
    // Null until Loaded runs, and stored without adding a reference, so it is used only while the
    // fixture's ribbon exists.
    IDispatch* ribbonUi = nullptr;
    bool pressed = false;
    // Starts false so that the first view hides the tab; turning it true later shows whether the
    // host asked again.
    bool tabShown = false;

  private:
    // Writes one entry as name, space, Id, for example "Enabled go". Count compares whole entries,
    // so this format is what the tests spell out.
    void Note(const char* name, IDispatch* control) {
        calls.push_back(std::string(name) + " " + jov::Utf8FromWide(IdOf(control).str()));
    }
    // The argument here is the ribbon object and not a control, so the entry carries no Id and
    // Note is not used.
    void Loaded(IDispatch* ribbon) {
        calls.push_back("Loaded");
        ribbonUi = ribbon;
    }
    bool Visible(IDispatch* control) {
        Note("Visible", control);
        return tabShown;
    }
    bool Enabled(IDispatch* control) {
        Note("Enabled", control);
        return true;
    }
    bool Pressed(IDispatch* control) {
        Note("Pressed", control);
        return pressed;
    }
    void Act(IDispatch* control) { Note("Act", control); }
    // Keeps the new state so that a later Pressed gives the same answer as the click.
    void Toggled(IDispatch* control, bool state) {
        Note(state ? "Toggled on" : "Toggled off", control);
        pressed = state;
    }
    // Answers with a new picture object whose reference passes to the caller. FALSE means the
    // picture does not own the icon handle and will not destroy it. The pointer starts null, so a
    // failed creation answers null.
    IDispatch* Image(IDispatch* control) {
        Note("Image", control);
        PICTDESC description{};
        description.cbSizeofstruct = sizeof description;
        description.picType = PICTYPE_ICON;
        description.icon.hicon = jov::win::LoadIconResource(5, &kTable);
        IDispatch* picture = nullptr;
        OleCreatePictureIndirect(&description, IID_IPictureDisp, FALSE, reinterpret_cast<void**>(&picture));
        return picture;
    }
};

class HostRibbonTest : public ::testing::Test {
  protected:
    // Load calls onLoad, which is why "Loaded" is the first entry in every test.
    // GetIDispatch(FALSE) adds no reference, so the fixture's own one is still there for TearDown
    // to release.
    void SetUp() override {
        std::string error;
        std::optional<CustomUi> ui = ReadCustomUi(kXml, error);
        ASSERT_TRUE(ui) << error;
        ribbon = std::make_unique<HostRibbon>(addin->GetIDispatch(FALSE), std::move(*ui));
        ribbon->Load();
    }
    // The ribbon goes first because it was given the add-in's IDispatch; ExternalRelease then
    // gives up the reference the add-in was created with.
    void TearDown() override {
        ribbon.reset();
        addin->ExternalRelease();
    }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(addin->calls.begin(), addin->calls.end(), call));
    }

    // Reference counted, so it ends through ExternalRelease and must not be put in a smart pointer
    // that deletes it.
    ScriptedAddin* addin = new ScriptedAddin;
    std::unique_ptr<HostRibbon> ribbon;
};

TEST_F(HostRibbonTest, CallbacksAreAskedByNameOnceUntilTheAddinInvalidates) {
    ASSERT_EQ(addin->calls.front(), "Loaded");
    ASSERT_NE(addin->ribbonUi, nullptr);
    EXPECT_EQ(addin->ribbonUi, ribbon->RibbonUi());

    std::vector<HostRibbon::TabView> tabs = ribbon->View();
    ASSERT_EQ(tabs.size(), 1u);
    // tabShown is still false. The hidden tab is nevertheless returned with its groups, and its
    // controls' callbacks are asked.
    EXPECT_FALSE(tabs[0].visible);
    ASSERT_EQ(tabs[0].groups.size(), 1u);
    const std::vector<HostRibbon::ControlView>& controls = tabs[0].groups[0].controls;
    ASSERT_EQ(controls.size(), 5u);
    EXPECT_EQ(controls[0].layout->supertip, L"Starts it all.");
    EXPECT_TRUE(controls[1].toggles);
    EXPECT_FALSE(controls[1].pressed);
    // Only the length is compared with the icon resource, not the bytes.
    EXPECT_EQ(controls[2].picture.size(), sizeof kIconPng);
    EXPECT_FALSE(controls[3].visible);  // the static attribute
    EXPECT_TRUE(controls[4].visible);
    EXPECT_EQ(Count("Visible tab1"), 1);
    EXPECT_EQ(Count("Enabled go"), 1);
    EXPECT_EQ(Count("Image pic"), 1);

    ribbon->View();  // answered from what was asked
    EXPECT_EQ(Count("Visible tab1"), 1);
    int invalidations = 0;
    // The lambda refers to a local counter, so it may fire only while this test body runs.
    ribbon->SetOnInvalidate([&] { ++invalidations; });
    addin->tabShown = true;
    // Invalidates as an add-in does, through the pointer it received in Loaded, with no arguments
    // and no result.
    COleDispatchDriver(addin->ribbonUi, FALSE)
        .InvokeHelper(jov::excel::kDispRibbonInvalidate, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
    EXPECT_EQ(invalidations, 1);
    EXPECT_EQ(ribbon->Invalidations(), 1);
    EXPECT_TRUE(ribbon->View()[0].visible);
    // One call from the first view and one from the view after the invalidation; the view between
    // them added none.
    EXPECT_EQ(Count("Visible tab1"), 2);
}

// tabShown stays false throughout, so these clicks also show that a hidden tab does not stop a
// click on its controls.
TEST_F(HostRibbonTest, ClicksGoToOnActionAToggleWithTheStateItTakes) {
    EXPECT_EQ(ribbon->Click(L"go"), HostRibbon::ClickResult::Done);
    EXPECT_EQ(Count("Act go"), 1);
    EXPECT_EQ(ribbon->Click(L"hold"), HostRibbon::ClickResult::Done);
    EXPECT_EQ(Count("Toggled on hold"), 1);
    // Drawn pressed at once, as the ribbon draws a clicked toggle, until the add-in says otherwise.
    EXPECT_TRUE(ribbon->View()[0].groups[0].controls[1].pressed);
    // The toggle now stands pressed, so this click passes false.
    EXPECT_EQ(ribbon->Click(L"hold"), HostRibbon::ClickResult::Done);
    EXPECT_EQ(Count("Toggled off hold"), 1);
    // This control has an onAction, yet being hidden decides the result first and the callback is
    // not called, as the zero count below confirms.
    EXPECT_EQ(ribbon->Click(L"gone"), HostRibbon::ClickResult::Hidden);
    EXPECT_EQ(ribbon->Click(L"mute"), HostRibbon::ClickResult::NoAction);
    EXPECT_EQ(ribbon->Click(L"nothing"), HostRibbon::ClickResult::Unknown);
    EXPECT_EQ(Count("Act gone"), 0);
}

TEST(CustomUiTest, WhatIsNoCustomUiIsRefusedWithItsReason) {
    std::string error;
    EXPECT_FALSE(ReadCustomUi(L"<customUI><ribbon>", error));
    EXPECT_NE(error.find("does not read"), std::string::npos) << error;
    // Well-formed XML with the wrong root, so the reason names the expected element instead of a
    // reading failure.
    EXPECT_FALSE(ReadCustomUi(L"<ribbon/>", error));
    EXPECT_NE(error.find("customUI"), std::string::npos) << error;
    // Elements are recognised under a prefix, here mso, even though it is bound to the arbitrary
    // namespace "x".
    const std::optional<CustomUi> scratch = ReadCustomUi(
        L"<mso:customUI xmlns:mso=\"x\"><mso:ribbon startFromScratch=\"true\"/></mso:customUI>", error);
    ASSERT_TRUE(scratch);
    EXPECT_TRUE(scratch->startFromScratch);
    // A ribbon without a tabs element is accepted and gives an empty list.
    EXPECT_TRUE(scratch->tabs.empty());
}

}  // namespace
