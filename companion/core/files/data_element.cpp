#include "companion/core/files/data_element.h"

#include "common/helpers/number_text.h"
#include "companion/core/files/xml_names.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "platform/com/ole_variant.h"

namespace rows = jov::companion::rows;

namespace {

// A number attribute: its name and the row field it holds.
struct NumberAttribute {
    const char* name;
    LONG fieldId;
};

// The purchase, sale and alert numbers, in the order the file writes them after "Source".
constexpr NumberAttribute kPurchaseAndSale[] = {
    {"Quantity", rows::kQuantity},   {"Price", rows::kPurchasePrice},
    {"Fees", rows::kFees},           {"Date", rows::kPurchaseDate},
    {"SellPrice", rows::kSellPrice}, {"SellFees", rows::kSellFees},
    {"SellDate", rows::kSellDate},   {"AlertHigh", rows::kHighAlert},
    {"AlertLow", rows::kLowAlert},   {"AlertTrailingStop", rows::kTrailingStopAlert},
};

// Legacy real-time source names that now all mean Yahoo.
constexpr const wchar_t* kLegacyYahooSources[] = {L"YAHOO-ECN", L"YAHOO-EU", L"YAHOO-UK", L"YAHOO-RT",
                                                  L"MSN",       L"GOOGLE",   L"YAHOO-INT"};
constexpr const wchar_t* kYahoo = L"YAHOO";

double NumberOf(const CCompData& record, LONG fieldId) {
    const COleVariant value = record.GetFieldValue(fieldId);
    return value.vt == VT_R8 ? value.dblVal : 0.0;
}

CString TextOf(const CCompData& record, LONG fieldId) {
    const COleVariant value = record.GetFieldValue(fieldId);
    return value.vt == VT_BSTR && value.bstrVal ? CString(value.bstrVal) : CString();
}

bool FlagOf(const CCompData& record, LONG fieldId) {
    const COleVariant value = record.GetFieldValue(fieldId);
    return value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE;
}

void AddNumber(pugi::xml_node& element, const char* name, double value) {
    AddAttribute(element, name, FormatNumberTrimmed(value));
}

CString RealtimeSource(const CString& text) {
    for (const wchar_t* legacy : kLegacyYahooSources)
        if (text == legacy) return kYahoo;
    return text;
}

}  // namespace

bool WriteDataElement(const CCompData& record, pugi::xml_node& parent) {
    pugi::xml_node element = parent.append_child("Data");
    if (record.GetKind() == CCompData::kBlankLine) {
        AddAttribute(element, "Symbol", CCompData::kBlankLineSymbol);
        return true;
    }
    AddAttribute(element, "Symbol", record.GetSymbol());
    AddAttribute(element, "Source", TextOf(record, rows::kSource));
    for (const NumberAttribute& number : kPurchaseAndSale)
        AddNumber(element, number.name, NumberOf(record, number.fieldId));
    AddAttribute(element, "HistoricSymbol", TextOf(record, rows::kHistoricSymbol));
    AddAttribute(element, "HistoricSource", TextOf(record, rows::kHistoricSource));
    AddAttribute(element, "CustomText1", EncodeQuotes(TextOf(record, rows::kCustomText1)));
    AddNumber(element, "CustomValue1", NumberOf(record, rows::kCustomValue1));
    AddAttribute(element, "CustomText2", EncodeQuotes(TextOf(record, rows::kCustomText2)));
    AddNumber(element, "CustomValue2", NumberOf(record, rows::kCustomValue2));
    if (record.IsShort()) AddAttribute(element, "Short", L"1");
    AddAttribute(element, "EquityType", TextOf(record, rows::kEquityType));
    if (!record.GetOptionUnderlyingStock().IsEmpty())
        AddAttribute(element, "OptionUnderlyingStock", record.GetOptionUnderlyingStock());
    if (!record.GetOptionUnderlyingSource().IsEmpty())
        AddAttribute(element, "OptionUnderlyingSource", record.GetOptionUnderlyingSource());
    if (record.GetOptionExpirationDate() != 0)
        AddNumber(element, "OptionExpirationDate", record.GetOptionExpirationDate());
    if (record.GetOptionStrikePrice() != 0)
        AddNumber(element, "OptionStrikePrice", record.GetOptionStrikePrice());
    if (FlagOf(record, rows::kFreezeWhenSold)) AddAttribute(element, "DoNotRefreshOnceSold", L"1");
    return true;
}

void ReadDataElement(CCompData& record, const CString& symbol, const pugi::xml_node& element) {
    record.SetSymbol(symbol);
    if (record.GetKind() == CCompData::kBlankLine) return;

    auto text = [&element](const char* name) { return GetAttributeText(name, element); };
    auto number = [&element](const char* name) { return ParseNumber(GetAttributeText(name, element)); };

    record.SetFieldText(rows::kSource, RealtimeSource(text("Source")));
    for (const NumberAttribute& field : kPurchaseAndSale)
        record.SetFieldNumber(field.fieldId, number(field.name));
    record.SetFieldText(rows::kHistoricSymbol, text("HistoricSymbol"));
    const CString historicSource = text("HistoricSource");
    record.SetFieldText(rows::kHistoricSource, historicSource == L"MSN" ? CString(kYahoo) : historicSource);
    // The record cuts free texts to their longest length.
    record.SetFieldText(rows::kCustomText1, DecodeQuotes(text("CustomText1")));
    record.SetFieldNumber(rows::kCustomValue1, number("CustomValue1"));
    record.SetFieldText(rows::kCustomText2, DecodeQuotes(text("CustomText2")));
    record.SetFieldNumber(rows::kCustomValue2, number("CustomValue2"));
    // "Long", "Short", or a whole number (non-zero: short); nothing reads long.
    record.SetFieldText(rows::kShort, text("Short"));
    const CString equityType = text("EquityType");
    record.SetFieldText(rows::kEquityType, equityType.IsEmpty() ? CString(CCompData::kStock) : equityType);
    record.SetOptionUnderlyingStock(text("OptionUnderlyingStock"));
    record.SetOptionUnderlyingSource(text("OptionUnderlyingSource"));
    record.SetOptionExpirationDate(number("OptionExpirationDate"));
    record.SetOptionStrikePrice(number("OptionStrikePrice"));
    // Any text but "0" or nothing sets the flag.
    const CString freeze = text("DoNotRefreshOnceSold");
    record.SetFieldText(rows::kFreezeWhenSold, freeze.IsEmpty() || freeze == L"0" ? L"0" : L"1");
}
