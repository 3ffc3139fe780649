#pragma once
// CAssetSummaryView: the view of the Norgate window that shows the Norgate bridge's summary of
// one asset. It knows the Norgate database kind it belongs to (set by the window that makes it).

#include <cstdint>

#include "platform/win/cstring.h"

// The record the bridge fills: the asset id, then two texts.
struct CNorgateSummaryText {
    std::int32_t assetId = 0;
    CString first;
    CString second;
};

class CAssetSummaryView {
  public:
    // Asks the bridge for the asset's summary and shows it as the second text, two line feeds,
    // then the first text. Nothing changes when the Norgate table of the view's kind is missing;
    // without the bridge (or its export) both texts stay empty.
    void ShowNorgateAssetSummary(std::int32_t assetId);

    const CString& GetText() const { return m_strText; }
    int m_nDatabaseKind = 0;

  private:
    CString m_strText;
};
