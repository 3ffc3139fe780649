/*
 * Turns parsed EODHD JSON items into typed entries. An entry class is paired with a key table that
 * names its fields and says whether they are text, doubles or integers, and its constructor passes
 * that table to the shared base together with the item. The dividend entries then derive day
 * numbers from their date texts, so the base has to be built before those lines run.
 */
#include "engine/fundamentals/eodhd_readers.h"

#include "engine/fundamentals/eodhd_text_helpers.h"
#include "engine/settings/global_options.h"

namespace {

constexpr CEODHDValue::Kind T = CEODHDValue::kText;
constexpr CEODHDValue::Kind D = CEODHDValue::kDouble;
constexpr CEODHDValue::Kind I = CEODHDValue::kInt;

const CEODHDKey kExchangeSymbolKeys[] = {{L"Code", T},     {L"Name", T}, {L"Country", T}, {L"Exchange", T},
                                         {L"Currency", T}, {L"Type", T}, {L"Isin", T}};
const CEODHDKey kUserInfoKeys[] = {{L"name", T},           {L"email", T},       {L"subscriptionType", T},
                                   {L"paymentMethod", T},  {L"apiRequests", I}, {L"apiRequestsDate", T},
                                   {L"dailyRateLimit", I}, {L"inviteToken", T}, {L"inviteTokenClicked", I},
                                   {L"extraLimit", I}};
const CEODHDKey kExchangeInfoKeys[] = {
    {L"Name", T}, {L"Code", T}, {L"OperatingMIC", T}, {L"Country", T}, {L"Currency", T}};
const CEODHDKey kDividendKeys[] = {{L"date", T},        {L"declarationDate", T}, {L"recordDate", T},
                                   {L"paymentDate", T}, {L"period", T},          {L"currency", T},
                                   {L"value", D},       {L"unadjustedValue", D}};
const CEODHDKey kBulkDividendKeys[] = {
    {L"code", T},     {L"exchange", T},        {L"date", T},       {L"value", D, L"dividend"},
    {L"currency", T}, {L"declarationDate", T}, {L"recordDate", T}, {L"paymentDate", T},
    {L"period", T},   {L"unadjustedValue", D}};

}  // namespace

// Rewrites the text Find points to in place, which counts on "Name" staying in
// kExchangeSymbolKeys.
JOV_EODHD_ENTRY_KEYS(CEODHDData_ExchangeSymbol, kExchangeSymbolKeys) {
    DecodeHtmlEntities(Find(L"Name")->text);
}
JOV_EODHD_ENTRY_KEYS(CEODHDData_UserInfo, kUserInfoKeys) {}
JOV_EODHD_ENTRY_KEYS(CEODHDData_ExchangeInfo, kExchangeInfoKeys) {}

const std::span<const CEODHDKey> CEODHDData_Dividends::kKeys{kDividendKeys};
const std::span<const CEODHDKey> CEODHDData_BulkDividend::kKeys{kBulkDividendKeys};

CString CEODHDData_BulkDividend::SymbolKey() const {
    return EODHDSymbolKey(Text(L"code"), Text(L"exchange"));
}

// Both dividend key tables list the four date names looked up here, and a further table passed to
// this constructor needs them too.
CEODHDDatedDividend::CEODHDDatedDividend(std::unique_ptr<CJsonItem> item, std::span<const CEODHDKey> keys)
    : CEODHDEntry(std::move(item), keys) {
    // A null date reads as empty text, whose day number is 0.
    dateDay = EODHDDayOf(Text(L"date"));
    // The day numbers are taken once, at construction; a later change to a date text would not
    // reach them.
    declarationDateDay = EODHDDayOf(Text(L"declarationDate"));
    recordDateDay = EODHDDayOf(Text(L"recordDate"));
    paymentDateDay = EODHDDayOf(Text(L"paymentDate"));
}
