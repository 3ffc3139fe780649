#pragma once
// CFloatingFxData: the symbol counts window under its own caption. No timer refreshes it: its
// grid shows new counts only when it builds its rows again.

#include "engine/gui/providerviews/symbol_counts_window.h"

class CFloatingFxData : public CSymbolCountsWindow {
  public:
    using CSymbolCountsWindow::CSymbolCountsWindow;
};
