#pragma once
// Percent-encoding of text for a URL or a form body: the text's UTF-8 bytes, every byte but
// letters, digits and "-._~" as %XX.

#include "platform/win/cstring.h"

CString UrlEncodeUtf8(const CString& text);
// A text that goes into a URL path as one segment of it (a symbol, an account, an exchange):
// encoded as UrlEncodeUtf8 does ("/" and "?" included), and a text that would be the dot
// segment "." or ".." has its dots encoded as well, so that no text can make the request reach
// another endpoint. Every request builder puts its symbols into paths through this one helper.
CString UrlEncodePathSegment(const CString& text);
// The reverse: %XX sequences back to bytes, read as UTF-8 ("+" stays "+").
CString UrlDecodeUtf8(const CString& text);
