#pragma once
// Text helpers shared across the engine: URL encoding of query values.

#include "platform/win/cstring.h"

// Escapes blank & ( ) + , - : = | ~ as %XX; every other character, '%' '/' '?' '#' and
// non-ASCII included, passes unchanged.
CString UrlEncodeText(const CString& text);
