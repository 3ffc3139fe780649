#pragma once
// The resource chain, in place of the resources compiled into Windows modules: a resource
// library registers its table of dialogs, menus, strings, toolbars and images when it is loaded
// and takes it back when it is unloaded. Lookups by number walk the chain, newest library
// first, as the MFC resource chain does; a lookup in one library (its handle made the current
// resource handle) reads that library's table only. A library's tables are constant data of
// the library itself: a pointer found stays valid while the library stays loaded.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/win/export.h"
#include "platform/win/win_types.h"

namespace jov::win {

// A control of a dialog template; position and size in dialog units.
struct DialogControlResource {
    UINT id;
    std::wstring_view windowClass;  // "EDIT", "BUTTON", "LISTBOX", ...
    std::wstring_view text;
    DWORD style;
    int x, y, width, height;
};

struct DialogResource {
    UINT id;
    DWORD style;
    int width, height;  // dialog units
    std::wstring_view fontFace;
    int fontPoints;
    std::span<const DialogControlResource> controls;
    std::wstring_view caption{};  // a dialog of its own has one; a page of another has none
};

// A menu item; id 0 is a separator.
struct MenuItemResource {
    UINT id;
    std::wstring_view text;
};

// A menu of one popup, as the context menus are: the popup's caption and its items.
struct MenuResource {
    UINT id;
    std::wstring_view popupCaption;
    std::span<const MenuItemResource> items;
};

struct StringResource {
    UINT id;
    std::wstring_view text;
};

// A toolbar: the size of a button image and the command of each button, left to right, in the
// order of the images of its bitmap.
struct ToolbarResource {
    UINT id;
    int version;
    int buttonWidth, buttonHeight;
    std::span<const UINT> commands;
};

// An icon keeps its picture as a PNG file, as a bitmap's is a BMP file.
enum class ImageFormat { Bitmap, Png, Icon };

// An image as its file holds it: a BMP file for a bitmap, a PNG file for a PNG or an icon.
struct ImageResource {
    ImageFormat format;
    UINT id;
    std::span<const std::uint8_t> bytes;
};

// A resource of a type that the library names itself ("XML", ...): its bytes as they stand.
struct DataResource {
    std::wstring_view type;
    UINT id;
    std::string_view bytes;
};

struct ResourceModule {
    std::wstring_view name;
    std::span<const DialogResource> dialogs;
    std::span<const MenuResource> menus;
    std::span<const StringResource> strings;
    std::span<const ToolbarResource> toolbars;
    std::span<const ImageResource> images;
    std::span<const DataResource> data{};
};

// A library adds its table as it is loaded and removes it before it is unloaded.
JOV_WIN_API void AddResourceModule(const ResourceModule& module);
JOV_WIN_API void RemoveResourceModule(const ResourceModule& module);

// The table of a loaded library by its handle (LoadLibrary's), or null when it has none.
JOV_WIN_API const ResourceModule* FindResourceModule(HMODULE library);

// Lookups along the chain, or in the one table given; null when no table holds the number.
JOV_WIN_API const DialogResource* FindDialogResource(UINT id, const ResourceModule* in = nullptr);
JOV_WIN_API const MenuResource* FindMenuResource(UINT id, const ResourceModule* in = nullptr);
JOV_WIN_API const StringResource* FindStringResource(UINT id, const ResourceModule* in = nullptr);
JOV_WIN_API const ToolbarResource* FindToolbarResource(UINT id, const ResourceModule* in = nullptr);
JOV_WIN_API const ImageResource* FindImageResource(ImageFormat format, UINT id,
                                                   const ResourceModule* in = nullptr);
// The type compares without regard to case, as resource type names do.
JOV_WIN_API const DataResource* FindDataResource(std::wstring_view type, UINT id,
                                                 const ResourceModule* in = nullptr);

// An icon loaded from an icon resource: a handle that stays valid while its library is loaded
// (icons of resources are shared, never destroyed), small enough for the 32-bit handles of OLE
// pictures. Null when no table holds the icon.
JOV_WIN_API HICON LoadIconResource(UINT id, const ResourceModule* in = nullptr);
// The icon's image, null for a handle that LoadIconResource did not give.
JOV_WIN_API const ImageResource* GetIconImage(HICON icon);

}  // namespace jov::win
