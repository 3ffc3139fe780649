#include "engine/gui/resource_library.h"

#include "common/grid/grid_base.h"
#include "common/xtras/xtras_resource_ids.h"
#include "engine/core/status_logs.h"
#include "platform/ui/popup_menu.h"
#include "platform/win/library.h"

namespace {

// The header menu's items as the library's menu resource holds them.
std::optional<GridMenu> HeaderMenuFromLibrary() {
    const std::unique_ptr<jov::ui::PopupMenu> menu = jov::ui::PopupMenu::LoadFromResource(jov::xtras::kHeaderMenu);
    if (!menu) return std::nullopt;
    GridMenu items;
    for (const jov::ui::PopupMenu::Item& item : menu->GetItems()) items.push_back({item.id, item.text, true});
    return items;
}

}  // namespace

HMODULE LoadResourceLibrary(LPCWSTR name) {
    HMODULE library = LoadLibrary(name);
    if (!library) {
        // The one status line of a missing library; the grids then stay without a header menu.
        AddStatusLine(kMainStatusLog,
                      CString(name) + L" was not found: the grids show no sort and filter menus or images.");
        return nullptr;
    }
    SetGridHeaderMenuLoader(HeaderMenuFromLibrary);
    return library;
}

CommandImages FindCommandImages(HMODULE library, int screenBitsPerPixel) {
    using namespace jov::win;
    const ResourceModule* module = FindResourceModule(library);
    if (!module) return {};
    const bool fewColours = screenBitsPerPixel <= 8;
    return {FindToolbarResource(jov::xtras::kCommandToolbar, module),
            fewColours ? FindImageResource(ImageFormat::Bitmap, jov::xtras::kCommandToolbar, module)
                       : FindImageResource(ImageFormat::Png, jov::xtras::kCommandImagesPng, module)};
}
