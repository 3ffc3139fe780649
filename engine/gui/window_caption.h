#pragma once
// A window's caption from its parts: the window's name, then what it shows (a symbol, a view,
// a log), joined by " - ". A part that is empty (no symbol chosen yet) is left out with its dash,
// so a window without a symbol reads "Tradier - Option Dates", not "Tradier -  - Option Dates".

#include <initializer_list>

#include "platform/win/cstring.h"

CString JoinCaption(std::initializer_list<CString> parts);
