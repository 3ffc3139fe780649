// The display-free parts of the window kit: the body's layout arithmetic, the property list's
// repaint-only-on-change rule and the edits of items that follow their editor.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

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

// An item that keeps its edit itself: it takes an edit only while allowed, reads the editor's
// text when the edit ends, and can end an open edit by itself.
class FollowingItem : public CBCGPProp {
  public:
    FollowingItem() : CBCGPProp(L"Price", jov::ui::PropValue(CString(L"40")), L"") {}
    bool FollowsEditor() const override { return true; }
    bool OnEdit(std::function<CString()> editorText) override {
        if (!allowed) return false;
        editorText_ = std::move(editorText);
        return true;
    }
    bool OnEndEdit() override {
        if (!editorText_) return false;
        ended.push_back(editorText_());
        SetValue(jov::ui::PropValue(ended.back() + L"!"));
        editorText_ = nullptr;
        return true;
    }
    bool IsEditOpen() const override { return static_cast<bool>(editorText_); }
    void Discard() { editorText_ = nullptr; }

    bool allowed = true;
    std::vector<CString> ended;

  private:
    std::function<CString()> editorText_;
};

TEST(PropertyListViewEditTest, AnItemThatFollowsItsEditorEditsWhileTheEditorHasTheKeyboard) {
    CBCGPPropList list;
    auto group = std::make_unique<CBCGPProp>(CString(L"Purchase"));
    auto owned = std::make_unique<FollowingItem>();
    FollowingItem& price = *owned;
    group->AddSubItem(std::move(owned));
    auto plain = std::make_unique<CBCGPProp>(L"Note", jov::ui::PropValue(CString(L"a")), L"");
    CBCGPProp& note = *plain;
    group->AddSubItem(std::move(plain));
    list.AddProperty(std::move(group));
    PropertyListView view;
    view.Attach(list);
    constexpr int kPrice = 1, kNote = 2;

    // Other items are the face's to hand their texts to.
    EXPECT_FALSE(view.FollowsEditor(0)) << "a group";
    EXPECT_FALSE(view.FollowsEditor(kNote));
    EXPECT_TRUE(view.OnEditorFocused(kNote));
    view.OnEditorCommitted(kNote, L"b");
    EXPECT_EQ(note.GetValue(), jov::ui::PropValue(CString(L"a")));
    EXPECT_EQ(view.GetEditRow(), -1);

    // Refused while not allowed: no edit opens; a commit all the same shows the item's text.
    price.allowed = false;
    EXPECT_FALSE(view.OnEditorFocused(kPrice));
    EXPECT_EQ(view.GetEditRow(), -1);
    view.OnEditorCommitted(kPrice, L"77");
    EXPECT_TRUE(price.ended.empty());
    EXPECT_EQ(view.GetShownText(price), CString(L"40"));

    // Focused, committed: the item reads the committed text, and the row shows its text.
    price.allowed = true;
    EXPECT_TRUE(view.OnEditorFocused(kPrice));
    EXPECT_EQ(view.GetEditRow(), kPrice);
    EXPECT_TRUE(view.OnEditorFocused(kPrice)) << "the same edit";
    view.OnEditorCommitted(kPrice, L"45");
    EXPECT_EQ(price.ended, std::vector<CString>{L"45"});
    EXPECT_EQ(view.GetShownText(price), CString(L"45!"));
    EXPECT_EQ(view.GetEditRow(), -1);

    // A commit without the keyboard (a choice from the drop-down) is an edit of its own.
    view.OnEditorCommitted(kPrice, L"46");
    EXPECT_EQ(price.ended.back(), CString(L"46"));

    // Left without a commit: the item reads the text the row showed.
    EXPECT_TRUE(view.OnEditorFocused(kPrice));
    view.OnEditorLeft(kPrice);
    EXPECT_EQ(price.ended.back(), CString(L"46!"));
    EXPECT_EQ(view.GetEditRow(), -1);
    view.OnEditorLeft(kPrice);
    EXPECT_EQ(price.ended.size(), 3u) << "no edit was open";

    // Another row's editor takes the keyboard: the open edit ends first.
    EXPECT_TRUE(view.OnEditorFocused(kPrice));
    EXPECT_TRUE(view.OnEditorFocused(kNote));
    EXPECT_EQ(price.ended.size(), 4u);

    // An edit the item ended by itself is forgotten at the next refresh.
    EXPECT_TRUE(view.OnEditorFocused(kPrice));
    price.Discard();
    view.RefreshValues();
    EXPECT_EQ(view.GetEditRow(), -1);
    view.OnEditorLeft(kPrice);
    EXPECT_EQ(price.ended.size(), 4u);
}

}  // namespace
