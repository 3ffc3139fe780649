/*
 * Runs the requests to the data service and turns each answer into rows, bars and marks. An equity
 * exchange starts a result, posts one part at a time and reads the reply's headers before its
 * body, because the headers name the part and carry the version references that decide which part
 * is fetched next. Files from the zip body go into the package if their version differs from the
 * stored one, and finishing copies the usable bars out before the package moves into the result.
 * The intraday calls share the transfer and zip steps but fill a separate market package.
 */
#include "engine/providers/jov2/jov2_historic_simple.h"

#include <atomic>
#include <chrono>
#include <cmath>

#include "engine/core/date_helpers.h"
#include "engine/core/program_version.h"
#include "engine/core/shutdown_wait.h"
#include "engine/core/status_logs.h"
#include "engine/net/url_encode.h"
#include "engine/providers/jov2/package_archive.h"
#include "engine/providers/jov2/raw_quote_jov2_ohlcv.h"
#include "engine/settings/global_options.h"
#include "engine/settings/market_time_service.h"
#include "engine/settings/option_ids.h"

namespace {

using namespace std::chrono_literals;

// The equity exchange pauses its thread this long after a transport error.
constexpr auto kEquityErrorPause = 20s;
// The words "NOCHANGE", "FAILED--" and "NODATA--" all have this length. A zip archive has at least
// 22 bytes, so the length alone tells a status word from a package.
constexpr int kStatusWordLength = 8;

// Shared by all objects of the process; exchange(true) lets exactly one caller write the line,
// even when several threads open at once.
std::atomic<bool> noHostLogged{false};

double DefaultEasternNow() {
    const CGlobalOptions* options = GetGlobalOptions();
    return GetLocalNow() - (options ? options->GetMarketTime().GetLocalMinusMarket() : 0.0);
}

CString ProgramVersionTag() { return CString(kEngineVersionTag); }

}  // namespace

// Each pair starts with "&", the first one too: ReqType A and Symbol XYZ give
// "&ReqType=A&Symbol=XYZ". Keys are written as they are, so they must need no encoding.
CString BuildFormBody(std::initializer_list<std::pair<const wchar_t*, CString>> pairs) {
    CString body;
    for (const auto& [key, value] : pairs) {
        body += L'&';
        body += key;
        body += L'=';
        body += UrlEncodeUtf8(value);
    }
    return body;
}

CJOV2HistoricSimple::CJOV2HistoricSimple() : easternNow(DefaultEasternNow) {}

CJOV2HistoricSimple::~CJOV2HistoricSimple() { ClearResponse(); }

bool CJOV2HistoricSimple::Open() {
    const CGlobalOptions* options = GetGlobalOptions();
    CString host = options ? options->GetStringOption(jov::options::ids::kOwnDataHost) : CString();
    // The request paths begin with a slash, so slashes at the end of the address would be doubled.
    // An address made only of slashes becomes empty and counts as not set.
    host.TrimRight(L'/');
    if (host.IsEmpty()) {
        if (!noHostLogged.exchange(true)) AddStatusLine(kRealTimeSource, L"Own data service address not set");
        return false;
    }
    // ReadVersionHeaders depends on the kept header lines; without a data type from them no
    // package member would match.
    m_bKeepHeaders = true;
    return CjovCurlSingle::Open(L"JOV2", host, false, true);
}

// Only a failure under the equity log id waits, so a failed intraday call returns at once.
bool CJOV2HistoricSimple::FinishTransfer(int logId) {
    if (EndTransfer(logId)) return true;
    // The equity exchange gives the service a rest before its caller goes on, unless the
    // engine is stopping.
    if (logId == kHistoricalSource) WaitUnlessShuttingDown(kEquityErrorPause);
    ClearResponse();
    return false;
}

bool CJOV2HistoricSimple::ReadPackageReply(
    int logId, const std::function<void(const CString& name, const CString& content)>& onMember) {
    // The view refers to the response's own memory, so the members must be read before the
    // response is cleared.
    const bool readable = ReadPackageMembers(ResponseView(), onMember);
    ClearResponse();
    // An error page is no package: the exchange fails instead of reading as one without files.
    if (!readable) AddStatusLine(logId, L"Reply is no data package");
    return readable;
}

// --- The equity exchange. ---

bool CJOV2HistoricSimple::Differs(const wchar_t* column, const CString& reference) const {
    // No stored record, or a record without this column, counts as different, so the part is
    // fetched. The texts are compared for equality only: an older reference is a difference just
    // like a newer one.
    const CRowText* stored = stored_ ? stored_->Entry(column) : nullptr;
    return !stored || stored->value != reference;
}

// Part "A" is always sent; its reply decides about "All" and then "B". A part that needs no
// request still passes through the loop with send false, so that the next part gets its turn. With
// an unchanged "A", ZipAll stored as 7 and refX 7, but ZipB stored as 3 and refB 4, "All" is
// skipped and "B" is sent. An unknown symbol ends the loop but still returns true, since the
// service did answer.
bool CJOV2HistoricSimple::RequestEquityInfo(int kind, const CString& symbol,
                                            std::unique_ptr<CRawQuoteJOV2UpdateInfo> stored) {
    StartEquityResult(kind, symbol, std::move(stored));
    CString part = L"A";
    bool send = true;
    bool ok = false;
    for (;;) {
        ok = send ? SendEquityInfoRequest(part, symbol) && ReadEquityInfoReply() : true;
        if (!ok || result_->symbolNotFound) break;
        if (part == L"A") {
            if (noChange) {
                // With nothing stored there is no version to compare, so "no change" ends the
                // exchange as up to date.
                if (!stored_) {
                    result_->upToDate = true;
                    break;
                }
                // Both references come from the reply to "A" and must be compared now, because
                // sending the next part empties them.
                const bool allChanged = Differs(L"ZipAll", refX);
                if (!Differs(L"ZipB", refB) && !allChanged) {
                    result_->upToDate = true;
                    break;
                }
                part = L"All";
                send = allChanged;
            } else {
                part = L"All";
                send = !stored_ || Differs(L"ZipAll", refX);
            }
        } else if (part == L"All") {
            part = L"B";
            // refB comes from the latest reply: that of "All" if it was sent, otherwise still that
            // of "A".
            send = !stored_ || Differs(L"ZipB", refB);
        } else {
            break;
        }
    }
    // Runs after a failure too, so the result holds whatever the earlier parts brought.
    FinishEquityResult();
    return ok;
}

// Must run before any reply is read, because the readers use result_ and package_ without a null
// check.
void CJOV2HistoricSimple::StartEquityResult(int kind, const CString& symbol,
                                            std::unique_ptr<CRawQuoteJOV2UpdateInfo> stored) {
    result_ = std::make_unique<CJOV2EquityResult>();
    result_->symbol = symbol;
    result_->kind = kind;
    result_->sourceId = kHistoricalSource;
    stored_ = std::move(stored);
    package_ = std::make_unique<Cjov2iex2Data>();
}

// The bars are read from package_, so both transfers come before the move. Bars of the main list
// precede those of the extra list, and a date present in both appears twice. Afterwards package_
// is null until the next start.
void CJOV2HistoricSimple::FinishEquityResult() {
    TransferHistoricRows(1);
    TransferHistoricRows(2);
    result_->package = std::move(package_);
}

// The references are emptied first, so that one missing from the new reply does not keep its value
// from the previous part.
bool CJOV2HistoricSimple::SendEquityInfoRequest(const CString& part, const CString& symbol) {
    refA.Empty();
    refB.Empty();
    refC.Empty();
    refD.Empty();
    refX.Empty();
    const CRowText* storedPart = nullptr;
    if (stored_) {
        const wchar_t* column = part == L"A"     ? L"ZipA"
                                : part == L"B"   ? L"ZipB"
                                : part == L"C"   ? L"ZipC"
                                : part == L"D"   ? L"ZipD"
                                : part == L"All" ? L"ZipAll"
                                                 : nullptr;
        if (column) storedPart = stored_->Entry(column);
    }
    // The service gets the version held for this very part; no record, no entry and an empty entry
    // all send "NONE".
    const CString lastVersion =
        storedPart && !storedPart->value.IsEmpty() ? storedPart->value : CString(L"NONE");
    const CString body = BuildFormBody({{L"ReqType", part},
                                        {L"Symbol", symbol},
                                        {L"LastReqVer", lastVersion},
                                        {L"jovVer", ProgramVersionTag()}});
    return Perform(kEquityPath, body, true);
}

bool CJOV2HistoricSimple::ReadEquityInfoReply() {
    if (!FinishTransfer(kHistoricalSource)) return false;
    // Comes before the status word is judged, because the word's meaning depends on the data type
    // in the headers.
    ReadVersionHeaders();
    if (ResponseLength() == kStatusWordLength) {
        CString word;
        DecodeResponseUtf8(word);
        ClearResponse();
        // A status word for another part than "A" only means that no files came; the exchange goes
        // on.
        if (dataType != L"A") return true;
        if (word == L"NOCHANGE") {
            noChange = true;
            // A copy is needed because stored_ still serves the comparisons of the later parts.
            // The package gets a record this way even though no update information file came, and
            // SetZipColumn can then note new references in it.
            if (!package_->UpdateInfo() && stored_)
                package_->SetUpdateInfo(std::unique_ptr<CRawQuoteJOV2UpdateInfo>(stored_->Clone()));
        } else if (word == L"FAILED--" || word == L"NODATA--") {
            result_->symbolNotFound = true;
            AddStatusLine(kHistoricalSource, L"Symbol Not Found");
        }
        return true;
    }
    return ReadPackageReply(kHistoricalSource, [this](const CString& name, const CString& content) {
        AddEquityInfoFile(name, content);
    });
}

void CJOV2HistoricSimple::ReadVersionHeaders() {
    static const struct {
        const wchar_t* marker;
        CString CJOV2HistoricSimple::*target;
    } kHeaders[] = {
        {L"data-refA: ", &CJOV2HistoricSimple::refA}, {L"data-refB: ", &CJOV2HistoricSimple::refB},
        {L"data-refC: ", &CJOV2HistoricSimple::refC}, {L"data-refD: ", &CJOV2HistoricSimple::refD},
        {L"data-refX: ", &CJOV2HistoricSimple::refX}, {L"data-type: ", &CJOV2HistoricSimple::dataType},
    };
    for (const CString& line : m_headerLines) {
        const int colon = line.Find(L':');
        // Skips lines without a name before a colon, such as the HTTP status line and the blank
        // line that ends the headers.
        if (colon < 1) continue;
        // Skips the colon and the space after it: in "data-refA: 15" the colon is at index 9 and
        // the value starts at 11.
        CString value = line.Mid(colon + 2);
        value.Replace(L"\r\n", L"");
        for (const auto& header : kHeaders) {
            if (line.Find(header.marker) < 0) continue;
            this->*header.target = value;
            break;
        }
    }
    // Otherwise the next reply would be read together with the lines of this one.
    m_headerLines.clear();
}

namespace {

// The per-symbol package members and the row types they carry, by the reply's data type.
struct EquityMember {
    const wchar_t* dataType;
    const wchar_t* name;
    // The file type by which Cjov2iex2Data chooses the list or slot, for example 3 for the price
    // history in list 1.
    int rowType;
};

// A file counts only under its own data type: HistoricV2.csv in a reply of type "A" is ignored.
constexpr EquityMember kEquityMembers[] = {
    {L"A", L"CompanyInfoV2.csv", 21},
    {L"A", L"CompanyStatsV2.csv", 22},
    {L"A", L"AdvancedStatsV2.csv", 73},
    {L"A", L"HistoricExtraV2.csv", 4},
    {L"B", L"DividendsV2.csv", 1},
    {L"B", L"SplitsV2.csv", 2},
    {L"B", L"CashFlowQV2.csv", 5},
    {L"B", L"CashFlowYV2.csv", 6},
    {L"B", L"BalanceSheetQV2.csv", 7},
    {L"B", L"BalanceSheetYV2.csv", 8},
    {L"B", L"IncomeStatementQV2.csv", 9},
    {L"B", L"IncomeStatementYV2.csv", 10},
    {L"B", L"EarningsV2.csv", 11},
    {L"B", L"EarningsYV2.csv", 12},
    {L"B", L"EstimatesV2.csv", 19},
    {L"B", L"TargetV2.csv", 20},
    {L"B", L"DividendsNextV2.csv", 17},
    {L"B", L"SplitsNextV2.csv", 18},
    {L"C", L"10KV2.csv", 13},
    {L"C", L"10QV2.csv", 14},
    {L"All", L"HistoricV2.csv", 3},
};

constexpr const wchar_t* kUpdateInfoMember = L"jovUpdateInfoV2.csv";

}  // namespace

// Does nothing while the package has no update information. The column must be one the record
// knows, as the entry is used unchecked.
void CJOV2HistoricSimple::SetZipColumn(const wchar_t* column, const CString& reference) {
    CRawQuoteJOV2UpdateInfo* info = package_->UpdateInfo();
    if (!info) return;
    CRowText* entry = info->Entry(column);
    entry->value = reference;
    // NeedsPackageFile compares versions only for entries marked present, so the mark must go with
    // the value.
    entry->present = true;
}

void CJOV2HistoricSimple::AddEquityInfoFile(const CString& name, const CString& content) {
    if (name == kUpdateInfoMember) {
        if (dataType == L"A") {
            // Filing the text builds the record that SetZipColumn writes to, so this comes first.
            // For the other parts the file's content is not read; only the reference goes into the
            // record already there.
            package_->AddFile(74, content.str());
            SetZipColumn(L"ZipA", refA);
        } else if (dataType == L"B") {
            SetZipColumn(L"ZipB", refB);
        } else if (dataType == L"C") {
            SetZipColumn(L"ZipC", refC);
        } else if (dataType == L"D") {
            SetZipColumn(L"ZipD", refD);
        } else if (dataType == L"All") {
            SetZipColumn(L"ZipAll", refX);
        }
        return;
    }
    for (const EquityMember& member : kEquityMembers) {
        if (dataType != member.dataType || name != member.name) continue;
        if (NeedsPackageFile(member.rowType)) package_->AddFile(member.rowType, content.str());
        return;
    }
}

// Compares the file's version in the stored record with the one in the package: stored 5 and
// received 6 takes the file, 5 and 5 leaves it out. An empty or absent stored version takes it,
// and a type without a column in the stored record is left out.
bool CJOV2HistoricSimple::NeedsPackageFile(int rowType) const {
    if (!stored_) return true;
    const CRowText* storedColumn = stored_->EntryOfFileType(rowType);
    if (!storedColumn) return false;
    const CRawQuoteJOV2UpdateInfo* received = package_->UpdateInfo();
    // Until the package has update information the stored entry is compared with itself, so a file
    // with a stored version is left out. The update information therefore has to come before the
    // files it describes.
    const CRowText* current = received ? received->EntryOfFileType(rowType) : storedColumn;
    if (storedColumn->present && !storedColumn->value.IsEmpty()) return storedColumn->value != current->value;
    return true;
}

void CJOV2HistoricSimple::TransferHistoricRows(int kind) {
    const auto& rows =
        package_->List(kind == 1 ? Cjov2iex2Data::kHistoricList : Cjov2iex2Data::kHistoricExtraList);
    const double now = easternNow();
    const double today = std::floor(now);
    // A bar of the current Eastern day is final only once the market day has closed, at 16:30.
    const double minutes = std::round((now - today) * 1440.0);
    // The limit is 990 minutes: at 16:29 the count is 989 and the day is still open. Rounding
    // keeps a tiny fraction error from turning 16:30 into 989.
    const bool dayClosed = minutes >= 16 * 60 + 30;
    for (const auto& base : rows) {
        // The cast relies on file types 3 and 4 being the ones filed in these two lists.
        const auto& row = static_cast<const CRawQuoteJOV2OHLCV&>(*base);
        const double date = ParseDateText(row.Date.value, CString());
        const double day = std::floor(date);
        // Drops dates that parse to zero or less, future days, and today while it is open.
        if (day <= 0 || day > today || (day == today && !dayClosed)) continue;
        result_->bars.push_back(
            {date, row.Open.value, row.High.value, row.Low.value, row.Close.value, row.Volume.value});
    }
}

// --- The intraday lists. ---

bool CJOV2HistoricSimple::RequestIntraday(const CString& part, const CString& version) {
    const CString sentVersion = version.IsEmpty() ? CString(L"0") : version;
    // Each request starts with empty lists, and a pointer taken earlier from MarketPackage is no
    // longer valid.
    market_ = std::make_unique<Cjov2iex2DataMarket>();
    const CString body =
        BuildFormBody({{L"ReqType", part}, {L"jovVer", ProgramVersionTag()}, {L"ReqVer", sentVersion}});
    if (!Perform(kIntradayPath, body, true)) return false;
    return ReadIntradayReply();
}

bool CJOV2HistoricSimple::ReadIntradayReply() {
    if (!market_) market_ = std::make_unique<Cjov2iex2DataMarket>();
    if (!FinishTransfer(kRealTimeSource)) return false;
    // An eight-byte answer that does not begin with "UPTO" returns true although it adds no rows.
    if (ResponseLength() == kStatusWordLength) {
        // "UPTO...": nothing new since the version sent.
        const bool news = ResponseView().substr(0, 4) != "UPTO";
        ClearResponse();
        return news;
    }
    return ReadPackageReply(kRealTimeSource, [this](const CString& name, const CString& content) {
        AddMarketListFile(name, content);
    });
}

void CJOV2HistoricSimple::AddMarketListFile(const CString& name, const CString& content) {
    if (name == L"QuoteListV2.csv") {
        market_->AddFile(65, content.str());
    } else if (name == L"CompanyInfoListV2.csv") {
        market_->AddFile(66, content.str());
    } else if (name == L"CompanyStatsListV2.csv") {
        market_->AddFile(67, content.str());
    } else if (name == L"ZipVer.txt") {
        // A text of "Ver=17" and a newline is kept as "17". Without the "Ver=" mark the previous
        // version stays.
        if (content.Find(L"Ver=") < 0) return;
        packageVersion_ = content;
        packageVersion_.Replace(L"Ver=", L"");
        packageVersion_.Replace(L"\n", L"");
    } else if (name == L"ERROR.txt" || name == L"UNKNOWN.txt") {
        AddStatusLine(kRealTimeSource, L"Error");
    }
}

bool CJOV2HistoricSimple::AddIntradaySymbols(const CString& part, const CString& version,
                                             const CString& symbols) {
    const CString sentVersion = version.IsEmpty() ? CString(L"0") : version;
    const CString body = BuildFormBody({{L"ReqType", part},
                                        {L"jovVer", ProgramVersionTag()},
                                        {L"ReqVer", sentVersion},
                                        {L"AddSYmbols", symbols}});
    if (!Perform(kAddSymbolsPath, body, true)) return false;
    if (!FinishTransfer(kRealTimeSource)) return false;
    // The whole answer must be "OK"; even a newline after it counts as not accepted.
    const bool accepted = ResponseView() == "OK";
    ClearResponse();
    return accepted;
}
