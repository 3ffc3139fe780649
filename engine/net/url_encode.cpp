#include "engine/net/url_encode.h"

#include "engine/net/oauth_signer.h"
#include "platform/win/text_convert.h"

CString UrlEncodeUtf8(const CString& text) {
    return CString(jov::net::oauth::PercentEncode(jov::Utf8FromWide(text.str())));
}

CString UrlEncodePathSegment(const CString& text) {
    // A client resolves "." and ".." in a path before it sends it (RFC 3986, 5.2.4); their
    // encoded form is an ordinary segment.
    if (text == L"." || text == L"..") {
        CString dots;
        for (int i = 0; i < text.GetLength(); ++i) dots += L"%2E";
        return dots;
    }
    return UrlEncodeUtf8(text);
}

CString UrlDecodeUtf8(const CString& text) {
    return CString(jov::WideFromUtf8(jov::net::oauth::PercentDecode(jov::Utf8FromWide(text.str()), false)));
}
