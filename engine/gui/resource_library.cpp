#include "engine/gui/resource_library.h"

#include "common/xtras/xtras_resource_ids.h"
#include "engine/core/status_logs.h"
#include "platform/win/library.h"

HMODULE LoadResourceLibrary(LPCWSTR name) {
    HMODULE library = LoadLibrary(name);
    if (!library)
        AddStatusLine(kMainStatusLog,
                      CString(name) + L" was not found: the grids show no sort and filter menus or images.");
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
