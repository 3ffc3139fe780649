#pragma once
// Text helpers of the EODHD data: the HTML entities that EODHD and FMP leave in names and
// descriptions, and the ".US" form of a bare code.

#include "platform/win/cstring.h"

// Decodes in place the entities these providers are known to send; other entities stay.
void DecodeHtmlEntities(CString& text);

// The text followed by ".US", always (callers pass bare codes).
CString AppendUSSuffix(const CString& text);
