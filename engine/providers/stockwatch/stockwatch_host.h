#pragma once
// Where Stockwatch is reached: the address setting with its scheme, and the host part that
// the requests' "Host" line names.

#include "platform/win/cstring.h"

// The Stockwatch address setting ("https://www.stockwatch.com" unless changed).
CString StockwatchAddress();
// The host (and port) of an address: "https://host:8443/x" gives "host:8443".
CString HostOfAddress(const CString& address);
