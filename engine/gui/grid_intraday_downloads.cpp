#include "engine/gui/grid_intraday_downloads.h"

#include <array>

#include "common/grid/jov_tab_wnd.h"
#include "engine/gui/floating_window.h"
#include "engine/gui/window_roles.h"
#include "engine/settings/global_options.h"

namespace {

constexpr std::int32_t kUseAlternateFont = 69;
// Date and Time stay in place while the values scroll; the captions take two lines.
constexpr std::int32_t kFrozenColumns = 2;
constexpr std::int32_t kHeaderLines = 2;
// The grid fills every column itself.
constexpr std::int32_t kDisplayOnly = -999;

struct ColumnSpec {
    const wchar_t* caption;
    std::int32_t format;
    std::int32_t decimals;
    std::int32_t width;
    std::int32_t id;
};

constexpr ColumnSpec kDate{L"Date", 110, 3, 150, CGridIntradayDownloads::kDateColumn};
constexpr ColumnSpec kTime{L"Time", 104, 3, 150, CGridIntradayDownloads::kTimeColumn};
constexpr ColumnSpec kVolume{L"Volume", 102, 3, 80, 300504};

// In the order the download's values fill a row (FillDownloadGrid).
constexpr std::array<ColumnSpec, 8> kBarColumns = {{kDate,
                                                    kTime,
                                                    {L"Open", 102, 3, 80, 300508},
                                                    {L"High", 102, 3, 80, 300509},
                                                    {L"Low", 102, 3, 80, 300510},
                                                    {L"Close", 102, 3, 80, 300511},
                                                    kVolume,
                                                    {L"Period Volume", 102, 0, 80, 300512}}};
constexpr std::array<ColumnSpec, 8> kTickColumns = {{kDate,
                                                     kTime,
                                                     {L"Price", 102, 3, 80, 300502},
                                                     {L"Size", 102, 3, 80, 300503},
                                                     kVolume,
                                                     {L"Bid", 102, 3, 80, 300505},
                                                     {L"Ask", 102, 3, 80, 300506},
                                                     {L"Tick ID", 102, 3, 80, 300507}}};

// The rows as FillDownloadGrid makes them: each starts from the grid's columns and gets its
// values as numbers.
class RowMaker {
  public:
    RowMaker(CjovBCGPGridCtrl& grid, std::vector<GridRow>& rows) : grid_(grid), rows_(rows) {}

    struct Cell {
        CjovBCGPGridItem0* item = nullptr;
        void SetValue(double value) { item->m_value = value; }
    };
    struct Row {
        GridRow row;
        Cell cell;
        Cell* GetItem(int index) {
            cell.item = &row.items.at(static_cast<std::size_t>(index));
            return &cell;
        }
    };

    int GetColumnCount() const { return grid_.GetLayout().GetColumnCount(); }
    Row* CreateRow(int /*columns*/) {
        pending_ = Row{};
        grid_.ApplyToRow(pending_.row, static_cast<std::int32_t>(rows_.size()));
        return &pending_;
    }
    void AddRow(Row* row) { rows_.push_back(std::move(row->row)); }

  private:
    CjovBCGPGridCtrl& grid_;
    std::vector<GridRow>& rows_;
    Row pending_;
};

}  // namespace

bool CGridIntradayDownloads::SetDownload(std::unique_ptr<CIntradayDownload> download) {
    if (!download || m_pDownload) return false;
    m_pDownload = std::move(download);
    const bool bars = m_pDownload->interval != 0;
    CGridColumnLayout& layout = GetLayout();
    for (const ColumnSpec& spec : bars ? kBarColumns : kTickColumns) {
        const std::int32_t index =
            layout.AddColumn(spec.caption, spec.format, spec.decimals, spec.width, spec.id, kDisplayOnly);
        // Time, not Date, is the column that cannot be moved or hidden.
        if (spec.id == kTimeColumn) layout.GetColumn(index)->m_bFixed = true;
    }
    FreezeColumns(kFrozenColumns);
    m_bExtendedHeader = true;
    const CGlobalOptions* options = GetGlobalOptions();
    m_bLargerFont = options && options->GetLongOption(kUseAlternateFont) == 1;
    GetColumnsInfo().SetHeaderLineCount(kHeaderLines);
    SetupGrid();
    m_rows.clear();
    RowMaker maker(*this, m_rows);
    FillDownloadGrid(*m_pDownload, maker);
    SetVirtualRowCount(static_cast<std::int32_t>(m_rows.size()));
    FitRowHeaderWidth(static_cast<std::int32_t>(m_rows.size()));
    return true;
}

void CGridIntradayDownloads::FillVirtualRow(GridRow& row, std::int32_t index) {
    if (index >= 0 && index < static_cast<std::int32_t>(m_rows.size()))
        row = m_rows[static_cast<std::size_t>(index)];
}

CGridIntradayDownloads& AddIntradayDownloadTab(CjovBCGPDockingControlBar& window, IDownloadTabs& tabs,
                                               std::unique_ptr<CIntradayDownload> download) {
    std::vector<std::unique_ptr<CGridIntradayDownloads>>& grids = tabs.GetDownloadGrids();
    CGridIntradayDownloads& grid = *grids.emplace_back(std::make_unique<CGridIntradayDownloads>());
    grid.m_bExtendedHeader = true;
    grid.m_nControlId = static_cast<UINT>(grids.size());
    const CString label = download->symbol;
    grid.SetDownload(std::move(download));
    window.AddGrid(&grid);
    // The tab strip is laid out by the tab window itself; a shown tab window gives the grid its
    // face in the new tab's page.
    const int tab = tabs.GetTabWindow().AddTab(label, RECT{});
    if (const jov::ui::HostWindow page = tabs.GetTabWindow().GetTabHost(tab); page.IsSet())
        grid.CreateView(page);
    return grid;
}
