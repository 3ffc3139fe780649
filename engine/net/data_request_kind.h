#pragma once
// CDataRequestKind: one data kind of the provider request catalogues (EODHD kinds of source
// 1031, FMP kinds of source 1037): which source, how its cache files are named and in which
// sub-folder they lie.

#include <cstdint>

#include "platform/win/cstring.h"

class CDataRequestKind {
  public:
    static constexpr std::int32_t kSourceEodhd = 1031;
    static constexpr std::int32_t kSourceFmp = 1037;

    CDataRequestKind() = default;
    CDataRequestKind(std::int32_t sourceId, CString filePattern, CString name, CString key = {},
                     std::int32_t flag = 0)
        : m_nSourceId(sourceId),
          m_strFilePattern(std::move(filePattern)),
          m_strName(std::move(name)),
          m_strKey(std::move(key)),
          m_nFlag(flag) {}

    // The cache file's name: the pattern when the symbol is empty, else the pattern with its
    // "%s" replaced by the symbol, every "/" of the symbol written as "~".
    CString FileName(const CString& symbol) const;
    // For EODHD kinds: the part of the symbol after its last "." when the symbol holds a "."
    // after its first character (".US" gives "US") and that part is letters and digits only;
    // empty otherwise.
    CString ExchangeFolder(const CString& symbol) const;

    std::int32_t m_nSourceId = 0;
    CString m_strFilePattern;
    CString m_strName;  // also the kind's cache sub-folder
    CString m_strKey;
    std::int32_t m_nFlag = 0;
};
