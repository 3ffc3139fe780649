#pragma once
// CFloatingPlacement: where a floating window stood, kept in the profile value
// "FloatingDetails" of its state name as seven decimal integers: left, top, right, bottom,
// pinned, visible and a reserved 0.

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

struct CFloatingPlacement {
    static constexpr const wchar_t* kValueName = L"FloatingDetails";

    RECT rect{};
    int pinned = 1;
    int visible = 1;
    int reserved = 0;

    // The stored text over the caller's default: a text without seven integers gives the fixed
    // rectangle 100,100,200,200, pinned; an empty text keeps the default.
    static CFloatingPlacement FromText(const CString& text, const RECT& fallback);
    CString ToText() const;
};
