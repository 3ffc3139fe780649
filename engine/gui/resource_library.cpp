#include "engine/gui/resource_library.h"

#include "common/grid/grid_base.h"
#include "common/xtras/xtras_resource_ids.h"
#include "engine/core/status_logs.h"
#include "platform/ui/grid_images.h"
#include "platform/ui/popup_menu.h"
#include "platform/win/library.h"

namespace {

// The header menu's items as the library's menu resource holds them.
std::optional<GridMenu> HeaderMenuFromLibrary() {
    const std::unique_ptr<jov::ui::PopupMenu> menu =
        jov::ui::PopupMenu::LoadFromResource(jov::xtras::kHeaderMenu);
    if (!menu) return std::nullopt;
    GridMenu items;
    for (const jov::ui::PopupMenu::Item& item : menu->GetItems()) items.push_back({item.id, item.text, true});
    return items;
}

// The header buttons and the command images the grids draw, from the library's image files.
void InstallGridImages(HMODULE library) {
    using namespace jov::win;
    const ResourceModule* module = FindResourceModule(library);
    if (const ImageResource* buttons =
            FindImageResource(ImageFormat::Png, jov::xtras::kHeaderButtonsPng, module))
        jov::ui::SetGridHeaderButtons(
            jov::ui::ImageStrip::Decode(buttons->bytes, jov::xtras::kHeaderButtonSize));
    // The X servers the engine runs on are true-colour: the full-colour images are the ones.
    constexpr int kScreenBitsPerPixel = 24;
    const CommandImages images = FindCommandImages(library, kScreenBitsPerPixel);
    if (!images.toolbar || !images.image) return;
    jov::ui::SetGridCommandImages(
        jov::ui::ImageStrip::Decode(images.image->bytes, images.toolbar->buttonWidth),
        {images.toolbar->commands.begin(), images.toolbar->commands.end()});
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
    InstallGridImages(library);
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
