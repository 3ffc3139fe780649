#include "engine/gui/localviews/floating_day_view.h"

#include <memory>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/fx.h"
#include "engine/gui/global_doc_access.h"
#include "engine/gui/localviews/day_view_items.h"
#include "engine/gui/localviews/quote_notice_check.h"
#include "engine/gui/localviews/quote_prop_fill.h"
#include "engine/gui/window_resources.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CFloatingDayView, CjovBCGPDockingControlBar)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_MESSAGE(WM_USER + 19, OnQuoteNotice)
ON_COMMAND(kChooseSymbolCommand, OnSymbolSelected)
ON_CONTROL(CBN_SELENDOK, kChooseSymbolCommand, OnSymbolSelected)
ON_CONTROL(CBN_DROPDOWN, kChooseSymbolCommand, OnSymbolDropDown)
ON_COMMAND(kChooseSourceCommand, OnSourceSelected)
ON_CONTROL(CBN_SELENDOK, kChooseSourceCommand, OnSourceSelected)
ON_CONTROL(CBN_DROPDOWN, kChooseSourceCommand, OnSourceDropDown)
END_MESSAGE_MAP()

namespace {

// The default historic source, the view's source when the engine runs no day quotes.
constexpr std::int32_t kOptionDefaultHistoricSource = 35;

CDayQuoteThread* DayQuotes() { return GetDayQuoteThread(GetRunningDoc()); }

int RealtimeSourceId(const CString& name) {
    CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetRealtimeSourceList().GetSourceId(name) : -1;
}

int IndexOf(const CBCGPToolbarComboBoxButton& list, const CString& text) {
    const std::vector<CString>& items = list.GetItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return -1;
}

CString SelectedText(const CBCGPToolbarComboBoxButton& list) {
    const int selection = list.GetCurSel();
    return selection < 0 ? CString() : list.GetItem(selection);
}

}  // namespace

CFloatingDayView::CFloatingDayView() = default;

CFloatingDayView::~CFloatingDayView() {
    // The list's face lives in the body: it goes before the frame.
    m_listView.Destroy();
    if (m_hWnd) DestroyWindow();
}

LRESULT CFloatingDayView::OnCreate(WPARAM, LPARAM) {
    EnsureWindowResources();
    if (!CreateToolBar(kToolBarId)) return -1;
    for (const UINT command : {kChooseSymbolCommand, kChooseSourceCommand})
        m_wndToolBar.ReplaceButton(command,
                                   std::make_unique<CBCGPToolbarComboBoxButton>(command, kListWidth));
    BuildPropertyTree();
    FillSourceCombo();
    FillSymbolCombo();
    if (m_strSource.IsEmpty() && !DayQuotes())
        if (CGlobalOptions* options = GetGlobalOptions())
            m_strSource = options->GetStringOption(kOptionDefaultHistoricSource);
    CGlobalDoc* doc = GetRunningDoc();
    ShowQuote(doc ? doc->SubscribeQuote(m_strSource, m_strSymbol, m_hWnd) : nullptr);
    return 0;
}

void CFloatingDayView::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    if (!m_listView.IsCreated()) m_listView.Create(GetBody(), m_listLook.header);
}

void CFloatingDayView::BuildPropertyTree() {
    m_wndPropList.RemoveAll();
    m_pTradeTime = nullptr;
    m_items.clear();
    m_listLook = ListLook{false, true};
    // A catalogue of its own for the labels and formats; the items keep copies of them.
    const auto catalogue = std::make_unique<CFieldCatalog>();
    for (const DayViewGroup& group : kDayViewGroups) {
        auto heading = std::make_unique<jov::ui::CBCGPProp>(CString(group.name));
        for (const int fieldId : group.fieldIds) {
            const CFx* entry = catalogue->GetFieldDef(fieldId);
            if (!entry) continue;
            auto item = std::make_unique<CjovBCGPProp>(
                *entry, entry->valueKind == 0 ? jov::ui::PropValue(CString()) : jov::ui::PropValue(0.0),
                reinterpret_cast<std::intptr_t>(this));
            item->SetCellFormat(&m_cellFormat);
            if (fieldId == kDayViewTradeTimeId) m_pTradeTime = item.get();
            m_items.push_back(item.get());
            heading->AddSubItem(std::move(item));
        }
        m_wndPropList.AddProperty(std::move(heading));
    }
    // The view keeps the texts shown from here on, with its face or without.
    m_listView.Attach(m_wndPropList);
}

CjovBCGPProp* CFloatingDayView::FindItem(int fieldId) const {
    for (CjovBCGPProp* item : m_items)
        if (item->GetFieldId() == fieldId) return item;
    return nullptr;
}

void CFloatingDayView::FillSourceCombo() {
    CBCGPToolbarComboBoxButton* list = FindToolbarComboBox(kChooseSourceCommand);
    if (!list) return;
    if (CDayQuoteThread* quotes = DayQuotes()) {
        list->RemoveAllItems();
        quotes->ForEachQuoteSet([list](CDayQuote& set) { list->AddItem(set.GetSourceName()); });
        list->AddItem(kNoSource);
    }
    const int index = m_strSource.IsEmpty() ? -1 : IndexOf(*list, m_strSource);
    list->SelectItem(index >= 0 ? index : IndexOf(*list, kNoSource));
    m_strSource = SelectedText(*list);
}

void CFloatingDayView::FillSymbolCombo() {
    CBCGPToolbarComboBoxButton* list = FindToolbarComboBox(kChooseSymbolCommand);
    if (!list) return;
    if (CDayQuoteThread* quotes = DayQuotes()) quotes->FillSymbolCombo(m_strSource, *list);
    int index = -1;
    if (!m_strSymbol.IsEmpty()) {
        index = IndexOf(*list, m_strSymbol);
        if (index < 0 && list->GetCount() > 0) index = 0;
    }
    list->SelectItem(index);
    m_strSymbol = SelectedText(*list);
}

void CFloatingDayView::SetSourceAndSymbol(const CString& symbol, const CString& sourceName) {
    if (sourceName.IsEmpty())
        FollowPair(symbol, m_strSource, false);
    else
        FollowPair(symbol, sourceName, true);
}

void CFloatingDayView::FollowPair(const CString& symbol, const CString& sourceName, bool refillSources) {
    CGlobalDoc* doc = GetRunningDoc();
    if (doc) doc->UnsubscribeQuote(m_strSource, m_strSymbol, m_hWnd);
    m_strSymbol = symbol;
    m_strSource = sourceName;
    if (refillSources) FillSourceCombo();
    FillSymbolCombo();
    ShowQuote(doc ? doc->SubscribeQuote(m_strSource, m_strSymbol, m_hWnd) : nullptr);
    m_wndToolBar.AdjustLayout();
}

void CFloatingDayView::OnSymbolSelected() {
    const CBCGPToolbarComboBoxButton* list = FindToolbarComboBox(kChooseSymbolCommand);
    if (!list) return;
    const CString chosen = SelectedText(*list);
    if (chosen != m_strSymbol) SetSourceAndSymbol(chosen, CString());
}

void CFloatingDayView::OnSourceSelected() {
    const CBCGPToolbarComboBoxButton* list = FindToolbarComboBox(kChooseSourceCommand);
    if (!list) return;
    // The source list keeps its entries: only the symbol list is filled again.
    const CString chosen = SelectedText(*list);
    if (chosen != m_strSource) FollowPair(m_strSymbol, chosen, false);
}

void CFloatingDayView::ShowQuote(const CQuote2* record) {
    if (!m_pTradeTime) return;
    const int timeFormat = m_strSource == kMillisecondSource ? kMillisecondTimeFormat : kTimeFormat;
    bool changed = m_pTradeTime->GetValueType() != timeFormat;
    m_pTradeTime->SetValueType(timeFormat);
    if (record) {
        // A record its set no longer keeps for the symbol is left alone: its removal notice
        // follows and empties the view.
        const auto fill = [this, &changed](const CQuote2& current) {
            changed = FillItems(current) || changed;
        };
        if (!ReadCurrentQuoteRecord(m_strSource, m_strSymbol, record, fill)) return;
    } else {
        const CQuote2 empty(nullptr, RealtimeSourceId(m_strSource));
        changed = FillItems(empty) || changed;
    }
    // Unchanged values leave every text as shown: the list need not format them again.
    if (changed) m_listView.RefreshValues();
}

bool CFloatingDayView::FillItems(const CQuote2& record) {
    bool changed = false;
    for (CjovBCGPProp* item : m_items) changed = FillPropItem(record, *item) || changed;
    return changed;
}

LRESULT CFloatingDayView::OnQuoteNotice(WPARAM record, LPARAM) {
    if (record != 0) {
        ShowQuote(reinterpret_cast<const CQuote2*>(record));
        return 0;
    }
    // The record of the view is being deleted: empty values, then no symbol (the source stays).
    ShowQuote(nullptr);
    SetSourceAndSymbol(CString(), CString());
    return 0;
}
