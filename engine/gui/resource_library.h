#pragma once
// The resource library of the grids' sort and filter menus, filter page and images. The engine
// runs without it: its grids then show no header menus or images, and the main status log says
// which file was missing.

#include "platform/win/resources.h"
#include "platform/win/win_types.h"

// The library's handle, or null (with a status line naming the file) when it cannot be loaded.
// A loaded library also gives the grids their column-header menu.
HMODULE LoadResourceLibrary(LPCWSTR name);

// The images of the sort and filter commands, read from the library itself: its toolbar (which
// command each image belongs to) and the 16-colour bitmap on a display of 8 bits per pixel or
// fewer, the full-colour PNG on others. Both null without the library.
struct CommandImages {
    const jov::win::ToolbarResource* toolbar = nullptr;
    const jov::win::ImageResource* image = nullptr;
};
CommandImages FindCommandImages(HMODULE library, int screenBitsPerPixel);
