#pragma once
// Text helpers of the EODHD data: the HTML entities that EODHD and FMP leave in names and
// descriptions, the ".US" form of a bare code, and the symbol key of a code and its exchange.

#include "platform/win/cstring.h"

// Decodes in place the entities these providers are known to send; other entities stay.
void DecodeHtmlEntities(CString& text);

// The text followed by ".US", always (callers pass bare codes).
CString AppendUSSuffix(const CString& text);

// The key form of the EODHD symbol tables: the code, a point and the exchange; empty when either
// is empty.
CString EODHDSymbolKey(const CString& code, const CString& exchange);
