// The engine's resource library: found, its header menu is there; missing, the engine goes on
// without menus and its main status log names the missing file.

#include "engine/gui/resource_library.h"

#include <gtest/gtest.h>

#include "common/grid/grid_base.h"
#include "common/xtras/xtras_resource_ids.h"
#include "engine/core/status_logs.h"
#include "platform/ui/grid_images.h"
#include "platform/ui/popup_menu.h"
#include "platform/win/library.h"

namespace {

CString MainLogText() {
    CString text;
    GetStatusLog(kMainStatusLog)->GetText(text);
    return text;
}

TEST(ResourceLibraryTest, AMissingLibraryLeavesNoMenuAndAStatusLineNamingIt) {
    EXPECT_EQ(LoadResourceLibrary(L"/nonexistent/libjovXtras.so"), nullptr);
    EXPECT_EQ(jov::ui::PopupMenu::LoadFromResource(jov::xtras::kHeaderMenu), nullptr);
    EXPECT_NE(MainLogText().Find(L"/nonexistent/libjovXtras.so was not found"), -1)
        << MainLogText().GetString();
    // The grids fall back to drawn header buttons and menu items without images.
    EXPECT_EQ(jov::ui::GetGridHeaderButtons()->GetCount(), 0);
    int size = 0;
    EXPECT_TRUE(jov::ui::FindGridCommandImage(jov::xtras::kSortAscending, size).empty());
}

TEST(ResourceLibraryTest, ALoadedLibraryGivesTheGridsTheirHeaderButtonsAndCommandImages) {
    HMODULE library = LoadResourceLibrary(CString(JOV_XTRAS_FILE).GetString());
    ASSERT_NE(library, nullptr);
    const std::shared_ptr<const jov::ui::ImageStrip> buttons = jov::ui::GetGridHeaderButtons();
    ASSERT_EQ(buttons->GetCount(), 6);
    EXPECT_EQ(buttons->GetCellSize(), 12);
    // Each state has its own picture, the filtered one among them.
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            EXPECT_NE(buttons->GetCellPixels(a), buttons->GetCellPixels(b)) << a << " " << b;
    const struct {
        UINT command;
        bool hasImage;
    } cases[] = {{jov::xtras::kSortAscending, true},
                 {jov::xtras::kSortDescending, true},
                 {jov::xtras::kClearFilter, true},
                 {jov::xtras::kSetCustomFilter, true},
                 {0, false},
                 {jov::xtras::kFilterOk, false}};
    std::vector<std::vector<std::uint8_t>> seen;
    for (const auto& c : cases) {
        int size = 0;
        const std::vector<std::uint8_t> pixels = jov::ui::FindGridCommandImage(c.command, size);
        EXPECT_EQ(size, 16);
        EXPECT_EQ(pixels.size(), c.hasImage ? 16u * 16u * 4u : 0u) << c.command;
        if (c.hasImage) {
            EXPECT_EQ(std::find(seen.begin(), seen.end(), pixels), seen.end()) << c.command;
            seen.push_back(pixels);
        }
    }
    FreeLibrary(library);
    SetGridHeaderMenuLoader(nullptr);
}

TEST(ResourceLibraryTest, ALoadedLibraryServesTheHeaderMenuQuietly) {
    const CString file(JOV_XTRAS_FILE);
    HMODULE library = LoadResourceLibrary(file.GetString());
    ASSERT_NE(library, nullptr);
    auto menu = jov::ui::PopupMenu::LoadFromResource(jov::xtras::kHeaderMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->HasCommand(jov::xtras::kClearFilter));
    EXPECT_EQ(MainLogText().Find(file + L" was not found"), -1);
    // The grids' column-header menu is the library's.
    const std::optional<GridMenu> header = LoadGridHeaderMenu();
    ASSERT_TRUE(header.has_value());
    std::vector<UINT> ids;
    for (const GridMenuItem& item : *header) ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<UINT>{jov::xtras::kSortAscending, jov::xtras::kSortDescending, 0,
                                      jov::xtras::kClearFilter}));
    EXPECT_EQ(header->front().text, CString(L"&Sort A to Z"));
    FreeLibrary(library);
    // Once the library is gone, so is the menu.
    EXPECT_FALSE(LoadGridHeaderMenu().has_value());
    SetGridHeaderMenuLoader(nullptr);
}

TEST(ResourceLibraryTest, CommandImagesComeFromTheBitmapOnlyOnDisplaysOfFewColours) {
    using jov::win::ImageFormat;
    HMODULE library = LoadResourceLibrary(CString(JOV_XTRAS_FILE).GetString());
    ASSERT_NE(library, nullptr);
    const struct {
        int bitsPerPixel;
        ImageFormat format;
        UINT id;
    } cases[] = {{4, ImageFormat::Bitmap, 7298},
                 {8, ImageFormat::Bitmap, 7298},
                 {16, ImageFormat::Png, 7299},
                 {32, ImageFormat::Png, 7299}};
    for (const auto& c : cases) {
        const CommandImages images = FindCommandImages(library, c.bitsPerPixel);
        ASSERT_NE(images.toolbar, nullptr);
        ASSERT_NE(images.image, nullptr) << c.bitsPerPixel;
        EXPECT_EQ(images.toolbar->id, 7298u);
        EXPECT_EQ(images.image->format, c.format) << c.bitsPerPixel;
        EXPECT_EQ(images.image->id, c.id) << c.bitsPerPixel;
    }
    FreeLibrary(library);
    const CommandImages none = FindCommandImages(nullptr, 32);
    EXPECT_EQ(none.toolbar, nullptr);
    EXPECT_EQ(none.image, nullptr);
}

}  // namespace
