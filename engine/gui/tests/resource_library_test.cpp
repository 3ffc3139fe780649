// The engine's resource library: found, its header menu is there; missing, the engine goes on
// without menus and its main status log names the missing file.

#include "engine/gui/resource_library.h"

#include <gtest/gtest.h>

#include "common/xtras/xtras_resource_ids.h"
#include "engine/core/status_logs.h"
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
    EXPECT_NE(MainLogText().Find(L"/nonexistent/libjovXtras.so was not found"), -1) << MainLogText().GetString();
}

TEST(ResourceLibraryTest, ALoadedLibraryServesTheHeaderMenuQuietly) {
    const CString file(JOV_XTRAS_FILE);
    HMODULE library = LoadResourceLibrary(file.GetString());
    ASSERT_NE(library, nullptr);
    auto menu = jov::ui::PopupMenu::LoadFromResource(jov::xtras::kHeaderMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->HasCommand(jov::xtras::kClearFilter));
    EXPECT_EQ(MainLogText().Find(file + L" was not found"), -1);
    FreeLibrary(library);
}

}  // namespace
