#pragma once
// Percent-encoding of text for a URL or a form body: the text's UTF-8 bytes, every byte but
// letters, digits and "-._~" as %XX.

#include "platform/win/cstring.h"

CString UrlEncodeUtf8(const CString& text);
