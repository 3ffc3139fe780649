#pragma once
// CFloatingDashboard: the symbol counts window that the frame's timer refreshes: once a second
// its active grid forgets its cached rows and repaints, so a count the historical thread
// changed shows at the next tick.

#include "engine/gui/providerviews/symbol_counts_window.h"
#include "engine/gui/window_roles.h"

class CFloatingDashboard : public CSymbolCountsWindow, public ITimedRefresh {
  public:
    using CSymbolCountsWindow::CSymbolCountsWindow;

    void RefreshEverySecond() override {
        if (CGridDashboard* grid = GetActiveGrid()) grid->DropCachedRows();
    }
};
