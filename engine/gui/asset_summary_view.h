#pragma once
// CAssetSummaryView: the text of the Norgate window that shows the Norgate bridge's summary of
// one asset, read-only and wrapped at its width. It knows the Norgate database kind it belongs
// to (set by the window that makes it). The texts come from an outside library and are shown
// as plain text.

#include <cstdint>

#include "platform/ui/log_text_view.h"
#include "platform/win/cstring.h"

class CAssetSummaryView {
  public:
    CAssetSummaryView();

    // Asks the bridge for the asset's summary and shows it as the second text, an empty line,
    // then the first text. Nothing changes while the Norgate table of the view's kind is
    // missing; without the bridge both texts stay empty.
    void ShowNorgateAssetSummary(std::int32_t assetId);

    const CString& GetText() const { return m_view.GetText(); }
    jov::ui::LogTextView& GetView() { return m_view; }
    std::int32_t m_nDatabaseKind = -1;

  private:
    jov::ui::LogTextView m_view;
};
