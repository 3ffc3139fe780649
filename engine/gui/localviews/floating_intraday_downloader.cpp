#include "engine/gui/localviews/floating_intraday_downloader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/catalogue/fx.h"
#include "engine/gui/global_doc_access.h"
#include "engine/gui/window_resources.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/historic/thread/historicals.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/com/ole_date_time.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CIntradayDownloadSplitter, CWnd)
ON_COMMAND(kStartDownloadsCommand, OnStartDownloads)
ON_UPDATE_COMMAND_UI(kStartDownloadsCommand, OnUpdateStartDownloads)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CFloatingIntradayDownLoader, CjovBCGPDockingControlBar)
ON_MESSAGE(WM_CREATE, OnCreate)
END_MESSAGE_MAP()

namespace {

constexpr const wchar_t* kIntervalSeconds = L"Seconds";

bool IsFolderSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// The yes/no items' images: a cross and a tick.
jov::ui::PropImageStrip YesNoImages() { return {{{L"\u2718", 0xE02020}, {L"\u2714", 0x20A020}}}; }

std::unique_ptr<jov::ui::CBCGPProp> TextItem(const wchar_t* name, const CString& value,
                                             const wchar_t* description) {
    return std::make_unique<jov::ui::CBCGPProp>(name, jov::ui::PropValue(value), description);
}

std::unique_ptr<jov::ui::CBCGPProp> NumberItem(const wchar_t* name, std::int32_t value, const wchar_t* mask,
                                               int spinMax, const wchar_t* description) {
    auto item = std::make_unique<jov::ui::CBCGPProp>(name, jov::ui::PropValue(value), description, mask);
    item->EnableSpinControl(true, 0, spinMax);
    return item;
}

}  // namespace

CString PopListToken(CString& text) {
    int depth = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c == L'[') ++depth;
        if (c == L']' && depth > 0) --depth;
        if (c == L',' && depth == 0) {
            CString item = text.Left(i);
            text = text.Mid(i + 1);
            return item;
        }
    }
    CString item = text;
    text = CString();
    return item;
}

CString PrepareDownloadFolder(const CString& folder) {
    CString trimmed = folder;
    while (!trimmed.IsEmpty() && IsFolderSeparator(trimmed[trimmed.GetLength() - 1]))
        trimmed = trimmed.Left(trimmed.GetLength() - 1);
    if (trimmed.IsEmpty()) return CString();
    const std::filesystem::path path(trimmed.ToUtf8());
    std::error_code error;
    // Made only when missing; an existing folder is used as it is.
    if (!std::filesystem::is_directory(path, error) && !std::filesystem::create_directories(path, error))
        return CString();
    return trimmed + L"/";
}

void CIntradayDownloadSplitter::OnStartDownloads() {
    if (m_pOwner) m_pOwner->StartDownloads();
}

void CIntradayDownloadSplitter::OnUpdateStartDownloads(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pOwner && m_pOwner->HasSymbols());
}

CFloatingIntradayDownLoader::DownloadQueue CFloatingIntradayDownLoader::EngineQueue() {
    return [](std::unique_ptr<CIntradayDownload> request) {
        CGlobalDoc* doc = GetRunningDoc();
        auto* thread = doc ? dynamic_cast<CHistoricThread*>(doc->m_pHistoric) : nullptr;
        CHistoricals* iqfeed = thread ? thread->GetHistoricalsForSource(L"IQFEED") : nullptr;
        if (!iqfeed) return;
        iqfeed->AddIntradayDownload(std::move(request));
        thread->RequestPass();
    };
}

CFloatingIntradayDownLoader::CFloatingIntradayDownLoader(DownloadQueue queue)
    : m_queue(std::move(queue)), m_images(YesNoImages()), m_yesNo{L"No", L"Yes"} {
    m_cellFormat.m_nFormat = CjovBCGPProp::kDate;
    m_wndTabs.SetOnChangingActiveTab([this](int) {
        const int active = m_wndTabs.GetActiveTab();
        if (active >= 0 && active < static_cast<int>(m_downloadGrids.size()))
            m_downloadGrids[static_cast<std::size_t>(active)]->HideColumnsChooser();
    });
}

CFloatingIntradayDownLoader::~CFloatingIntradayDownLoader() {
    // The faces go inside out: the result grids and the tabs, the list and its toolbar, then the
    // splitter, before the frame that holds them.
    for (const auto& grid : m_downloadGrids) grid->GetView().Destroy();
    m_wndTabs.DestroyView();
    // The list's toolbar lives in the list's strip: it goes first.
    m_wndPropToolBar.GetView().Destroy();
    m_listView.Destroy();
    m_wndSplitter.Destroy();
    if (m_wndSplitter.m_hWnd) m_wndSplitter.DestroyWindow();
    if (m_hWnd) DestroyWindow();
}

LRESULT CFloatingIntradayDownLoader::OnCreate(WPARAM, LPARAM) {
    EnsureWindowResources();
    if (!CreateToolBar(kToolBarId)) return -1;
    m_wndSplitter.m_pOwner = this;
    if (!m_wndSplitter.CWnd::Create(nullptr, this, kSplitterId)) return -1;
    m_wndSplitter.SetResized([this] { AdjustLayout(); });
    if (!m_wndPropToolBar.LoadToolBar(kPropToolBarId)) return -1;
    m_wndPropToolBar.SetOwner(&m_wndSplitter);
    BuildPropertyList();
    m_wndToolBar.AdjustLayout();
    m_wndToolBar.OnUpdateCmdUI(this, FALSE);
    m_wndPropToolBar.OnUpdateCmdUI(&m_wndSplitter, FALSE);
    AdjustLayout();
    return 0;
}

void CFloatingIntradayDownLoader::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    if (m_wndSplitter.IsCreated() || !m_wndSplitter.SplitterView::Create(GetBody())) return;
    m_listView.SetToolBarStrip(true);
    m_listView.SetDescriptionArea(true);
    if (m_listView.Create(m_wndSplitter.GetPane(0), false))
        m_wndPropToolBar.Create(m_listView.GetToolBarHost());
    m_wndPropToolBar.OnUpdateCmdUI(&m_wndSplitter, FALSE);
    if (m_wndTabs.Create(m_wndSplitter.GetPane(1)))
        for (std::size_t tab = 0; tab < m_downloadGrids.size(); ++tab)
            m_downloadGrids[tab]->CreateView(m_wndTabs.GetTabHost(static_cast<int>(tab)));
    AdjustLayout();
}

void CFloatingIntradayDownLoader::AdjustLayout() {
    const SIZE size = LayOutSplitter(m_wndSplitter);
    m_nPaneHeight = size.cy;
    // The list as wide as its names and its heading need to show whole, the results keeping
    // the rest.
    m_wndSplitter.SetColumnWidth(std::max(kListWidth, m_listView.GetWidthForWholeTexts()), 0);
}

void CFloatingIntradayDownLoader::BuildPropertyList() {
    m_wndPropList.RemoveAll();
    auto group = std::make_unique<jov::ui::CBCGPProp>(CString(L"Intraday Download Preferences"));
    const auto yesNo = [this](const wchar_t* name, std::int32_t index, const wchar_t* description) {
        return std::make_unique<jov::ui::CIconListProp>(name, &m_images, index, m_yesNo, description);
    };
    auto intervalType = TextItem(L"Interval (type)", L"Minutes",
                                 L"choose either minutes or seconds, and set the related interval value");
    intervalType->AddOption(L"Minutes");
    intervalType->AddOption(kIntervalSeconds);
    intervalType->AllowEdit(false);
    // Dates are shown without the time of day, through the window's cell format.
    const double today = std::floor(COleDateTime::GetCurrentTime().m_dt);
    const auto dateItem = [this, today](const wchar_t* name, const wchar_t* description) {
        const CFx entry(0, 0, name, name, name, L"", CjovBCGPProp::kDate, 1, CjovBCGPProp::kDate, 0);
        auto item = std::make_unique<CjovBCGPProp>(entry, jov::ui::PropValue(today),
                                                   reinterpret_cast<std::intptr_t>(this));
        item->AllowEdit(true);
        item->SetDateItem(true);
        item->SetCellFormat(&m_cellFormat);
        item->SetDescription(description);
        return item;
    };
    const CGlobalOptions* options = GetGlobalOptions();
    const CString folder = options ? options->GetStringOption(kOptionDownloadPath) : CString();

    std::unique_ptr<jov::ui::CBCGPProp> items[kItemCount] = {
        TextItem(L"Symbols", CString(), L"e.g. msft, aapl, ibm"),
        yesNo(L"Write File", 1, L"Write file to disk"),
        yesNo(L"Display Results", 1, L"Display results on screen"),
        yesNo(L"Ascending Order", 0, L"Return results in ascending or descending order"),
        NumberItem(L"Interval (value)", 0, L"ddd", 999,
                   L"Choose the intraday period setting (1 bar = x minutes or seconds)"),
        std::move(intervalType),
        NumberItem(L"Maximum No. of Records", 1000, L"dddddd", 0,
                   L"Enter the maximum number of records to retrieve (0 = no limit)"),
        dateItem(L"Start Date", L"Enter Start Date"),
        dateItem(L"End Date", L"Enter End Date"),
        std::make_unique<jov::ui::CBCGPFileProp>(L"Path", folder, L"output path for files"),
    };
    for (int n = 0; n < kItemCount; ++n) {
        m_items[n] = items[n].get();
        group->AddSubItem(std::move(items[n]));
    }
    m_wndPropList.AddProperty(std::move(group));
    // The toolbar's button follows what is typed in "Symbols".
    m_wndPropList.SetOnPropertyChanged(
        [this](jov::ui::CBCGPProp&) { m_wndPropToolBar.OnUpdateCmdUI(&m_wndSplitter, FALSE); });
    m_listView.Attach(m_wndPropList);
}

bool CFloatingIntradayDownLoader::HasSymbols() const {
    return m_items[kSymbols] && !jov::ui::PropValueToText(m_items[kSymbols]->GetValue()).IsEmpty();
}

void CFloatingIntradayDownLoader::StartDownloads() {
    if (!m_items[kSymbols]) return;
    const auto flag = [this](Item item) { return jov::ui::PropValueToInt(m_items[item]->GetValue()) != 0; };
    bool writeFile = flag(kWriteFile);
    const bool ascending = flag(kAscendingOrder);
    const std::int32_t interval = jov::ui::PropValueToInt(m_items[kIntervalValue]->GetValue());
    const bool minutes = jov::ui::PropValueToText(m_items[kIntervalType]->GetValue()) != kIntervalSeconds;
    CString symbols = jov::ui::PropValueToText(m_items[kSymbols]->GetValue());
    CString folder = jov::ui::PropValueToText(m_items[kPath]->GetValue());
    if (writeFile && !folder.IsEmpty()) {
        folder = PrepareDownloadFolder(folder);
        // A folder that can be neither found nor made: this start writes no files.
        if (folder.IsEmpty()) writeFile = false;
    }
    while (!symbols.IsEmpty()) {
        CString symbol = PopListToken(symbols);
        symbol.Trim();
        symbol.MakeUpper();
        if (symbol.IsEmpty()) continue;
        auto request = std::make_unique<CIntradayDownload>();
        request->symbol = symbol;
        if (writeFile) request->outputPrefix = folder;
        request->forward = ascending;
        request->interval = static_cast<DWORD>(interval < 0 ? 0 : interval);
        request->intervalInMinutes = minutes;
        if (m_queue) m_queue(std::move(request));
    }
}
