// A dialog from a resource table of the test's own: its controls' state without a window, what a
// toolkit's modal run does with it, and the table's own kinds (a typed data resource, an icon).

#include "platform/win/dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "platform/win/window_styles.h"

namespace {

using namespace jov::win;

// The order of the entries matters: UDS_AUTOBUDDY makes an up-down take the control just before it
// as its buddy, so 13 has to follow the edit 10.
constexpr std::array kControls = {
    DialogControlResource{1, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 4, 40, 14},
    DialogControlResource{10, L"EDIT", L"", WS_TABSTOP | WS_BORDER, 4, 4, 40, 14},
    DialogControlResource{13, L"msctls_updown32", L"", UDS_AUTOBUDDY | UDS_SETBUDDYINT, 44, 4, 11, 14},
    DialogControlResource{11, L"BUTTON", L"Keep", WS_TABSTOP | BS_AUTOCHECKBOX, 4, 24, 40, 10},
    DialogControlResource{12, L"STATIC", L"Label", WS_GROUP, 4, 40, 40, 8},
};
// CountingDialog asks for 500. The id 501 has to stay free, because a test below needs an id that
// the table lacks.
constexpr std::array kDialogs = {
    DialogResource{500, WS_POPUP | DS_MODALFRAME, 110, 60, L"MS Shell Dlg", 8, kControls, L"Test Dialog"},
};
// Only the number of these bytes is compared, so they need not form a whole picture.
constexpr std::uint8_t kPicture[] = {0x89, 'P', 'N', 'G'};
constexpr std::array kImages = {ImageResource{ImageFormat::Icon, 7, kPicture}};
constexpr std::array kData = {DataResource{L"XML", 9, "<root/>"}};
constexpr ResourceModule kTable{L"dialog test", kDialogs, {}, {}, {}, kImages, kData};

// Counts its commands and refuses an empty text on OK, as a dialog with an integer field does.
class CountingDialog : public CDialog {
  public:
    CountingDialog() : CDialog(500, &kTable) {}
    // The count tells whether a modal run got as far as initialising the dialog: it stays 0 when
    // DoModal finds no runner and becomes 1 when a runner calls this.
    BOOL OnInitDialog() override {
        ++inits;
        SetDlgItemText(10, L"5");
        return TRUE;
    }
    // Returning before the base call is what keeps the dialog open, since CDialog::OnOK is what
    // ends it.
    void OnOK() override {
        if (GetDlgItemText(10).IsEmpty()) return;
        CDialog::OnOK();
    }
    int inits = 0;
};

// A toolkit's face: holds what the window shows.
class FaceRecord : public CDialog::Face {
  public:
    // Looks up with find because operator[] would insert an entry and cannot be used in a const
    // method. An id never written reads as an empty text.
    CString ReadText(int id) const override {
        auto it = texts.find(id);
        return it == texts.end() ? CString() : it->second;
    }
    void WriteText(int id, const CString& text) override { texts[id] = text; }
    // The count comes first because at() throws for an id that was never written; such a box reads
    // as unchecked.
    bool ReadCheck(int id) const override { return checks.count(id) && checks.at(id); }
    void WriteCheck(int id, bool checked) override { checks[id] = checked; }
    void End(int result) override { ended = result; }
    std::map<int, CString> texts;
    std::map<int, bool> checks;
    // Stays 0 until End is called, which differs from both IDOK (1) and IDCANCEL (2).
    int ended = 0;
};

TEST(DialogTest, WithoutAToolkitTheControlsKeepTheirStateAndNoWindowShows) {
    CountingDialog dialog;
    ASSERT_NE(dialog.GetTemplate(), nullptr);
    EXPECT_EQ(dialog.GetTemplate()->caption, L"Test Dialog");
    EXPECT_EQ(dialog.GetDlgItemText(11), L"Keep");  // the template's texts to begin with
    dialog.CheckDlgButton(11, BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(11), BST_CHECKED);
    dialog.SetUpDownRange(13, 0, 999);
    EXPECT_EQ(dialog.GetUpDownRange(13), (std::pair{0, 999}));
    // The filter judges the whole text, not one character: "12" has length 2 and passes, "123" has
    // 3 and is refused. Control 12 has no filter and so takes anything.
    dialog.SetEditFilter(10, [](const CString& text) { return text.GetLength() <= 2; });
    EXPECT_TRUE(dialog.AcceptsEditText(10, L"12"));
    EXPECT_FALSE(dialog.AcceptsEditText(10, L"123"));
    EXPECT_TRUE(dialog.AcceptsEditText(12, L"anything"));
    // Without a runner DoModal gives -1 and never reaches OnInitDialog. A template missing from
    // the table, as with 501 below, gives the same -1.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.inits, 0);

    CDialog missing(501, &kTable);
    EXPECT_EQ(missing.DoModal(), -1);
}

// Typing and pasting as a masked edit takes them, and an up-down's arrows on its buddy.
TEST(DialogTest, InputIsOfferedCharacterByCharacterAndArrowsStepTheBuddyWithinItsRange) {
    CountingDialog dialog;
    dialog.SetEditFilter(10, [](const CString& text) {
        if (text.GetLength() > 3) return false;
        for (int i = 0; i < text.GetLength(); ++i)
            if (text[i] < L'0' || text[i] > L'9') return false;
        return true;
    });
    struct Case {
        const wchar_t* text;
        int from, to;
        const wchar_t* input;
        const wchar_t* expected;
        int caret;
    };
    // Each character is tried on its own against the filter. For ".0" into "19" at position 1, the
    // dot is refused and the zero goes in, giving "109" with the caret at 2. For "a1" over the
    // selected "999", the refused "a" leaves the selection standing, so "1" still replaces all
    // three digits.
    for (const Case& c : {Case{L"", 0, 0, L"12a4", L"124", 3}, Case{L"5", 0, 1, L"-", L"5", 0},
                          Case{L"5", 0, 1, L"7", L"7", 1}, Case{L"123", 3, 3, L"4", L"123", 3},
                          Case{L"19", 1, 1, L".0", L"109", 2}, Case{L"999", 0, 3, L"a1", L"1", 1}}) {
        // No case expects -1, so a call that leaves the caret unset is noticed.
        int caret = -1;
        EXPECT_EQ(dialog.EditAfterInput(10, c.text, c.from, c.to, c.input, &caret), c.expected)
            << "\"" << c.input << "\" into \"" << c.text << "\"";
        EXPECT_EQ(caret, c.caret) << c.input;
    }
    EXPECT_EQ(dialog.GetUpDownBuddy(13), 10);
    dialog.SetUpDownRange(13, 0, 999);
    // The first step goes from 998 to 999, and the second is held there by the upper end of the
    // range.
    dialog.SetDlgItemText(10, L"998");
    dialog.StepUpDown(13, 1);
    dialog.StepUpDown(13, 1);
    EXPECT_EQ(dialog.GetDlgItemText(10), L"999");
    dialog.SetDlgItemText(10, L"");
    dialog.StepUpDown(13, -1);
    EXPECT_EQ(dialog.GetDlgItemText(10), L"0");
}

TEST(DialogTest, AToolkitsRunShowsTheStateInItsFaceAndEndsWithTheDialog) {
    FaceRecord face;
    // The runner is shared by all dialogs and holds a reference to the local face, so it must be
    // replaced before this test returns. SetModalRunner hands back the earlier one for that
    // purpose.
    CDialog::ModalRunner previous = CDialog::SetModalRunner([&](CDialog& dialog) -> std::optional<INT_PTR> {
        dialog.AttachFace(&face);
        dialog.OnInitDialog();
        // Stands for a user clearing the field after OnInitDialog has filled it.
        face.texts[10] = L"";
        dialog.OnButton(IDOK);  // refused: the field is empty
        EXPECT_FALSE(dialog.IsEnded());
        face.texts[10] = L"42";
        face.checks[11] = true;
        dialog.OnButton(IDOK);
        EXPECT_TRUE(dialog.IsEnded());
        // The checks after DoModal read the dialog with no face attached, so the face's values
        // must have passed into the dialog by the time this returns.
        dialog.DetachFace();
        return face.ended;
    });
    CountingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(face.ended, IDOK);
    // What the window held is the dialog's once it has gone.
    EXPECT_EQ(dialog.GetDlgItemText(10), L"42");
    EXPECT_EQ(dialog.IsDlgButtonChecked(11), BST_CHECKED);

    // This runner attaches no face: a button press has to work on the dialog's own state too.
    CDialog::SetModalRunner([](CDialog& dialog) -> std::optional<INT_PTR> {
        dialog.OnButton(IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_EQ(CountingDialog().DoModal(), IDCANCEL);
    CDialog::SetModalRunner(previous);
}

TEST(DialogTest, DataResourcesByTypeAndIconsByHandle) {
    // The type is matched without regard to case, but it must match: id 9 under another type is
    // not found.
    const DataResource* xml = FindDataResource(L"xml", 9, &kTable);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->bytes, "<root/>");
    EXPECT_EQ(FindDataResource(L"HTML", 9, &kTable), nullptr);

    const HICON icon = LoadIconResource(7, &kTable);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconResource(7, &kTable), icon);  // a shared icon keeps its handle
    // Small enough for an OLE picture's 32-bit handle.
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(icon), 0x10000u);
    ASSERT_NE(GetIconImage(icon), nullptr);
    EXPECT_EQ(GetIconImage(icon)->bytes.size(), sizeof kPicture);
    EXPECT_EQ(LoadIconResource(8, &kTable), nullptr);
    // An invented handle has to give null, so a handle must be looked up and not followed as a
    // pointer.
    EXPECT_EQ(GetIconImage(reinterpret_cast<HICON>(std::uintptr_t{0x7fff})), nullptr);
    EXPECT_EQ(GetIconImage(nullptr), nullptr);
}

}  // namespace
