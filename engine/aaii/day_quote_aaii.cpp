/*
 * Answers AAII requests for one database by taking each row through the field catalogue, the
 * company cache and the table that holds the field. Construction picks the folder, and OpenTables
 * makes the table objects and the catalogue. AnswerRequest then works row by row: LoadCompany
 * finds the company's keys, and the cell is read under the key its table uses. Rows whose name
 * begins with JOV go to AnswerDerivedRatio instead. The current symbol, the current company and
 * the missing-database mark are shared between these steps, so the symbol must be set before
 * LoadCompany runs.
 */
#include "engine/aaii/day_quote_aaii.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "common/client/request_array.h"
#include "engine/aaii/aaii_catalogue_entries.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/quote_settings.h"
#include "platform/win/text_convert.h"

namespace {

std::atomic<bool> gAAIIUsed{false};

// The AAII tables in the order they are made: tag, file below the folder, key field.
struct AAIITableRow {
    const wchar_t* tag;
    const wchar_t* file;
    const wchar_t* keyField;
};
// A catalogue entry reaches its table by the tag, so a tag here must match the entry's tableTag
// exactly. The last two tables are keyed by industry and sector, so their rows belong to a group
// rather than to one company.
constexpr AAIITableRow kAAIITables[] = {
    {L"SI_CI", L"Static\\si_ci", L"TICKER"},       {L"SI_ISA", L"Static\\si_isa", L"COMPANY_ID"},
    {L"SI_ISQ", L"Static\\si_isq", L"COMPANY_ID"}, {L"SI_BSA", L"Static\\si_bsa", L"COMPANY_ID"},
    {L"SI_BSQ", L"Static\\si_bsq", L"COMPANY_ID"}, {L"SI_CFA", L"Static\\si_cfa", L"COMPANY_ID"},
    {L"SI_CFQ", L"Static\\si_cfq", L"COMPANY_ID"}, {L"SI_DATE", L"Static\\si_date", L"COMPANY_ID"},
    {L"DRPS", L"Static\\drps", L"Ticker"},         {L"SI_PSD", L"dbfs\\si_psd", L"COMPANY_ID"},
    {L"SI_PSDA", L"dbfs\\si_psda", L"COMPANY_ID"}, {L"SI_PSDC", L"dbfs\\si_psdc", L"COMPANY_ID"},
    {L"SI_PSDD", L"dbfs\\si_psdd", L"COMPANY_ID"}, {L"SI_PSDH", L"dbfs\\si_psdh", L"COMPANY_ID"},
    {L"SI_PSDL", L"dbfs\\si_psdl", L"COMPANY_ID"}, {L"SI_PSDV", L"dbfs\\si_psdv", L"COMPANY_ID"},
    {L"SI_PERC", L"dbfs\\si_perc", L"COMPANY_ID"}, {L"SI_EE", L"dbfs\\si_ee", L"COMPANY_ID"},
    {L"SI_MLT", L"dbfs\\si_mlt", L"COMPANY_ID"},   {L"SI_RAT", L"dbfs\\si_rat", L"COMPANY_ID"},
    {L"SI_GR", L"dbfs\\si_gr", L"COMPANY_ID"},     {L"SI_VAL", L"dbfs\\si_val", L"COMPANY_ID"},
    {L"SI_MGAV2", L"dbfs\\si_mgav2", L"INDUSTRY"}, {L"SI_MGAVG", L"dbfs\\si_mgavg", L"SECTOR"},
};

// The folder option of database n: 63-66 for the alternate databases, 49 for the main one.
std::int32_t FolderOptionOf(int databaseNumber) {
    // Database 3 gives 62 + 3 = 65; 0 and any number outside 1-4 fall to 49.
    return databaseNumber >= 1 && databaseNumber <= 4 ? 62 + databaseNumber : 49;
}

// Upper case as MakeUpper gives it, with the ASCII letters of every name and key done inline.
CString Upper(const CString& text) {
    std::wstring out(text.GetString());
    // Text with a character from 0x80 up is handed to MakeUpper, starting from the untouched input
    // rather than from the partly converted copy.
    bool onlyAscii = true;
    for (wchar_t& c : out) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
        else if (c >= 0x80)
            onlyAscii = false;
    }
    if (onlyAscii) return CString(std::move(out));
    CString slow = text;
    slow.MakeUpper();
    return slow;
}

// The folder text as the set compares and stores it: ending in the path separator.
CString WithSeparator(const CString& folder) { return folder.Right(1) == L"/" ? folder : folder + L"/"; }

void NoErrorMessage(CODE4*, short, long) {}

CDayQuote* MakeAAIISet(int sourceId, CDayQuoteThread* owner, HWND notifyWindow) {
    return new CDayQuoteAAII(sourceId, owner, notifyWindow);
}

}  // namespace

bool IsAAIIUsageMarked() { return gAAIIUsed.load(); }

void RegisterAAIIQuoteSets() {
    for (int sourceId = kAAIIFirstSourceId; sourceId <= kAAIILastSourceId; ++sourceId)
        RegisterQuoteSetClass(sourceId, &MakeAAIISet);
}

CDayQuoteAAII::CDayQuoteAAII(int sourceId, CDayQuoteThread* owner, HWND notifyWindow)
    : CDayQuote(sourceId, owner, notifyWindow, NoStream{}), databaseNumber_(sourceId - kAAIIFirstSourceId) {
    folder_ = QuoteStringOption(FolderOptionOf(databaseNumber_));
    OpenTables();
}

CDayQuoteAAII::~CDayQuoteAAII() { CloseTables(); }

void CDayQuoteAAII::OpenTables() {
    // On a reopen the context is still initialised from before and is undone first. The flags are
    // set after code4initLow has prepared the context and before the tables receive its address.
    // The catalogue comes last because it resolves each entry's tag to a table pointer.
    if (context_.initialised) code4initUndo(&context_);
    code4initLow(&context_);
    code4largeOn(&context_);
    error4callback(&context_, &NoErrorMessage);
    context_.autoOpen = 0;
    context_.errOff = 0;
    context_.safety = 0;
    for (const AAIITableRow& row : kAAIITables)
        tables_[row.tag] = std::make_unique<CAAIIDBConnect>(&context_, folder_, row.file, row.keyField);
    LoadFieldCatalogue();
}

// Closes the files while the table objects still exist, then drops the maps. tableOfField_ holds
// plain pointers into catalogue_ and tables_, and currentCompany_ points into companies_, so they
// must all go together. currentCompanySymbol_ may stay, since LoadCompany relies on it only with a
// non-null current company.
void CDayQuoteAAII::CloseTables() {
    code4close(&context_);
    tableOfField_.clear();
    catalogue_.clear();
    tables_.clear();
    companies_.clear();
    currentCompany_ = nullptr;
}

void CDayQuoteAAII::AddField(const char* name, const char* tableTag, const char* columnPattern,
                             const char* typeLetter, int periodic, int maxPeriod, const char* description,
                             const char* group) {
    catalogue_[Upper(CString(name)).GetString()] =
        std::make_unique<CAAIIField>(CString(tableTag), CString(columnPattern), CString(typeLetter),
                                     CString(description), CString(group), periodic, maxPeriod);
}

void CDayQuoteAAII::LoadFieldCatalogue() {
    catalogue_.reserve(jov::aaii::kAAIICatalogueSize);
    for (const jov::aaii::AAIICatalogueEntry& e : jov::aaii::kAAIICatalogueEntries)
        AddField(e.name, e.tableTag, e.columnPattern, e.typeLetter, e.periodic, e.maxPeriod, e.description,
                 e.group);
    // Each entry's table, found once rather than by its tag on every read.
    tableOfField_.clear();
    for (const auto& [name, field] : catalogue_) tableOfField_[field.get()] = FindTable(field->GetTableTag());
}

CAAIIDBConnect* CDayQuoteAAII::TableOf(const CAAIIField& field) const {
    const auto found = tableOfField_.find(&field);
    // An entry added by AddField after the catalogue was loaded is not in the map, so its tag is
    // looked up here.
    return found == tableOfField_.end() ? FindTable(field.GetTableTag()) : found->second;
}

const CAAIIField* CDayQuoteAAII::FindField(const CString& name) const {
    return FindUpperCaseField(Upper(name));
}

const CAAIIField* CDayQuoteAAII::FindUpperCaseField(const CString& name) const {
    const auto found = catalogue_.find(name.GetString());
    return found == catalogue_.end() ? nullptr : found->second.get();
}

CAAIIDBConnect* CDayQuoteAAII::FindTable(const CString& tag) const {
    const auto found = tables_.find(tag.GetString());
    return found == tables_.end() ? nullptr : found->second.get();
}

// Fills currentCompany_ with the id, ticker, sector and industry keys of currentSymbol_. The
// tables are searched once per symbol; later calls take the cached entry, even one marked as not
// found, until CloseTables empties the cache.
void CDayQuoteAAII::LoadCompany() {
    // Every row of a request asks for the same company.
    if (currentCompany_ && currentCompanySymbol_ == currentSymbol_) return;
    currentCompanySymbol_ = currentSymbol_;
    if (currentCompany_ && currentCompany_->slots[CAAIILoadedData::kTicker] != currentSymbol_)
        currentCompany_ = nullptr;
    if (const auto cached = companies_.find(currentSymbol_.GetString()); cached != companies_.end()) {
        currentCompany_ = cached->second.get();
        return;
    }
    auto entry = std::make_unique<CAAIILoadedData>();
    // The plain pointer stays valid after the move, because the map takes over ownership without
    // moving the object itself.
    currentCompany_ = entry.get();
    companies_[currentSymbol_.GetString()] = std::move(entry);

    CAAIIDBConnect* companies = FindTable(L"SI_CI");
    gAAIIUsed.store(true);
    CString companyId, ticker;
    if (companies->FindCompany(currentSymbol_, companyId, ticker)) {
        currentCompany_->slots[CAAIILoadedData::kCompanyId] = companyId;
        currentCompany_->slots[CAAIILoadedData::kTicker] = ticker;
    } else {
        // This text in companyId tells a missing database from an unknown symbol. The mark then
        // holds for every symbol of the set until ChangeDatabasePath succeeds.
        if (companyId == L"Not Found") databaseMissing_ = true;
        currentCompany_->slots[CAAIILoadedData::kCompanyId] = kAAIINotFound;
        currentCompany_->slots[CAAIILoadedData::kTicker] = kAAIINotFound;
    }
    // The sector and industry codes of the ticker found (the symbol itself when none was).
    const struct {
        CAAIILoadedData::Slot slot;
        const char* column;
    } codes[] = {{CAAIILoadedData::kSectorCode, "IND_2_DIG"}, {CAAIILoadedData::kIndustryCode, "IND_3_DIG"}};
    for (const auto& code : codes) {
        if (companies->Open() && companies->Seek(ticker))
            currentCompany_->slots[code.slot] = companies->ReadText(code.column);
        else
            currentCompany_->slots[code.slot] = kAAIINotFound;
    }
}

void CDayQuoteAAII::TranslateExchangeCode(CRequestArray& request, LONG row) {
    exchangeCodes_.Translate(&context_, folder_, request, row);
}
void CDayQuoteAAII::TranslateSectorCode(CRequestArray& request, LONG row) {
    sectorCodes_.Translate(&context_, folder_, request, row);
}
void CDayQuoteAAII::TranslateSPCode(CRequestArray& request, LONG row) {
    spCodes_.Translate(&context_, folder_, request, row);
}
void CDayQuoteAAII::TranslateDowCode(CRequestArray& request, LONG row) {
    dowCodes_.Translate(&context_, folder_, request, row);
}

// Expects the name in upper case. A new coded name with another first letter needs that letter in
// the test below, or the method returns before the comparisons.
void CDayQuoteAAII::TranslateIfCode(const CString& name, CRequestArray& request, LONG row) {
    // Every coded name begins with one of these letters; the others need no comparison.
    const wchar_t first = name.IsEmpty() ? 0 : name[0];
    if (first != L'E' && first != L'S' && first != L'I' && first != L'D') return;
    if (name == L"EXCHANGE")
        TranslateExchangeCode(request, row);
    else if (name == L"SECTOR" || name == L"INDUSTRY")
        TranslateSectorCode(request, row);
    else if (name == L"DOWCOMPONENT")
        TranslateDowCode(request, row);
    else if (name == L"SPCOMPONENT")
        TranslateSPCode(request, row);
}

void CDayQuoteAAII::AnswerRequest(CRequestArray& request) {
    currentSymbol_ = request.GetSymbol();
    // The two folder symbols are commands, not companies: they are answered in row 1 and never
    // reach LoadCompany.
    if (currentSymbol_ == L"JOVCHANGEDBPATH") {
        ChangeDatabasePath(request);
        return;
    }
    if (currentSymbol_ == L"JOVGETDBPATH") {
        request.SetAnswerText(1, folder_);
        return;
    }
    for (LONG row = 1;; ++row) {
        const LONG fieldId = request.GetFieldId(row);
        if (fieldId == -1) break;
        AnswerFieldRow(request, row, fieldId);
    }
}

void CDayQuoteAAII::AnswerFieldRow(CRequestArray& request, LONG row, LONG fieldId) {
    // GetCellText takes the column first and the row second, GetCellInt the other way round. The
    // sign of the period is dropped, so -3 reads as 3.
    const CString name = Upper(request.GetCellText(2, row));
    const int period = std::abs(static_cast<int>(request.GetCellInt(row, 3)));
    if (name.Left(3) == L"JOV") {
        AnswerDerivedRatio(request, row);
        return;
    }
    const CAAIIField* field = FindUpperCaseField(name);
    if (!field || (field->IsPeriodic() && period > field->GetMaxPeriod())) {
        request.SetAnswerShort(row, kStatusError);
        return;
    }
    // Descriptions of plain fields come from the catalogue alone, so they are given even when the
    // database is missing.
    if (fieldId == kFieldAAIIDescription) {
        request.SetAnswerText(row, field->GetDescription(period));
        return;
    }
    if (fieldId != kFieldAAIIValue) return;
    LoadCompany();
    if (databaseMissing_) {
        request.SetAnswerShort(row, kStatusError);
        return;
    }
    const CString& ticker = currentCompany_->slots[CAAIILoadedData::kTicker];
    if (name == L"SYMBOL") {
        if (ticker == kAAIINotFound)
            request.SetAnswerShort(row, kStatusNotAvailable);
        else
            request.SetAnswerText(row, ticker);
        return;
    }
    CAAIIDBConnect* table = TableOf(*field);
    if (!table) return;
    // The table's key field picks the slot: SI_MGAVG is keyed by SECTOR, so it is read with the
    // sector code and gives the row of the company's sector.
    const CString& key = currentCompany_->slots[table->GetKeySlot()];
    if (table->ReadIntoAnswer(key, *field, period, request, row)) TranslateIfCode(name, request, row);
    // Written last so that it replaces whatever the read with the key "!!!" left in the row.
    if (key == kAAIINotFound) request.SetAnswerShort(row, kStatusNotAvailable);
}

void CDayQuoteAAII::ChangeDatabasePath(CRequestArray& request) {
    const CString requested = request.GetCellText(2, 1);
    if (requested.IsEmpty()) {
        request.SetAnswerShort(1, kStatusError);
        return;
    }
    // The folder is kept as given: on this file system letter case names another folder, so
    // only the comparison with the current folder ignores it.
    const CString folder = WithSeparator(requested);
    // Both sides get a separator first, so /data/aaii and /DATA/AAII/ count as the same folder.
    if (folder.CompareNoCase(WithSeparator(folder_).GetString()) == 0) {
        request.SetAnswerText(1, L"Already active");
        return;
    }
    std::error_code error;
    const std::filesystem::path setup = jov::xbase::FindFileIgnoringCase(
        std::filesystem::path(jov::Utf8FromWide(folder.GetString())) / "setup.dbf");
    // A folder is accepted when it holds a setup.dbf in any letter case. The test comes before
    // anything is closed, so a refused path leaves the set as it was. The error_code form keeps
    // is_regular_file from throwing.
    if (setup.empty() || !std::filesystem::is_regular_file(setup, error)) {
        request.SetAnswerText(1, L"Not found, unchanged");
        return;
    }
    // OpenTables hands folder_ to each table, so it changes first. Closing also empties the
    // company cache, whose keys belong to the old database.
    folder_ = folder;
    CloseTables();
    OpenTables();
    // The new folder holds a database, so a mark left by the old one no longer holds.
    databaseMissing_ = false;
    request.SetAnswerText(1, L"Changed");
}
