#include "engine/gui/localviews/floating_intraday.h"

#include <memory>

#include "engine/gui/global_doc_access.h"
#include "engine/gui/localviews/day_source_choice.h"
#include "engine/gui/localviews/quote_notice_check.h"
#include "engine/gui/window_caption.h"
#include "engine/gui/window_resources.h"
#include "engine/quotes/quote2.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CFloatingIntraday, CjovBCGPDockingControlBar)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_MESSAGE(kMsgQuoteUpdated, OnQuoteNotice)
ON_COMMAND(kSymbolCommand, OnSymbolBox)
ON_COMMAND(kSourceCommand, OnSourceList)
ON_COMMAND(kRefreshCommand, Refresh)
ON_COMMAND(kFieldChooserCommand, OnFieldChooser)
ON_UPDATE_COMMAND_UI(kFieldChooserCommand, OnUpdateFieldChooser)
END_MESSAGE_MAP()

namespace {

constexpr std::int32_t kOptionDefaultSource = 19;  // DEF_DATASOURCE
constexpr const wchar_t* kCaptionStart = L"JOV IntraDay";

}  // namespace

CFloatingIntraday::CFloatingIntraday() {
    // Ctrl+R refreshes; Ctrl+S is taken and does nothing here.
    m_bCtrlSEnabled = true;
    m_bCtrlREnabled = true;
}

CFloatingIntraday::~CFloatingIntraday() {
    Unsubscribe();
    // The grid's face lives in the body: it goes before the frame.
    m_grid.GetView().Destroy();
    if (m_hWnd) DestroyWindow();
}

LRESULT CFloatingIntraday::OnCreate(WPARAM, LPARAM) {
    EnsureWindowResources();
    if (!CreateToolBar(kToolBarId)) return -1;
    m_wndToolBar.ReplaceButton(
        kSymbolCommand, std::make_unique<CBCGPToolbarEditBoxButton>(kSymbolCommand, kSymbolWidth,
                                                                    CBCGPToolbarEditBoxButton::kUpperCase));
    m_wndToolBar.ReplaceButton(kSourceCommand,
                               std::make_unique<CBCGPToolbarComboBoxButton>(kSourceCommand, kSourceWidth));
    // A first view with entries: the default day source when its set holds records, else the
    // first source whose set does.
    if (m_strSource.IsEmpty())
        if (const CGlobalOptions* options = GetGlobalOptions())
            m_strSource =
                StartingDaySource(options->GetRealtimeSourceList(),
                                  {options->GetStringOption(kOptionDefaultSource)}, FindEngineQuoteSet);
    FillSourceList();
    if (CBCGPToolbarEditBoxButton* box = GetSymbolBox()) box->SetContents(m_strSymbol);
    m_grid.InitGrid();
    AddGrid(&m_grid);
    m_grid.SetSource(m_strSource);
    return 0;
}

void CFloatingIntraday::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    if (!m_grid.GetView().IsCreated()) m_grid.CreateView(GetBody());
}

CBCGPToolbarEditBoxButton* CFloatingIntraday::GetSymbolBox() const {
    for (const CToolBarBCGjov::Button& button : m_wndToolBar.GetButtons())
        if (auto* box = dynamic_cast<CBCGPToolbarEditBoxButton*>(button.control);
            box && box->m_nID == kSymbolCommand)
            return box;
    return nullptr;
}

void CFloatingIntraday::FillSourceList() {
    CBCGPToolbarComboBoxButton* list = GetSourceList();
    const CGlobalOptions* options = GetGlobalOptions();
    if (!list || !options) return;
    const CString chosen = options->GetRealtimeSourceList().FillToolbarComboSelecting(*list, m_strSource);
    if (!chosen.IsEmpty()) m_strSource = chosen;
}

void CFloatingIntraday::Unsubscribe() {
    if (m_strSymbol.IsEmpty() || !m_hWnd) return;
    if (CGlobalDoc* doc = GetGlobalDocument()) doc->UnsubscribeQuote(m_strSource, m_strSymbol, m_hWnd);
}

void CFloatingIntraday::SetSourceAndSymbol(const CString& symbol, const CString& sourceName) {
    Unsubscribe();
    if (!symbol.IsEmpty()) m_strSymbol = symbol;
    if (!sourceName.IsEmpty()) {
        m_strSource = sourceName;
        FillSourceList();
    }
    // Opened without a symbol (from the tray menu): the first symbol the source quotes.
    if (m_strSymbol.IsEmpty())
        if (const CGlobalOptions* options = GetGlobalOptions())
            m_strSymbol =
                FirstQuotedSymbol(options->GetRealtimeSourceList(), m_strSource, FindEngineQuoteSet);
    CBCGPToolbarEditBoxButton* box = GetSymbolBox();
    if (box && box->GetContentsText() != m_strSymbol) box->SetContents(m_strSymbol);
    UpdateCaption();
    CGlobalDoc* doc = GetGlobalDocument();
    CQuote2* record = doc && m_hWnd ? doc->SubscribeQuote(m_strSource, m_strSymbol, m_hWnd) : nullptr;
    ShowRecord(record);
    m_wndToolBar.OnUpdateCmdUI(this, FALSE);
}

void CFloatingIntraday::ShowRecord(CQuote2* record) {
    const bool shown = ReadCurrentQuoteRecord(m_strSource, m_strSymbol, record, [this](CQuote2& current) {
        m_grid.ShowQuote(m_strSymbol, m_strSource, &current);
    });
    if (!shown) m_grid.ShowQuote(m_strSymbol, m_strSource, nullptr);
}

void CFloatingIntraday::UpdateCaption() {
    GetMiniFrame().SetCaption(JoinCaption({kCaptionStart, m_strSymbol}) + L" (" + m_strSource + L")");
}

void CFloatingIntraday::Refresh() {
    CString symbol;
    if (const CBCGPToolbarEditBoxButton* box = GetSymbolBox()) symbol = box->GetContentsText();
    CString source;
    if (const CBCGPToolbarComboBoxButton* list = GetSourceList()) {
        const CString chosen = list->GetItem(list->GetCurSel());
        if (chosen != m_strSource) source = chosen;
    }
    SetSourceAndSymbol(symbol, source);
}

LRESULT CFloatingIntraday::OnQuoteNotice(WPARAM wParam, LPARAM) {
    auto* record = reinterpret_cast<const CQuote2*>(wParam);
    if (!record) {
        // The record left its set: following the pair again makes a new one.
        m_grid.RefreshFromQuote(nullptr);
        Refresh();
        return 0;
    }
    // A notice queued before its record was removed names memory that may be gone: only the
    // set's own record for the symbol is read, and only under the set's lock.
    ReadCurrentQuoteRecord(m_strSource, m_strSymbol, record,
                           [this](CQuote2& current) { m_grid.RefreshFromQuote(&current); });
    return 0;
}

void CFloatingIntraday::OnFieldChooser() {
    if (m_grid.IsColumnsChooserShown())
        m_grid.HideColumnsChooser();
    else
        m_grid.ShowColumnsChooser();
}

void CFloatingIntraday::OnUpdateFieldChooser(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_grid.IsColumnsChooserShown() ? 1 : 0);
}

void CFloatingIntraday::OnBeforeClose() {
    if (m_grid.IsColumnsChooserShown()) m_grid.HideColumnsChooser();
    GetMiniFrame().LayOutBody();
}

void CFloatingIntraday::OnSetFocus() { m_grid.GetView().SetFocus(); }
