#pragma once
// The resource library of the grids' sort and filter menus, filter page and images. The engine
// runs without it: its grids then show no header menus or images, and the main status log says
// which file was missing.

#include "platform/win/win_types.h"

// The library's handle, or null (with a status line naming the file) when it cannot be loaded.
HMODULE LoadResourceLibrary(LPCWSTR name);
