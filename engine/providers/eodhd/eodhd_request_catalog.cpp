#include "engine/providers/eodhd/eodhd_request_catalog.h"

#include <cwchar>

#include "engine/settings/data_files.h"
#include "engine/settings/data_folders.h"
#include "engine/settings/global_options.h"
#include "platform/win/file.h"

namespace {

struct ExchangeRow {
    std::uint32_t id;
    const wchar_t* code;
    const wchar_t* name;
};

// Ids run from 10001 to 10094; 10070 was never given out.
// clang-format off
const ExchangeRow kExchanges[] = {
    {10001, L"US", L"USA Stocks"},
    {10002, L"LSE", L"London Exchange"},
    {10003, L"V", L"TSX Venture Exchange"},
    {10004, L"TO", L"Toronto Exchange"},
    {10005, L"BE", L"Berlin Exchange"},
    {10006, L"F", L"Frankfurt Exchange"},
    {10007, L"STU", L"Stuttgart Exchange"},
    {10008, L"XETRA", L"XETRA Exchange"},
    {10009, L"HA", L"Hanover Exchange"},
    {10010, L"HM", L"Hamburg Exchange"},
    {10011, L"MU", L"Munich Exchange"},
    {10012, L"DU", L"Dusseldorf Exchange"},
    {10013, L"MI", L"Borsa Italiana"},
    {10014, L"VI", L"Vienna Exchange"},
    {10015, L"LU", L"Luxembourg Stock Exchange"},
    {10016, L"PA", L"Euronext Paris"},
    {10017, L"BR", L"Euronext Brussels"},
    {10018, L"AS", L"Euronext Amsterdam"},
    {10019, L"LS", L"Euronext Lisbon"},
    {10020, L"VX", L"Swiss Exchange"},
    {10021, L"SW", L"SIX Swiss Exchange"},
    {10022, L"MC", L"Madrid Exchange"},
    {10023, L"VS", L"Vilnus Exchange"},
    {10024, L"RG", L"Riga Exchange"},
    {10025, L"ST", L"Stockholm Exchange"},
    {10026, L"OL", L"Oslo Stock Exchange"},
    {10027, L"IR", L"Irish Exchange"},
    {10028, L"CO", L"Copenhagen Exchange"},
    {10029, L"HE", L"Helsinki Exchange"},
    {10030, L"IC", L"Iceland Exchange"},
    {10031, L"NFN", L"First North Denmark"},
    {10032, L"NB", L"Nasdaq Baltic"},
    {10033, L"TA", L"Tel Aviv Exchange"},
    {10034, L"HK", L"Hong Kong Exchange"},
    {10035, L"KO", L"Korea Stock Exchange"},
    {10036, L"KQ", L"KOSDAQ"},
    {10037, L"BUD", L"Budapest Stock Exchange"},
    {10038, L"WAR", L"Warsaw Stock Exchange"},
    {10039, L"PSE", L"Philippine Stock Exchange"},
    {10040, L"SG", L"Singapore Exchange"},
    {10041, L"BSE", L"Bombay Exchange"},
    {10042, L"KAR", L"Karachi Stock Exchange"},
    {10043, L"SR", L"Saudi Arabia Exchange"},
    {10044, L"SN", L"Chilean Stock Exchange"},
    {10045, L"JSE", L"Johannesburg Exchange"},
    {10046, L"BK", L"Thailand Exchange"},
    {10047, L"NSE", L"NSE(India)"},
    {10048, L"SHE", L"Shenzhen Exchange"},
    {10049, L"SHG", L"Shanghai Exchange"},
    {10050, L"AU", L"Australia Exchange"},
    {10051, L"JK", L"Jakarta Exchange"},
    {10052, L"AT", L"Athens Exchange"},
    {10053, L"VN", L"Vietnam Stocks"},
    {10054, L"KLSE", L"Kuala Lumpur Exchange"},
    {10055, L"BA", L"Buenos Aires Exchange"},
    {10056, L"SA", L"Sao Paolo Exchange"},
    {10057, L"MX", L"Mexican Exchange"},
    {10058, L"IL", L"London IL"},
    {10059, L"ZSE", L"Zagreb Stock Exchange"},
    {10060, L"ETLX", L"Borsa Italiana Certificates"},
    {10061, L"GBOND", L"Government Bonds"},
    {10062, L"MONEY", L"Money Market Virtual Exchange"},
    {10063, L"LIM", L"Bolsa de Valores de Lima"},
    {10064, L"EUFUND", L"Europe Fund Virtual Exchange"},
    {10065, L"TW", L"Taiwan Exchange"},
    {10066, L"BOND", L"Bond Virtual Exchange"},
    {10067, L"IS", L"Istanbul Stock Exchange"},
    {10068, L"INDX", L"Indices"},
    {10069, L"CC", L"Cryptocurrencies"},
    {10071, L"FOREX", L"FOREX"},
    {10072, L"MCX", L"Moscow Russia"},
    {10073, L"TWO", L"Taiwan OTC Exchange"},
    {10074, L"NEO", L"NEO Exchange"},
    {10075, L"TL", L"Tallinn Exchange"},
    {10076, L"RO", L"Bucharest Stock Exchange"},
    {10077, L"CM", L"Colombo Stock Exchange"},
    {10078, L"EUBOND", L"Europe BOND Virtual Exchange"},
    {10079, L"PR", L"Prague Stock Exchange"},
    {10080, L"XBOT", L"Botswana Stock Exchange"},
    {10081, L"DSE", L"Tanzania Dar es Salaam Stock Exchange"},
    {10082, L"VFEX", L"Zimbabwe Victoria Falls Stock Exchange"},
    {10083, L"RSE", L"Rwanda Stock Exchange"},
    {10084, L"XNSA", L"Nigerian Stock Exchange"},
    {10085, L"LUSE", L"Zambia Lusaka Stock Exchange"},
    {10086, L"XZIM", L"Zimbabwe Stock Exchange"},
    {10087, L"MSE", L"Malawi Stock Exchange"},
    {10088, L"EGX", L"Egyptian Exchange"},
    {10089, L"GSE", L"Ghana Stock Exchange"},
    {10090, L"BRVM", L"Ivory Coast Securities Exchange"},
    {10091, L"SEM", L"Stock Exchange of Mauritius"},
    {10092, L"USE", L"Uganda Securities Exchange"},
    {10093, L"BC", L"Casablanca Stock Exchange"},
    {10094, L"XNAI", L"Nairobi Securities Exchange"},
};
// clang-format on

constexpr std::int32_t kSourceEodhd = CDataRequestKind::kSourceEodhd;

bool ExchangeEnabled(std::uint32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options && options->GetLongOption(static_cast<std::int32_t>(id)) == 1;
}

}  // namespace

CEODHDDataExchange::CEODHDDataExchange(CString filePattern, CString kindName, CString code, CString name,
                                       std::uint32_t id)
    : CDataRequestKind(kSourceEodhd, std::move(filePattern), std::move(kindName), L"EXCH_" + code, 0),
      m_strCode(std::move(code)),
      m_strName(std::move(name)),
      m_nId(id) {
    ReadSwitch();
}

void CEODHDDataExchange::ReadSwitch() { m_nEnabled = ExchangeEnabled(m_nId) ? 1 : 0; }

CEODHDRequestCatalog::CEODHDRequestCatalog()
    : Earnings(kSourceEodhd, L"EODHD_Earnings%s.json", L"Earnings", L"B_EARN"),
      InsiderTransactions(kSourceEodhd, L"EODHD_insiderTransactions%s.json", L"InsiderTransactions",
                          L"B_INST"),
      HistoricBulk(kSourceEodhd, L"EODHD_HistoricBulk%s.json", L"HistoricBulk", L"D_HIST"),
      DividendsBulk(kSourceEodhd, L"EODHD_DividendscBulk%s.json", L"DividendsBulk", L"B_DIV"),
      Fundamentals(kSourceEodhd, L"EODHD_Fundamentals_%s.json", L"Fundamentals"),
      Options(kSourceEodhd, L"EODHD_Options_%s.json", L"Options"),
      HistoricD(kSourceEodhd, L"EODHD_HistoricD_%s.csv", L"HistoricD"),
      HistoricW(kSourceEodhd, L"EODHD_HistoricW_%s.csv", L"HistoricW"),
      HistoricM(kSourceEodhd, L"EODHD_HistoricM_%s.csv", L"HistoricM"),
      Dividends(kSourceEodhd, L"EODHD_Dividends_%s.json", L"Dividends"),
      Intraday(kSourceEodhd, L"EODHD_Intraday_%s.csv", L"Intraday"),
      Splits(kSourceEodhd, L"EODHD_Splits_%s.csv", L"Splits"),
      ShortVolume(kSourceEodhd, L"EODHD_ShortVolume_%s.csv", L"ShortVolume"),
      MarketCap(kSourceEodhd, L"EODHD_MarketCap_%s.json", L"MarketCap"),
      Exchanges(kSourceEodhd, L"EODHDExchanges.json", L"Exchanges") {
    exchanges_.reserve(std::size(kExchanges));
    for (const ExchangeRow& row : kExchanges) {
        const CString code(row.code);
        exchanges_.push_back(std::make_unique<CEODHDDataExchange>(
            L"EODHD__Exchange_" + code + L".json", L"Symbols", code, CString(row.name), row.id));
        exchangeList_.push_back(exchanges_.back().get());
    }
}

void CEODHDRequestCatalog::ReadExchangeSwitches() {
    for (const auto& exchange : exchanges_) exchange->ReadSwitch();
}

CEODHDDataExchange* CEODHDRequestCatalog::FindExchange(const wchar_t* code) {
    if (!code) return nullptr;
    if (*code == L'.') ++code;
    if (*code == L'\0') return nullptr;
    const size_t length = std::wcslen(code);
    for (const auto& exchange : exchanges_)
        if (static_cast<size_t>(exchange->m_strCode.GetLength()) == length &&
            std::wcscmp(exchange->m_strCode.GetString(), code) == 0)
            return exchange.get();
    return nullptr;
}

CString CEODHDRequestCatalog::GetExchangeName(std::uint32_t id) const {
    for (const auto& exchange : exchanges_)
        if (exchange->m_nId == id) return exchange->m_strName;
    return CString();
}

void CEODHDRequestCatalog::SetAccount(std::unique_ptr<CEODHDData_UserInfo> account) {
    std::lock_guard<std::mutex> lock(accountMutex_);
    account_ = std::move(account);
}

std::shared_ptr<const CEODHDData_UserInfo> CEODHDRequestCatalog::GetAccount() const {
    std::lock_guard<std::mutex> lock(accountMutex_);
    return account_;
}

void CEODHDRequestCatalog::SetSymbolLookup(SymbolLookup lookup, SymbolTableWrites writes) {
    std::lock_guard<std::mutex> lock(lookupMutex_);
    lookup_ = std::move(lookup);
    writes_ = std::move(writes);
    ++installs_;
}

std::uint64_t CEODHDRequestCatalog::SymbolLookupVersion() const {
    std::lock_guard<std::mutex> lock(lookupMutex_);
    // The install count in the high bits, the writes (or the calls) below them.
    const std::uint64_t low = writes_ ? static_cast<std::uint64_t>(writes_()) : ++untold_;
    return (installs_ << 40) ^ low;
}

bool CEODHDRequestCatalog::LookUpSymbol(const CString& symbol, CString& name, CString& exchange) const {
    // Held through the call: the owner's removal waits until no look-up reads its table.
    std::lock_guard<std::mutex> lock(lookupMutex_);
    return lookup_ && lookup_(symbol, name, exchange);
}

CEODHDRequestCatalog& GetEODHDRequestCatalog() {
    static CEODHDRequestCatalog catalog;
    return catalog;
}

bool OpenEODHDDataFile(const CString& fileName, const CString& firstSub, const CString& secondSub, int& age) {
    age = -1;
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    CFile file;
    // The data-files opener lays out folder + outer + inner + name.
    return options->GetDataFiles().OpenDataFolderFile(jov::options::folder_ids::kEodhd, secondSub, fileName,
                                                      firstSub, file, jov::options::kOpenExists, age);
}

CString GetSymbolExchangeCode(const CString& symbol) {
    const int dot = symbol.ReverseFind(L'.');
    return dot >= 1 ? symbol.Mid(dot + 1) : CString();
}
