#pragma once
// A window's place and size kept under a registry key of HKEY_CURRENT_USER, as the windows of
// the original program keep theirs. For the views of this folder only (it takes a toolkit window).

#include "platform/win/cstring.h"

class wxWindow;

namespace jov::ui {

void SaveWindowPlacement(wxWindow* window, const CString& key);
// False, with nothing changed, when the key holds no usable place.
bool RestoreWindowPlacement(wxWindow* window, const CString& key);

}  // namespace jov::ui
