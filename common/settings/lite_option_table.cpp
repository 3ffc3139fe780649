// The fixed settings of the lite store: id, registry value name, default and load rule, one row
// per setting.

#include "common/settings/lite_option_table.h"

namespace jov::options {

const LiteLongOptionRow kLiteLongOptions[] = {
    {27, L"VERSIONNO", 0, AsStored(), false},
    {1, L"XLREFRESHONOPEN", 1, OnOff(), false},
    {2, L"XLHISTORICFXVOLATILE", 0, OnOff(), false},
    {3, L"XLDAYQUOTEFXVOLATILE", 1, OnOff(), false},
    {4, L"XLRECALCONNEWDAYQUOTE", 1, OnOff(), false},
    {5, L"XLREFRESHONNEWHISTORIC", 1, OnOff(), false},
    {6, L"XLAUTOLAUNCHJOV", 1, OnOff(), false},
    {20, L"XLRATE", 10, Below(1, 10), false},
    {60, L"DONOTUSE_NEW_EXCEL_FEATURES", 0, NonZeroOn(), false},
    {69, L"USEALTERNATEFONT", 0, OnOff(), false},
    {76, L"XLUPDATEFREQUENCY", 0, Clamp(0, 999), false},
    {77, L"XLUPDATEFREQUENCYSTORE", 0, NonZeroOn(), false},
    {139, L"ENABLECRASHREPORTING", 1, OnOff(), false},
    {140, L"CRASHREPORTINGTYPE", 0, Always(1), false},
    {225, L"ENABLEINFOALERTS", 1, OnOff(), false},
    {141, nullptr, 1, Always(1), false},
    {214, L"ENABLEDAYSOURCE_YAHOO", 1, NonZeroOn(), false},
    {277, L"ENABLEHISTORICSOURCE_YAHOO", 1, NonZeroOn(), false},
    {274, L"ENABLEDAYSOURCE_TDA", 1, NonZeroOn(), false},
    {278, L"ENABLEDAYSOURCE_TDASNAP", 0, NonZeroOn(), false},
    {275, L"ENABLEHISTORICSOURCE_TDA", 1, NonZeroOn(), false},
    {281, L"ENABLEDAYSOURCE_ETRADE", 1, NonZeroOn(), false},
    {282, L"ENABLEHISTORICSOURCE_ETRADE", 1, NonZeroOn(), false},
    {411, L"ENABLEDAYSOURCE_TRADIER", 1, NonZeroOn(), false},
    {412, L"ENABLEHISTORICSOURCE_TRADIER", 1, NonZeroOn(), false},
    {219, L"ENABLEDAYSOURCE_TIINGO", 1, NonZeroOn(), false},
    {220, L"ENABLEHISTORICSOURCE_TIINGO", 1, NonZeroOn(), false},
    {230, L"ENABLEDAYSOURCE_BARCHART", 1, NonZeroOn(), false},
    {231, L"ENABLEHISTORICSOURCE_BARCHART", 1, NonZeroOn(), false},
    {228, L"ENABLEDAYSOURCE_SCHWAB", 1, NonZeroOn(), false},
    {229, L"ENABLEHISTORICSOURCE_SCHWAB", 1, NonZeroOn(), false},
    {396, L"ENABLEDAYSOURCE_POLYGON", 1, NonZeroOn(), false},
    {397, L"ENABLEHISTORICSOURCE_POLYGON", 1, NonZeroOn(), false},
    {250, L"ENABLEDAYSOURCE_EODHD", 1, NonZeroOn(), false},
    {251, L"ENABLEHISTORICSOURCE_EODHD", 1, NonZeroOn(), false},
    {252, L"ENABLEDAYSOURCE_JOV2", 1, NonZeroOn(), false},
    {310, L"ENABLEDAYSOURCE_FMP", 1, NonZeroOn(), false},
    {311, L"ENABLEHISTORICSOURCE_FMP", 1, NonZeroOn(), false},
    {221, L"ENABLEDAYSOURCE_COINMARKETCAP", 1, NonZeroOn(), false},
    {253, L"ENABLEHISTORICSOURCE_JOV2", 0, Always(0), false},
    {264, L"NDU_DISABLECONNECT", 0, AsStored(), true},
};

const LiteStringOptionRow kLiteStringOptions[] = {
    {329, L"ALT0DATE_DATASOURCE_EODHD", L"<UNUSED>"},
    {330, L"ALT0DATE_DATASOURCE_NORGATE", L"<UNUSED>"},
    {378, L"ALT0DATE_DATASOURCE_YAHOO", L"<UNUSED>"},
    {167, L"DEF_HIST_DATASOURCE", L"YAHOO"},
};

std::span<const LiteLongOptionRow> LiteLongOptions() { return kLiteLongOptions; }
std::span<const LiteStringOptionRow> LiteStringOptions() { return kLiteStringOptions; }

}  // namespace jov::options
