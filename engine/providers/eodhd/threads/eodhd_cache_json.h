#pragma once
// Reading back the EODHD cache files that the request class wrote: the EODHD data folder, the
// symbol's exchange folder, the data kind's folder, the file; a header line, then the answer.

#include "engine/core/json_document.h"
#include "engine/net/data_request_kind.h"
#include "platform/win/cstring.h"

// The exchange folder of a symbol for an EODHD kind: the text after the symbol's last '.', when
// that '.' is not its first character; empty otherwise (or for another source's kind).
CString GetExchangeSuffix(const CDataRequestKind& kind, const CString& symbol);

// Parses the cache file of the kind and key (the symbol gives the exchange folder) into the
// document. False when the file is missing, cannot be read, is empty or does not parse, and for
// a key or exchange folder that would leave the data folder.
bool LoadEODHDCacheJson(const CString& fileKey, const CString& symbol, const CDataRequestKind& kind,
                        CJsonDocument& document);
