#include "engine/gui/preferences/page_excel.h"

namespace {

constexpr std::int32_t kAutoLaunch = 6, kNoEnhanced = 60, kRefreshOnOpen = 1, kDayVolatile = 3;
constexpr std::int32_t kHistoricVolatile = 2, kRecalcOnDay = 4, kRefreshOnHistoric = 5, kUpdateRate = 20;

}  // namespace

void CPreferencePageExcel::LoadProperties() {
    using K = PreferenceKind;
    constexpr const wchar_t* kLater = L"Excel 2000 and Later";
    constexpr const wchar_t* kEarlier = L"Excel 2000 and earlier";
    BuildRows({
        {kLater, L"Auto-connect to JOV from Excel", K::YesNo, kAutoLaunch,
         L"(Default - Yes) Excel will start jov (or connect to it if already running) if an jov formula is "
         L"used in a "
         L"new or existing workbook"},
        {kLater, L"Disable Enhanced Functionality", K::YesNo, kNoEnhanced,
         L"(Default - No [Excel 2002 and later]) Not recommended to change this setting. If enabled, jov "
         L"will work "
         L"with Excel without any optimizations and will function as if connecting with Excel 2000"},
        {kEarlier, L"Refresh Workbook on Open", K::YesNo, kRefreshOnOpen,
         L"(Default - No) Forces excel to recalculate a worksheet on opening it."},
        {kEarlier, L"Day Quote Formulae Volatile", K::YesNo, kDayVolatile,
         L"(Default - Yes) Excel will update day formulae results with each calculation"},
        {kEarlier, L"Historic Formulae Volatile", K::YesNo, kHistoricVolatile,
         L"(Default - No) Excel will not update historic formulae results with each calculation.\nHistoric "
         L"results "
         L"are always updated when the workbook is refreshed (equivalent to alt-ctrl-f9)"},
        {kEarlier, L"Recalculate on New Day Data", K::YesNo, kRecalcOnDay,
         L"(Default - Yes) Excel will recalculate whenever jov has received data that has changed"},
        {kEarlier, L"Refresh on New Historic Data", K::YesNo, kRefreshOnHistoric,
         L"(Default - Yes) Excel will refresh the workbook (equivalent to alt-ctrl-f9) whenever jov has "
         L"finished "
         L"receiving new historic data"},
        {kEarlier, L"Minimum Update Frequency", K::Number, kUpdateRate,
         L"(Default 10 seconds) If jov has notifed that new data has ben received, excel will not update at "
         L"a rate "
         L"faster than the value specified in seconds",
         L"ddd", 1, 300},
    });
}

void CPreferencePageExcel::SaveProperties() {
    StoreLongs({kAutoLaunch, kNoEnhanced, kRefreshOnOpen, kDayVolatile, kHistoricVolatile, kRecalcOnDay,
                kRefreshOnHistoric});
    StoreClamped(kUpdateRate, 1, 300);
}
