#pragma once
// The one MetaStock index of the process, held by the options object: the first PremiumData
// source to start builds it from the MetaStock folder setting, later ones reuse it.

#include <memory>

#include "platform/win/cstring.h"

class CMetaStockReader;

// The folder setting, or "trading data" in the user's data folder when it is empty.
CString MetaStockFolder();
// The index, built on the first call; null without an options object.
std::shared_ptr<CMetaStockReader> SetUpMetaStockReader();
// The index when one was built, else null.
std::shared_ptr<CMetaStockReader> CurrentMetaStockReader();
