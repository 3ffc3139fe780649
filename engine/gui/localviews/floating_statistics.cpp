#include "engine/gui/localviews/floating_statistics.h"

#include <memory>
#include <utility>

#include "common/catalogue/fx.h"
#include "engine/gui/window_resources.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CFloatingStatistics, CjovBCGPDockingControlBar)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_MESSAGE(WM_USER + 19, OnQuoteNotice)
ON_COMMAND(kChooseSymbolCommand, OnChooseSymbol)
END_MESSAGE_MAP()

namespace {

// Value types of the items: a whole number through the window's cell format, or a text.
constexpr int kNumberFormat = 100;

std::unique_ptr<CjovBCGPProp> MakeItem(const StatisticsItem& item) {
    const bool text = item.shows == StatisticsItem::Shows::Text;
    // The item takes its name and read-only state from a field entry of its own.
    const CFx entry(-1, 0, L"", item.label, item.label, L"", text ? CjovBCGPProp::kText : kNumberFormat,
                    text ? 0 : 1, kNumberFormat, 0);
    auto prop = std::make_unique<CjovBCGPProp>(
        entry, text ? jov::ui::PropValue(CString()) : jov::ui::PropValue(0.0), static_cast<std::intptr_t>(0));
    prop->AllowEdit(false);
    return prop;
}

}  // namespace

CFloatingStatistics::CFloatingStatistics(BlockReader reader) : m_readBlock(std::move(reader)) {}

CFloatingStatistics::~CFloatingStatistics() {
    // The list's face lives in the body: it goes before the frame.
    m_listView.Destroy();
    if (m_hWnd) DestroyWindow();
}

LRESULT CFloatingStatistics::OnCreate(WPARAM, LPARAM) {
    EnsureWindowResources();
    CreateToolBar(kToolBarId);
    // Two drop-down lists in place of the buttons; nothing is ever put into them.
    for (const UINT command : {kChooseSymbolCommand, kChooseSourceCommand})
        m_wndToolBar.ReplaceButton(command,
                                   std::make_unique<CBCGPToolbarComboBoxButton>(command, kListWidth));
    BuildPropertyList();
    return 0;
}

void CFloatingStatistics::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    if (!m_listView.IsCreated()) m_listView.Create(GetBody(), m_listLook.header);
}

void CFloatingStatistics::BuildPropertyList() {
    m_wndPropList.RemoveAll();
    m_items.fill(nullptr);
    m_listLook = ListLook{true, L"Property", L"Value", true};

    std::array<std::unique_ptr<jov::ui::CBCGPProp>, kStatisticsGroupCount> groups;
    for (std::size_t g = 0; g < groups.size(); ++g)
        groups[g] = std::make_unique<jov::ui::CBCGPProp>(CString(kStatisticsGroupNames[g]));
    for (std::size_t i = 0; i < kStatisticsItems.size(); ++i) {
        std::unique_ptr<CjovBCGPProp> item = MakeItem(kStatisticsItems[i]);
        m_items[i] = item.get();
        groups[static_cast<std::size_t>(kStatisticsItems[i].group)]->AddSubItem(std::move(item));
    }
    for (auto& group : groups) m_wndPropList.AddProperty(std::move(group));

    m_cellFormat.m_nFormat = kNumberFormat;
    m_cellFormat.m_nDecimals = 0;
    for (CjovBCGPProp* item : m_items) item->SetCellFormat(&m_cellFormat);
    for (std::size_t i = 0; i < kStatisticsItems.size(); ++i)
        if (kStatisticsItems[i].shows == StatisticsItem::Shows::Text)
            m_items[i]->SetValue(CString(L"DISABLED"));
    // The view keeps the texts shown from here on, with its face or without.
    m_listView.Attach(m_wndPropList);
}

void CFloatingStatistics::UpdateValues() {
    if (!m_items[0] || !m_readBlock) return;
    const CFrameDisplayBlock block = m_readBlock();
    bool changed = false;
    for (std::size_t i = 0; i < kStatisticsItems.size(); ++i) {
        const StatisticsItem& item = kStatisticsItems[i];
        if (item.shows == StatisticsItem::Shows::Text) continue;
        changed = m_items[i]->SetDoubleValue(StatisticsItemValue(item, block)) || changed;
    }
    // Unchanged values leave every text as shown: the view need not read them again. Otherwise
    // it repaints the items whose text changed, and counts them.
    if (changed) m_listView.RefreshValues();
}
