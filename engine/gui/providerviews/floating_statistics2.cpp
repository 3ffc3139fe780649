#include "engine/gui/providerviews/floating_statistics2.h"

#include "engine/settings/global_options.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CFloatingStatistics2, CTabOnlyWindow)
ON_MESSAGE(WM_CREATE, OnCreate)
END_MESSAGE_MAP()

CFloatingStatistics2::~CFloatingStatistics2() {
    if (m_hWnd) DestroyWindow();
}

LRESULT CFloatingStatistics2::OnCreate(WPARAM, LPARAM) {
    CreateBoardToolBar();
    CGlobalOptions* options = GetGlobalOptions();
    if (options && options->GetRealtimeSourceList().HasSource(L"YAHOO")) {
        auto grid = std::make_unique<CGridStatistics2>(options->GetWorkerStatus());
        grid->InitGrid();
        m_grids.push_back(std::move(grid));
        AddGridTab(L"Yahoo", *m_grids.back());
    }
    return 0;
}
