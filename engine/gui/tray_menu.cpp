#include "engine/gui/tray_menu.h"

#include <initializer_list>

#include "engine/core/engine_workers.h"
#include "engine/gui/frame_commands.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

namespace {

// Long options the menu reads.
constexpr std::int32_t kCrashReporting = 139;
constexpr std::int32_t kNorgateDisabled = 264;
constexpr std::int32_t kEodhdEnabled = 251;
constexpr std::int32_t kFmpEnabled = 310;
constexpr std::int32_t kTradierEnabled = 412;
constexpr std::int32_t kSchwabEnabled = 229;
constexpr std::int32_t kTiingoEnabled = 219;

struct Entry {
    UINT id;
    const wchar_t* text;
};

// A refresh item shown while the day-quote thread holds a quote set for the source.
struct QuoteSetRefresh {
    UINT id;
    const wchar_t* text;
    int sourceId;
};

// A refresh item shown while the historical source list holds any of the names.
struct HistoricRefresh {
    UINT id;
    const wchar_t* text;
    std::initializer_list<const wchar_t*> names;
};

bool IsOn(const CGlobalOptions& options, std::int32_t id) { return options.GetLongOption(id) == 1; }

void AppendViewData(jov::ui::PopupMenu& view, const CGlobalOptions& options) {
    for (const Entry& entry :
         {Entry{TrayCommand::DayList, L"Day List"}, Entry{TrayCommand::HistoricView, L"Historic View"},
          Entry{TrayCommand::DayView, L"Day View"}, Entry{TrayCommand::IntradayView, L"Intraday View"},
          Entry{TrayCommand::Status, L"Status"}, Entry{TrayCommand::Portfolio, L"Portfolio"},
          Entry{TrayCommand::HistoricIntradayView, L"Historic Intraday View"},
          Entry{TrayCommand::HistoricPeriodView, L"Historic Period View"}})
        view.AppendItem(entry.id, entry.text);
    if (options.GetLongOption(kNorgateDisabled) == 0)
        view.AppendItem(TrayCommand::NorgateData, L"Norgate Data");
    if (IsOn(options, kEodhdEnabled)) {
        view.AppendItem(TrayCommand::EodhdData, L"EOD Historical Data");
        view.AppendItem(TrayCommand::EodhdPeriodView, L"EODHD Period View");
    }
    if (IsOn(options, kFmpEnabled)) {
        view.AppendItem(TrayCommand::FmpData, L"Financial Modeling Prep");
        view.AppendItem(TrayCommand::FmpPeriodView, L"FMP Period View");
    }
    if (IsOn(options, kTradierEnabled)) view.AppendItem(TrayCommand::TradierView, L"Tradier View");
    if (IsOn(options, kSchwabEnabled)) view.AppendItem(TrayCommand::SchwabView, L"Schwab View");
}

// The windows that no menu of their own offers, under the window's caption.
void AppendMore(jov::ui::PopupMenu& more) {
    for (FloatingSlot slot : {FloatingSlot::JOVXHViewer, FloatingSlot::Statistics, FloatingSlot::Dashboard,
                              FloatingSlot::FxData, FloatingSlot::SQN, FloatingSlot::IntradayDownLoader}) {
        const FloatingWindowSpec& window = GetFloatingWindowSpec(slot);
        more.AppendItem(window.command, window.caption);
    }
}

void AppendRefresh(jov::ui::PopupMenu& refresh, const CGlobalOptions& options, const CGlobalDoc& doc) {
    refresh.AppendItem(TrayCommand::RefreshAll, L"Refresh All");
    refresh.AppendSeparator();
    if (doc.IsStopping()) return;
    if (doc.m_pDayQuote) {
        for (const QuoteSetRefresh& item :
             {QuoteSetRefresh{32884, L"EODHD", 16}, QuoteSetRefresh{32895, L"FMP", 18},
              QuoteSetRefresh{32880, L"Schwab", 14}, QuoteSetRefresh{32898, L"Tradier", 13}})
            if (doc.m_pDayQuote->FindQuoteSetObject(item.sourceId)) refresh.AppendItem(item.id, item.text);
    }
    refresh.AppendItem(32886, L"YAHOO (Hist.)");
    refresh.AppendItem(32889, L"IQFEED (Hist.)");
    refresh.AppendItem(32890, L"IB (Hist.)");
    const CSourceList& historic = options.GetHistoricSourceList();
    auto listed = [&](const HistoricRefresh& item) {
        for (const wchar_t* name : item.names)
            if (historic.HasSource(name)) return true;
        return false;
    };
    const HistoricRefresh tda{32891, L"TDA (Hist.)", {L"TDA"}};
    const HistoricRefresh eodhd{32894, L"EODHD (Hist.)", {L"EODHD"}};
    const HistoricRefresh fmp{32896, L"FMP (Hist.)", {L"FMP"}};
    const HistoricRefresh premium{32892,
                                  L"PremiumData (Hist.)",
                                  {L"PREMIUMDATA-US", L"PREMIUMDATA-ASX", L"PREMIUMDATA-SGX",
                                   L"PREMIUMDATA-FOREX", L"PREMIUMDATA-FUT"}};
    const HistoricRefresh norgate{
        32893, L"Norgate (Hist.)", {L"NORGATE-US", L"NORGATE-AU", L"NORGATE-CA", L"NORGATE-WORLD"}};
    const HistoricRefresh schwab{32881, L"Schwab (Hist.)", {L"SCHWAB"}};
    const HistoricRefresh tradier{32897, L"Tradier (Hist.)", {L"TRADIER"}};
    for (const HistoricRefresh* item : {&tda, &eodhd, &fmp, &premium, &norgate, &schwab})
        if (listed(*item)) refresh.AppendItem(item->id, item->text);
    // Tiingo is refreshed whenever it is enabled, listed or not.
    if (IsOn(options, kTiingoEnabled)) refresh.AppendItem(32888, L"Tiingo (Hist.)");
    if (listed(tradier)) refresh.AppendItem(tradier.id, tradier.text);
}

}  // namespace

void BuildTrayMenu(jov::ui::PopupMenu& menu, const CGlobalOptions& options, const CGlobalDoc& doc,
                   const TrayMenuRequest& request) {
    menu.AppendItem(TrayCommand::StockManager, L"Stock Manager");
    jov::ui::PopupMenu& view = menu.AppendSubmenu(L"View Data");
    AppendViewData(view, options);
    if (request.AsksForHiddenItems()) AppendMore(view.AppendSubmenu(L"More"));
    menu.AppendItem(TrayCommand::AddSymbols, L"Add Symbols");
    AppendRefresh(menu.AppendSubmenu(L"Refresh"), options, doc);
    for (const Entry& entry :
         {Entry{TrayCommand::PauseDataRetrieval, L"Pause Data Retrieval"},
          Entry{TrayCommand::Preferences, L"Preferences"}, Entry{TrayCommand::HelpTopics, L"Help Topics"},
          Entry{TrayCommand::About, L"About"}, Entry{TrayCommand::Exit, L"Exit"}})
        menu.AppendItem(entry.id, entry.text);
    if (IsOn(options, kCrashReporting) && request.AsksForHiddenItems() && !request.programInfoSent)
        menu.AppendItem(TrayCommand::SendProgramInfo, L"Send Program Info to Support");
    menu.SetDefaultItem(TrayCommand::StockManager);
    // The logo image at the strip's top, then the orange to cream gradient down to its end.
    menu.SetLogo({kTrayMenuLogo, RGB(246, 147, 30), RGB(255, 249, 223)});
}
