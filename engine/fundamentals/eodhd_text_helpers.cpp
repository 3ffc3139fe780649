#include "engine/fundamentals/eodhd_text_helpers.h"

namespace {

struct Entity {
    const wchar_t* from;
    const wchar_t* to;
};

// UTF-8 byte runs written as decimal entities, then the single bytes that remain of them.
const Entity kByteEntities[] = {
    {L"&#226;&#128;&#153;", L"'"}, {L"&#226;&#128;&#147;", L"-"},
    {L"&#226;&#128;&#148;", L"-"}, {L"&#226;&#130;&#172;", L"\u20AC"},
    {L"&#194;&#163;", L"\u00A3"},  {L"&#195;&#137;", L"\u00C9"},
    {L"&#195;&#165;", L"\u00E5"},  {L"&#195;&#166;", L"\u00E6"},
    {L"&#195;&#169;", L"\u00E9"},  {L"&#195;&#179;", L"\u00F3"},
    {L"&#195;&#182;", L"\u00F6"},  {L"&#195;&#184;", L"\u00F8"},
    {L"&#195;&#188;", L"\u00FC"},  {L"&#128;", L"\u20AC"},
    {L"&#137;", L"\u00C9"},        {L"&#153;", L"\u2122"},
    {L"&#195;", L"\u00C2"},        {L"&#226;", L"\u00E2"},
};

}  // namespace

void DecodeHtmlEntities(CString& text) {
    if (text.IsEmpty()) return;
    text.Replace(L"&amp;", L"&");
    text.Replace(L"&apos;", L"'");
    text.Replace(L"&reg;", L"\u00AE");
    if (text.Find(L"&#") >= 0)
        for (const Entity& entity : kByteEntities) text.Replace(entity.from, entity.to);
    // UTF-8 of the euro and trade mark signs read as Windows-1252 characters.
    text.Replace(L"\u00E2\u201A\u00AC", L"\u20AC");
    text.Replace(L"\u00E2\u201E\u00A2", L"\u2122");
}

CString AppendUSSuffix(const CString& text) { return text + L".US"; }

CString EODHDSymbolKey(const CString& code, const CString& exchange) {
    return code.IsEmpty() || exchange.IsEmpty() ? CString() : code + L"." + exchange;
}
