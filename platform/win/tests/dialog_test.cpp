// A dialog from a resource table of the test's own: its controls' state without a window, what a
// toolkit's modal run does with it, and the table's own kinds (a typed data resource, an icon).

#include "platform/win/dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "platform/win/window_styles.h"

namespace {

using namespace jov::win;

constexpr std::array kControls = {
    DialogControlResource{1, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 4, 40, 14},
    DialogControlResource{10, L"EDIT", L"", WS_TABSTOP | WS_BORDER, 4, 4, 40, 14},
    DialogControlResource{11, L"BUTTON", L"Keep", WS_TABSTOP | BS_AUTOCHECKBOX, 4, 24, 40, 10},
    DialogControlResource{12, L"STATIC", L"Label", WS_GROUP, 4, 40, 40, 8},
};
constexpr std::array kDialogs = {
    DialogResource{500, WS_POPUP | DS_MODALFRAME, 110, 60, L"MS Shell Dlg", 8, kControls, L"Test Dialog"},
};
constexpr std::uint8_t kPicture[] = {0x89, 'P', 'N', 'G'};
constexpr std::array kImages = {ImageResource{ImageFormat::Icon, 7, kPicture}};
constexpr std::array kData = {DataResource{L"XML", 9, "<root/>"}};
constexpr ResourceModule kTable{L"dialog test", kDialogs, {}, {}, {}, kImages, kData};

// Counts its commands and refuses an empty text on OK, as a dialog with an integer field does.
class CountingDialog : public CDialog {
  public:
    CountingDialog() : CDialog(500, &kTable) {}
    BOOL OnInitDialog() override {
        ++inits;
        SetDlgItemText(10, L"5");
        return TRUE;
    }
    void OnOK() override {
        if (GetDlgItemText(10).IsEmpty()) return;
        CDialog::OnOK();
    }
    int inits = 0;
};

// A toolkit's face: holds what the window shows.
class FaceRecord : public CDialog::Face {
  public:
    CString ReadText(int id) const override {
        auto it = texts.find(id);
        return it == texts.end() ? CString() : it->second;
    }
    void WriteText(int id, const CString& text) override { texts[id] = text; }
    bool ReadCheck(int id) const override { return checks.count(id) && checks.at(id); }
    void WriteCheck(int id, bool checked) override { checks[id] = checked; }
    void End(int result) override { ended = result; }
    std::map<int, CString> texts;
    std::map<int, bool> checks;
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
    dialog.SetEditFilter(10, [](const CString& text) { return text.GetLength() <= 2; });
    EXPECT_TRUE(dialog.AcceptsEditText(10, L"12"));
    EXPECT_FALSE(dialog.AcceptsEditText(10, L"123"));
    EXPECT_TRUE(dialog.AcceptsEditText(12, L"anything"));
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.inits, 0);

    CDialog missing(501, &kTable);
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST(DialogTest, AToolkitsRunShowsTheStateInItsFaceAndEndsWithTheDialog) {
    FaceRecord face;
    CDialog::ModalRunner previous = CDialog::SetModalRunner([&](CDialog& dialog) -> std::optional<INT_PTR> {
        dialog.AttachFace(&face);
        dialog.OnInitDialog();
        face.texts[10] = L"";
        dialog.OnButton(IDOK);  // refused: the field is empty
        EXPECT_FALSE(dialog.IsEnded());
        face.texts[10] = L"42";
        face.checks[11] = true;
        dialog.OnButton(IDOK);
        EXPECT_TRUE(dialog.IsEnded());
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

    CDialog::SetModalRunner([](CDialog& dialog) -> std::optional<INT_PTR> {
        dialog.OnButton(IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_EQ(CountingDialog().DoModal(), IDCANCEL);
    CDialog::SetModalRunner(previous);
}

TEST(DialogTest, DataResourcesByTypeAndIconsByHandle) {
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
    EXPECT_EQ(GetIconImage(reinterpret_cast<HICON>(std::uintptr_t{0x7fff})), nullptr);
    EXPECT_EQ(GetIconImage(nullptr), nullptr);
}

}  // namespace
