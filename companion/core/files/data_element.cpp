#include "companion/core/files/data_element.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "common/helpers/number_text.h"
#include "companion/core/files/xml_names.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "platform/com/ole_variant.h"

namespace rows = jov::companion::rows;

namespace {

// The attributes of a "Data" element, in the order the file writes them.
enum class Attribute : std::size_t {
    Symbol,
    Source,
    Quantity,
    Price,
    Fees,
    Date,
    SellPrice,
    SellFees,
    SellDate,
    AlertHigh,
    AlertLow,
    AlertTrailingStop,
    HistoricSymbol,
    HistoricSource,
    CustomText1,
    CustomValue1,
    CustomText2,
    CustomValue2,
    Short,
    EquityType,
    OptionUnderlyingStock,
    OptionUnderlyingSource,
    OptionExpirationDate,
    OptionStrikePrice,
    DoNotRefreshOnceSold,
    Count
};

constexpr std::size_t kAttributeCount = static_cast<std::size_t>(Attribute::Count);

// String literals, so each name's data is also a terminated text.
constexpr std::string_view kAttributeNames[] = {
    "Symbol",
    "Source",
    "Quantity",
    "Price",
    "Fees",
    "Date",
    "SellPrice",
    "SellFees",
    "SellDate",
    "AlertHigh",
    "AlertLow",
    "AlertTrailingStop",
    "HistoricSymbol",
    "HistoricSource",
    "CustomText1",
    "CustomValue1",
    "CustomText2",
    "CustomValue2",
    "Short",
    "EquityType",
    "OptionUnderlyingStock",
    "OptionUnderlyingSource",
    "OptionExpirationDate",
    "OptionStrikePrice",
    "DoNotRefreshOnceSold",
};
static_assert(std::size(kAttributeNames) == kAttributeCount);

const char* NameOf(Attribute attribute) {
    return kAttributeNames[static_cast<std::size_t>(attribute)].data();
}

// A number attribute and the row field it holds.
struct NumberAttribute {
    Attribute attribute;
    LONG fieldId;
};

// The purchase, sale and alert numbers, in the order the file writes them after "Source".
constexpr NumberAttribute kPurchaseAndSale[] = {
    {Attribute::Quantity, rows::kQuantity},   {Attribute::Price, rows::kPurchasePrice},
    {Attribute::Fees, rows::kFees},           {Attribute::Date, rows::kPurchaseDate},
    {Attribute::SellPrice, rows::kSellPrice}, {Attribute::SellFees, rows::kSellFees},
    {Attribute::SellDate, rows::kSellDate},   {Attribute::AlertHigh, rows::kHighAlert},
    {Attribute::AlertLow, rows::kLowAlert},   {Attribute::AlertTrailingStop, rows::kTrailingStopAlert},
};

// Legacy real-time source names that now all mean Yahoo.
constexpr const wchar_t* kLegacyYahooSources[] = {L"YAHOO-ECN", L"YAHOO-EU", L"YAHOO-UK", L"YAHOO-RT",
                                                  L"MSN",       L"GOOGLE",   L"YAHOO-INT"};
constexpr const wchar_t* kYahoo = L"YAHOO";

// The longest plain decimal read without ParseNumber; far from a double's range either way.
constexpr std::size_t kLongestPlainDecimal = 64;

// Powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Up to this many digits the digits as a whole number are exact in a double.
constexpr int kExactDigits = 15;

// A number attribute's value as ParseNumber reads it. The form the writer gives every number (an
// optional minus, digits, and optionally a point and more digits) is read straight from the
// file's text, which is what ParseNumber does with it after making a wide text of it; every
// other form goes to ParseNumber. A decimal of few digits is its digits as a whole number over a
// power of ten: both are exact, and the one division rounds once, correctly, as from_chars does.
double ReadNumber(const char* text) {
    if (!text) return 0.0;
    const bool negative = *text == '-';
    const char* const first = text + (negative ? 1 : 0);
    const char* end = first;
    std::uint64_t digits = 0;  // meaningful up to kExactDigits digits
    int count = 0;
    int decimals = -1;  // digits after the point; -1 without a point
    for (;; ++end) {
        if (*end >= '0' && *end <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(*end - '0');
            ++count;
            if (decimals >= 0) ++decimals;
        } else if (*end == '.' && decimals < 0 && count > 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    const bool plain = *end == '\0' && count > 0 && decimals != 0 &&
                       static_cast<std::size_t>(end - text) <= kLongestPlainDecimal;
    if (!plain) return ParseNumber(CString(text));
    double number = 0.0;
    if (count > kExactDigits) {
        std::from_chars(text, end, number);
        return number;
    }
    number = static_cast<double>(digits) / kExactPowersOfTen[decimals < 0 ? 0 : decimals];
    return negative ? -number : number;
}

// A "Data" element's attributes, found in one pass over them.
class DataAttributes {
  public:
    explicit DataAttributes(const pugi::xml_node& element) {
        FindAttributes(element, kAttributeNames, m_values);
    }

    // Empty when the attribute is missing.
    CString Text(Attribute attribute) const {
        const char* value = Value(attribute);
        return value && *value ? CString(value) : CString();
    }
    double Number(Attribute attribute) const { return ReadNumber(Value(attribute)); }
    // True when the attribute is there and its text is `expected`, which needs no wide text.
    bool Holds(Attribute attribute, std::string_view expected) const {
        const char* value = Value(attribute);
        return value && value == expected;
    }

  private:
    const char* Value(Attribute attribute) const { return m_values[static_cast<std::size_t>(attribute)]; }

    std::array<const char*, kAttributeCount> m_values;
};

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

void Add(pugi::xml_node& element, Attribute attribute, const CString& text) {
    AddAttribute(element, NameOf(attribute), text);
}

void AddNumber(pugi::xml_node& element, Attribute attribute, double value) {
    Add(element, attribute, FormatNumberTrimmed(value));
}

CString RealtimeSource(CString text) {
    if (text.IsEmpty()) return text;  // most rows take the default source
    for (const wchar_t* legacy : kLegacyYahooSources)
        if (text == legacy) return kYahoo;
    return text;
}

// The equity type of a row that names none.
const CString& StockType() {
    static const CString stock(CCompData::kStock);
    return stock;
}

}  // namespace

bool WriteDataElement(const CCompData& record, pugi::xml_node& parent) {
    pugi::xml_node element = parent.append_child("Data");
    if (record.GetKind() == CCompData::kBlankLine) {
        Add(element, Attribute::Symbol, CCompData::kBlankLineSymbol);
        return true;
    }
    Add(element, Attribute::Symbol, record.GetSymbol());
    Add(element, Attribute::Source, TextOf(record, rows::kSource));
    for (const NumberAttribute& number : kPurchaseAndSale)
        AddNumber(element, number.attribute, NumberOf(record, number.fieldId));
    Add(element, Attribute::HistoricSymbol, TextOf(record, rows::kHistoricSymbol));
    Add(element, Attribute::HistoricSource, TextOf(record, rows::kHistoricSource));
    Add(element, Attribute::CustomText1, EncodeQuotes(TextOf(record, rows::kCustomText1)));
    AddNumber(element, Attribute::CustomValue1, NumberOf(record, rows::kCustomValue1));
    Add(element, Attribute::CustomText2, EncodeQuotes(TextOf(record, rows::kCustomText2)));
    AddNumber(element, Attribute::CustomValue2, NumberOf(record, rows::kCustomValue2));
    if (record.IsShort()) Add(element, Attribute::Short, L"1");
    Add(element, Attribute::EquityType, TextOf(record, rows::kEquityType));
    if (!record.GetOptionUnderlyingStock().IsEmpty())
        Add(element, Attribute::OptionUnderlyingStock, record.GetOptionUnderlyingStock());
    if (!record.GetOptionUnderlyingSource().IsEmpty())
        Add(element, Attribute::OptionUnderlyingSource, record.GetOptionUnderlyingSource());
    if (record.GetOptionExpirationDate() != 0)
        AddNumber(element, Attribute::OptionExpirationDate, record.GetOptionExpirationDate());
    if (record.GetOptionStrikePrice() != 0)
        AddNumber(element, Attribute::OptionStrikePrice, record.GetOptionStrikePrice());
    if (FlagOf(record, rows::kFreezeWhenSold)) Add(element, Attribute::DoNotRefreshOnceSold, L"1");
    return true;
}

void ReadDataElement(CCompData& record, const CString& symbol, const pugi::xml_node& element) {
    ReadDataElement(record, symbol, element, CCompData::Today());
}

void ReadDataElement(CCompData& record, const CString& symbol, const pugi::xml_node& element, double today) {
    // One recalculation once every field is in, instead of one per field.
    const CCompData::Fill fill(record, today);
    record.SetSymbol(symbol);
    if (record.GetKind() == CCompData::kBlankLine) return;

    const DataAttributes attributes(element);
    auto text = [&attributes](Attribute attribute) { return attributes.Text(attribute); };
    auto number = [&attributes](Attribute attribute) { return attributes.Number(attribute); };

    record.SetFieldText(rows::kSource, RealtimeSource(text(Attribute::Source)));
    for (const NumberAttribute& field : kPurchaseAndSale)
        record.SetFieldNumber(field.fieldId, number(field.attribute));
    record.SetFieldText(rows::kHistoricSymbol, text(Attribute::HistoricSymbol));
    const CString historicSource = text(Attribute::HistoricSource);
    record.SetFieldText(rows::kHistoricSource, historicSource == L"MSN" ? CString(kYahoo) : historicSource);
    // The record cuts free texts to their longest length.
    record.SetFieldText(rows::kCustomText1, DecodeQuotes(text(Attribute::CustomText1)));
    record.SetFieldNumber(rows::kCustomValue1, number(Attribute::CustomValue1));
    record.SetFieldText(rows::kCustomText2, DecodeQuotes(text(Attribute::CustomText2)));
    record.SetFieldNumber(rows::kCustomValue2, number(Attribute::CustomValue2));
    // "Long", "Short", or a whole number (non-zero: short); nothing reads long.
    record.SetFieldText(rows::kShort, text(Attribute::Short));
    // Most rows are stocks, whose type needs no text of its own.
    const CString equityType =
        attributes.Holds(Attribute::EquityType, "Stock") ? CString() : text(Attribute::EquityType);
    record.SetFieldText(rows::kEquityType, equityType.IsEmpty() ? StockType() : equityType);
    record.SetOptionUnderlyingStock(text(Attribute::OptionUnderlyingStock));
    record.SetOptionUnderlyingSource(text(Attribute::OptionUnderlyingSource));
    record.SetOptionExpirationDate(number(Attribute::OptionExpirationDate));
    record.SetOptionStrikePrice(number(Attribute::OptionStrikePrice));
    // Any text but "0" or nothing sets the flag.
    const CString freeze = text(Attribute::DoNotRefreshOnceSold);
    record.SetFieldText(rows::kFreezeWhenSold, freeze.IsEmpty() || freeze == L"0" ? L"0" : L"1");
}
