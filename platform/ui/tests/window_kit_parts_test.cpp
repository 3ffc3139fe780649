// The display-free parts of the window kit: the body's layout arithmetic and the property
// list's repaint-only-on-change rule.

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/body_layout.h"
#include "platform/ui/property_list_view.h"

namespace {

using jov::ui::BodyLayout;
using jov::ui::CBCGPProp;
using jov::ui::CBCGPPropList;
using jov::ui::PropertyListView;

TEST(BodyLayoutTest, TheToolbarSpansTheTopAndTheContentSitsOnePixelInside) {
    struct Case {
        int width, height, toolbar;
        RECT bar, content, frame;
    };
    const Case cases[] = {
        {500, 350, 26, {0, 0, 500, 26}, {1, 26, 499, 348}, {0, 25, 500, 349}},
        {500, 350, 0, {0, 0, 500, 0}, {1, 0, 499, 348}, {0, -1, 500, 349}},  // no toolbar
        {1, 20, 30, {0, 0, 1, 20}, {1, 20, 1, 20}, {0, 19, 2, 21}},          // smaller than its toolbar
        {-5, -5, 10, {0, 0, 0, 0}, {1, 0, 1, 0}, {0, -1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " bar " << c.toolbar);
        const BodyLayout layout = jov::ui::LayOutBody(c.width, c.height, c.toolbar);
        EXPECT_EQ(layout.toolbar, c.bar);
        EXPECT_EQ(layout.content, c.content);
        EXPECT_EQ(layout.frame, c.frame);
    }
}

class PropertyListViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto general = std::make_unique<CBCGPProp>(CString(L"General"));
        auto count = std::make_unique<CBCGPProp>(L"Count", jov::ui::PropValue(std::int32_t{0}), L"How many");
        count_ = count.get();
        count_->AllowEdit(false);
        general->AddSubItem(std::move(count));
        auto name = std::make_unique<CBCGPProp>(L"Name", jov::ui::PropValue(CString(L"none")), L"Who");
        name_ = name.get();
        general->AddSubItem(std::move(name));
        list_.AddProperty(std::move(general));
        view_.Attach(list_);
    }
    CBCGPPropList list_;
    CBCGPProp* count_ = nullptr;
    CBCGPProp* name_ = nullptr;
    PropertyListView view_;
};

TEST_F(PropertyListViewTest, OnlyChangedValuesAreRepainted) {
    ASSERT_EQ(view_.GetRows().size(), 3u) << "the group, then its items";
    EXPECT_TRUE(view_.GetRows()[0].item->IsGroup());
    EXPECT_EQ(view_.GetShownText(*count_), CString(L"0"));
    EXPECT_EQ(view_.RefreshValues(), 0) << "nothing changed";
    count_->SetValue(std::int32_t{5});
    EXPECT_EQ(view_.RefreshValues(), 1);
    EXPECT_EQ(view_.GetShownText(*count_), CString(L"5"));
    EXPECT_EQ(view_.GetShownText(*name_), CString(L"none"));
    // The same value again is no change.
    count_->SetValue(std::int32_t{5});
    EXPECT_EQ(view_.RefreshValues(), 0);
    name_->SetValue(CString(L"IBM"));
    count_->SetValue(std::int32_t{6});
    EXPECT_EQ(view_.RefreshValues(), 2);
    EXPECT_EQ(view_.GetRepaintCount(), 3);
    RECT rect{};
    EXPECT_FALSE(view_.GetItemScreenRect(*count_, rect)) << "no face headless";
    view_.SetFocus();
    EXPECT_FALSE(view_.HasFocus()) << "no face headless";
    EXPECT_FALSE(view_.Create(jov::ui::HostWindow(), false)) << "no host";
}

TEST_F(PropertyListViewTest, ItemsWithoutTypingOrChoicesAndDisabledItemsAreReadOnly) {
    EXPECT_TRUE(PropertyListView::IsReadOnly(*count_));
    EXPECT_FALSE(PropertyListView::IsReadOnly(*name_));
    name_->Enable(false);
    EXPECT_TRUE(PropertyListView::IsReadOnly(*name_));
    CBCGPProp choice(L"Source", jov::ui::PropValue(CString(L"YAHOO")), L"");
    choice.AllowEdit(false);
    choice.AddOption(L"YAHOO");
    EXPECT_FALSE(PropertyListView::IsReadOnly(choice)) << "a choice offered";
}

}  // namespace
