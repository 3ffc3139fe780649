#include "engine/net/url_encode.h"

#include "engine/net/oauth_signer.h"
#include "platform/win/text_convert.h"

CString UrlEncodeUtf8(const CString& text) {
    return CString(jov::net::oauth::PercentEncode(jov::Utf8FromWide(text.str())));
}

CString UrlDecodeUtf8(const CString& text) {
    return CString(jov::WideFromUtf8(jov::net::oauth::PercentDecode(jov::Utf8FromWide(text.str()), false)));
}
