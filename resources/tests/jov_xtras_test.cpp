// The resource library as the engine uses it: loaded by file, every resource found by number
// with its content, images that decode to their sizes and depths, its version read from the
// file, and nothing found once it is unloaded or before it is loaded.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/xtras/xtras_resource_ids.h"
#include "engine/core/program_version.h"
#include "engine/settings/file_version.h"
#include "platform/ui/popup_menu.h"
#include "platform/win/library.h"
#include "platform/win/resources.h"
#include "platform/win/window_styles.h"

namespace {

using namespace jov::win;
using namespace jov::xtras;

std::uint32_t Little(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

std::uint32_t Big(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 |
           b[at + 3];
}

struct DecodedImage {
    int width = 0, height = 0, bitsPerPixel = 0;
    // Whether each square cell of the strip, left to right, has a pixel that is not background.
    std::vector<bool> cellDrawn;
};

// A PNG: the header chunk, then the image data inflated and checked cell by cell for opaque
// pixels (8-bit RGBA rows, each with a filter byte of 0).
DecodedImage DecodePng(std::span<const std::uint8_t> file, int cell) {
    DecodedImage image;
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), file.begin()));
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
    image.width = int(Big(file, 16));
    image.height = int(Big(file, 20));
    const int depth = file[24], colourType = file[25];
    EXPECT_EQ(colourType, 6) << "RGBA";
    image.bitsPerPixel = depth * 4;
    std::vector<std::uint8_t> compressed;
    for (std::size_t at = 8; at + 8 <= file.size();) {
        const std::uint32_t length = Big(file, at);
        const std::string kind(file.begin() + at + 4, file.begin() + at + 8);
        if (kind == "IDAT")
            compressed.insert(compressed.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
        at += 12 + length;
    }
    const std::size_t stride = 1 + std::size_t(image.width) * 4;
    std::vector<std::uint8_t> raw(stride * image.height);
    uLongf rawSize = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &rawSize, compressed.data(), compressed.size()), Z_OK);
    EXPECT_EQ(rawSize, raw.size());
    image.cellDrawn.assign(image.width / cell, false);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (raw[y * stride + 1 + x * 4 + 3] != 0) image.cellDrawn[x / cell] = true;
    return image;
}

// A BMP with a palette: its header, and per cell whether a pixel differs from the bottom-left
// pixel's colour (the background).
DecodedImage DecodeBmp(std::span<const std::uint8_t> file, int cell) {
    DecodedImage image;
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Little(file, 2, 4), file.size());
    const std::uint32_t pixelsAt = Little(file, 10, 4);
    image.width = int(Little(file, 18, 4));
    image.height = int(Little(file, 22, 4));
    image.bitsPerPixel = int(Little(file, 28, 2));
    EXPECT_EQ(Little(file, 30, 4), 0u) << "uncompressed";
    EXPECT_EQ(image.bitsPerPixel, 4);
    const std::size_t stride = ((image.width * 4 + 31) / 32) * 4;
    EXPECT_EQ(pixelsAt + stride * image.height, file.size());
    auto pixel = [&](int x, int row) {
        const std::uint8_t b = file[pixelsAt + row * stride + x / 2];
        return x % 2 ? b & 0x0f : b >> 4;
    };
    const int background = pixel(0, 0);
    image.cellDrawn.assign(image.width / cell, false);
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x)
            if (pixel(x, row) != background) image.cellDrawn[x / cell] = true;
    return image;
}

class XtrasLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        library_ = LoadLibrary(CString(JOV_XTRAS_FILE).GetString());
        ASSERT_NE(library_, nullptr);
    }
    void TearDown() override {
        if (library_) FreeLibrary(library_);
    }
    HMODULE library_ = nullptr;
};

TEST_F(XtrasLibraryTest, TheFilterPageTemplateHoldsItsControls) {
    const DialogResource* dialog = FindDialogResource(kFilterListDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->width, 144);
    EXPECT_EQ(dialog->height, 105);
    EXPECT_EQ(dialog->style, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(dialog->fontFace, L"MS Sans Serif");
    EXPECT_EQ(dialog->fontPoints, 8);
    const DWORD edit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    const DialogControlResource expected[] = {
        {7296, L"EDIT", L"", edit, 4, 4, 136, 14},
        {7306, L"EDIT", L"", edit | ES_RIGHT, 4, 4, 136, 14},
        {7305, L"BUTTON", L"DATE", WS_VISIBLE | WS_TABSTOP, 4, 4, 136, 14},
        {7304, L"LISTBOX", L"",
         WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
             LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT,
         4, 22, 136, 61},
        {1, L"BUTTON", L"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 34, 87, 50, 14},
        {2, L"BUTTON", L"Cancel", WS_VISIBLE | WS_TABSTOP, 90, 87, 50, 14},
    };
    ASSERT_EQ(dialog->controls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const DialogControlResource& got = dialog->controls[i];
        const DialogControlResource& want = expected[i];
        SCOPED_TRACE(want.id);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.windowClass, want.windowClass);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.style, want.style);
        EXPECT_EQ((std::array{got.x, got.y, got.width, got.height}),
                  (std::array{want.x, want.y, want.width, want.height}));
    }
}

TEST_F(XtrasLibraryTest, TheHeaderMenuAndCommandStringsAreFound) {
    const MenuResource* menu = FindMenuResource(kHeaderMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->popupCaption, L"_POPUP_");
    std::unique_ptr<jov::ui::PopupMenu> popup = jov::ui::PopupMenu::LoadFromResource(kHeaderMenu);
    ASSERT_NE(popup, nullptr);
    const auto& items = popup->GetItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, 7300u);
    EXPECT_EQ(items[0].text, CString(L"&Sort A to Z"));
    EXPECT_EQ(items[1].id, 7301u);
    EXPECT_EQ(items[1].text, CString(L"S&ort Z to A"));
    EXPECT_TRUE(items[2].IsSeparator());
    EXPECT_EQ(items[3].id, 7303u);
    EXPECT_EQ(items[3].text, CString(L"&Clear Filter"));

    const struct {
        UINT id;
        const wchar_t* text;
    } strings[] = {{7300, L"Sort A to Z\nSort A to Z"},
                   {7301, L"Sort Z to A\nSort Z to A"},
                   {7302, L"Set custom filter\nSet Filter"}};
    for (const auto& s : strings) {
        const StringResource* found = FindStringResource(s.id);
        ASSERT_NE(found, nullptr) << s.id;
        EXPECT_EQ(found->text, s.text);
    }
    EXPECT_EQ(FindStringResource(7303), nullptr);
}

TEST_F(XtrasLibraryTest, TheImagesHaveTheirSizesDepthsAndAPictureInEveryCell) {
    const ToolbarResource* toolbar = FindToolbarResource(kCommandToolbar);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->version, 1);
    EXPECT_EQ(toolbar->buttonWidth, 16);
    EXPECT_EQ(toolbar->buttonHeight, 16);
    EXPECT_EQ(std::vector<UINT>(toolbar->commands.begin(), toolbar->commands.end()),
              (std::vector<UINT>{7300, 7301, 7303, 7302}));

    const struct {
        ImageFormat format;
        UINT id;
        int cell, width, height, bitsPerPixel;
    } images[] = {
        {ImageFormat::Bitmap, 7298, 16, 64, 16, 4},
        {ImageFormat::Png, 7299, 16, 64, 16, 32},
        {ImageFormat::Png, 7232, 12, 72, 12, 32},
    };
    for (const auto& want : images) {
        SCOPED_TRACE(want.id);
        const ImageResource* image = FindImageResource(want.format, want.id);
        ASSERT_NE(image, nullptr);
        const DecodedImage got = want.format == ImageFormat::Png ? DecodePng(image->bytes, want.cell)
                                                                 : DecodeBmp(image->bytes, want.cell);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        EXPECT_EQ(got.bitsPerPixel, want.bitsPerPixel);
        EXPECT_EQ(got.cellDrawn, std::vector<bool>(want.width / want.cell, true));
    }
    // A bitmap is never looked up as a PNG of the same number.
    EXPECT_EQ(FindImageResource(ImageFormat::Png, 7298), nullptr);
}

TEST_F(XtrasLibraryTest, ItsHandleFindsItsOwnTableAndItsFileCarriesTheProgramsVersion) {
    const ResourceModule* module = FindResourceModule(library_);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindMenuResource(kHeaderMenu, module), nullptr);
    EXPECT_EQ(FindResourceModule(nullptr), nullptr);

    auto version = jov::options::ReadFileVersion(JOV_XTRAS_FILE);
    ASSERT_TRUE(version);
    CString text;
    text.Format(L"%d.%d.%d", version->Major(), version->Minor(), version->Build());
    EXPECT_EQ(text, CString(kEngineVersionNumber));
    EXPECT_EQ(version->Revision(), 0);
}

TEST(XtrasLibraryAbsentTest, NothingIsFoundBeforeLoadingOrAfterUnloading) {
    auto nothingFound = [] {
        return !FindDialogResource(kFilterListDialog) && !FindMenuResource(kHeaderMenu) &&
               !FindStringResource(kSortAscending) && !FindToolbarResource(kCommandToolbar) &&
               !FindImageResource(ImageFormat::Png, kHeaderButtonsPng) &&
               !jov::ui::PopupMenu::LoadFromResource(kHeaderMenu);
    };
    EXPECT_TRUE(nothingFound());
    HMODULE library = LoadLibrary(CString(JOV_XTRAS_FILE).GetString());
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(nothingFound());
    FreeLibrary(library);
    EXPECT_TRUE(nothingFound());
    EXPECT_EQ(LoadLibrary(L"/nonexistent/libjovXtras.so"), nullptr);
}

}  // namespace
