#include "engine/net/data_request_kind.h"

#include <cwctype>

CString CDataRequestKind::FileName(const CString& symbol) const {
    if (symbol.IsEmpty()) return m_strFilePattern;
    CString safe = symbol;
    safe.Replace(L'/', L'~');
    // The pattern is data, not a format: only its "%s" is filled.
    CString name = m_strFilePattern;
    int at = name.Find(L"%s");
    if (at >= 0) name = name.Left(at) + safe + name.Mid(at + 2);
    return name;
}

CString CDataRequestKind::ExchangeFolder(const CString& symbol) const {
    if (m_nSourceId != kSourceEodhd || symbol.IsEmpty()) return {};
    int dot = symbol.ReverseFind(L'.');
    if (dot < 1) return {};
    // The suffix names a folder: only an exchange code (letters and digits) does.
    const CString suffix = symbol.Mid(dot + 1);
    for (int i = 0; i < suffix.GetLength(); ++i)
        if (!std::iswalnum(suffix[i])) return {};
    return suffix;
}
