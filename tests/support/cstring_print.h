#pragma once
// Lets GoogleTest print CString values as their UTF-8 text in failure messages.

#include <ostream>

#include "platform/win/cstring.h"

inline void PrintTo(const CString& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }
