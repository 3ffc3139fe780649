#pragma once
// CAAIILoadedData: one entry of an AAII set's company cache: the keys under which the tables
// hold a requested company, found once per symbol. "!!!" in a slot marks a value not found.

#include "platform/win/cstring.h"

inline constexpr const wchar_t* kAAIINotFound = L"!!!";

struct CAAIILoadedData {
    enum Slot { kCompanyId = 0, kSectorCode = 1, kIndustryCode = 2, kTicker = 3 };
    CString slots[4];
};

// The key text of a table's key field for a company: COMPANY_ID the company id, SECTOR the
// sector code, INDUSTRY the industry code, any other field (TICKER, Ticker) the ticker.
CString FormatAAIICompanyKey(const CAAIILoadedData& company, const CString& keyField);
// The slot that key field reads.
int AAIICompanyKeySlot(const CString& keyField);
