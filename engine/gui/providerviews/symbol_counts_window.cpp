#include "engine/gui/providerviews/symbol_counts_window.h"

#include <utility>

#include "engine/settings/global_options.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CSymbolCountsWindow, CTabOnlyWindow)
ON_MESSAGE(WM_CREATE, OnCreate)
END_MESSAGE_MAP()

namespace {

std::vector<CDashBoardSourceInfo> ReadOptionsDashboard() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetDashboardSources() : std::vector<CDashBoardSourceInfo>();
}

}  // namespace

CSymbolCountsWindow::CSymbolCountsWindow(CGridDashboard::SourceReader reader)
    : m_reader(reader ? std::move(reader) : CGridDashboard::SourceReader(ReadOptionsDashboard)) {}

CSymbolCountsWindow::~CSymbolCountsWindow() {
    if (m_hWnd) DestroyWindow();
}

LRESULT CSymbolCountsWindow::OnCreate(WPARAM, LPARAM) {
    CreateBoardToolBar();
    auto grid = std::make_unique<CGridDashboard>(m_reader);
    InitDashboardGrid(*grid);
    m_grids.push_back(std::move(grid));
    AddGridTab(L"Dashboard", *m_grids.back());
    return 0;
}

CGridDashboard* CSymbolCountsWindow::GetActiveGrid() const {
    // Every tab of this window holds one of its dashboard grids.
    return static_cast<CGridDashboard*>(GetActiveTabGrid());
}
