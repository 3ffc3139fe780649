#pragma once
// Text helpers shared across the engine: URL encoding of query values and the normal form of
// Interactive Brokers contract parts.

#include <span>

#include "platform/win/cstring.h"

// Escapes blank & ( ) + , - : = | ~ as %XX; every other character, '%' '/' '?' '#' and
// non-ASCII included, passes unchanged.
CString UrlEncodeText(const CString& text);

// Trims and upper-cases the first five parts of a split contract text (symbol, the whole text,
// currency, exchange, security type); later parts are left as they are.
void NormalizeContractParts(std::span<CString> parts);
