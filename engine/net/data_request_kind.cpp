#include "engine/net/data_request_kind.h"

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
    return symbol.Mid(dot + 1);
}
