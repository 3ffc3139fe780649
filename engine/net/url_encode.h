#pragma once
// Percent-encoding of text for a URL or a form body: the text's UTF-8 bytes, every byte but
// letters, digits and "-._~" as %XX.

#include "platform/win/cstring.h"

CString UrlEncodeUtf8(const CString& text);
// The reverse: %XX sequences back to bytes, read as UTF-8 ("+" stays "+").
CString UrlDecodeUtf8(const CString& text);
