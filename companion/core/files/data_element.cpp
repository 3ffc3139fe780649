#include "companion/core/files/data_element.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "common/helpers/number_text.h"
#include "companion/core/files/xml_attribute_walk.h"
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
// The writer's form is read at any length: a huge number (a date of 1e300) is written with
// hundreds of digits, more than ParseNumber reads, and read back as 0 it was lost at the next save.
// A missing attribute and "0" are answered by ReadNumber.
double ReadOtherNumber(const char* text) {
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
    const bool plain = *end == '\0' && count > 0 && decimals != 0;
    if (!plain) return ParseNumber(CString(text));
    double number = 0.0;
    if (count > kExactDigits) {
        std::from_chars(text, end, number);
        return number;
    }
    number = static_cast<double>(digits) / kExactPowersOfTen[decimals < 0 ? 0 : decimals];
    return negative ? -number : number;
}

// A number attribute's value; most numbers of a row are 0, read without a call.
inline double ReadNumber(const char* text) {
    if (!text || (text[0] == '0' && text[1] == '\0')) return 0.0;
    return ReadOtherNumber(text);
}

// The attributes of each name length. Within a length, the first and the last letter (in lower
// case) tell the names apart, so that a name is compared in full with one known name at most.
namespace by_length {
using enum Attribute;
constexpr Attribute k4[] = {Fees, Date};
constexpr Attribute k5[] = {Short, Price};
constexpr Attribute k6[] = {Symbol, Source};
constexpr Attribute k8[] = {Quantity, SellFees, SellDate, AlertLow};
constexpr Attribute k9[] = {SellPrice, AlertHigh};
constexpr Attribute k10[] = {EquityType};
constexpr Attribute k11[] = {CustomText1, CustomText2};
constexpr Attribute k12[] = {CustomValue1, CustomValue2};
constexpr Attribute k14[] = {HistoricSymbol, HistoricSource};
constexpr Attribute k17[] = {AlertTrailingStop, OptionStrikePrice};
constexpr Attribute k20[] = {DoNotRefreshOnceSold, OptionExpirationDate};
constexpr Attribute k21[] = {OptionUnderlyingStock};
constexpr Attribute k22[] = {OptionUnderlyingSource};
}  // namespace by_length

constexpr std::span<const Attribute> AttributesOfLength(std::size_t length) {
    using namespace by_length;
    switch (length) {
        case 4:
            return k4;
        case 5:
            return k5;
        case 6:
            return k6;
        case 8:
            return k8;
        case 9:
            return k9;
        case 10:
            return k10;
        case 11:
            return k11;
        case 12:
            return k12;
        case 14:
            return k14;
        case 17:
            return k17;
        case 20:
            return k20;
        case 21:
            return k21;
        case 22:
            return k22;
        default:
            return {};
    }
}

// Every name is found under its length, and no two names of one length share their first and
// last letters.
constexpr bool NamesTellApart() {
    for (std::size_t i = 0; i < kAttributeCount; ++i) {
        const std::string_view name = kAttributeNames[i];
        bool found = false;
        for (const Attribute other : AttributesOfLength(name.size())) {
            const std::string_view otherName = kAttributeNames[static_cast<std::size_t>(other)];
            if (static_cast<std::size_t>(other) == i) {
                found = true;
            } else if (LowerAscii(otherName.front()) == LowerAscii(name.front()) &&
                       LowerAscii(otherName.back()) == LowerAscii(name.back())) {
                return false;
            }
        }
        if (!found) return false;
    }
    return true;
}
static_assert(NamesTellApart());

// The attribute a name of `length` characters is (in any letter case), or Count for a name the
// element does not know.
Attribute AttributeOfLength(const char* name, std::size_t length) {
    if (length == 0) return Attribute::Count;
    const char first = LowerAscii(name[0]);
    const char last = LowerAscii(name[length - 1]);
    for (const Attribute attribute : AttributesOfLength(length)) {
        const std::string_view known = kAttributeNames[static_cast<std::size_t>(attribute)];
        if (LowerAscii(known.front()) == first && LowerAscii(known.back()) == last)
            return EqualsIgnoringCase(name, known) ? attribute : Attribute::Count;
    }
    return Attribute::Count;
}

Attribute Following(Attribute attribute) {
    return static_cast<Attribute>(static_cast<std::size_t>(attribute) + 1);
}

// The attribute a name is that is not the one expected: the writer leaves out what a row does not
// need (most rows carry no "Short"), so it is likely the one after, as written; only another name
// has its length counted, to be looked up by it.
Attribute AttributeNamedOtherThan(const char* name, Attribute expected) {
    if (expected != Attribute::Count) {
        const Attribute after = Following(expected);
        if (after != Attribute::Count && std::strcmp(name, NameOf(after)) == 0) return after;
    }
    return AttributeOfLength(name, std::strlen(name));
}

// The attribute a name is, as AttributeOfLength tells. Files list the attributes in the order
// they are written, so the name is first compared with the one that follows the last found, as
// written, in one pass over both terminated texts (small enough to be made part of the walk of
// the attributes).
Attribute AttributeNamed(const char* name, Attribute expected) {
    if (expected != Attribute::Count && std::strcmp(name, NameOf(expected)) == 0) return expected;
    return AttributeNamedOtherThan(name, expected);
}

// A "Data" element's attributes, each name matched once as the element's attributes are walked
// in order; the first of several attributes of one name counts.
class DataAttributes {
  public:
    explicit DataAttributes(const pugi::xml_node& element) {
        m_values.fill(nullptr);
        Attribute expected = Attribute::Symbol;
        jov::xml::ForEachAttribute(element, [this, &expected](const char* name, const char* text) {
            const Attribute known = AttributeNamed(name, expected);
            if (known == Attribute::Count) return;
            const char*& value = m_values[static_cast<std::size_t>(known)];
            if (!value) value = text;
            expected = Following(known);
        });
    }

    // Empty when the attribute is missing.
    CString Text(Attribute attribute) const {
        const char* value = Value(attribute);
        return value && *value ? CString(value) : CString();
    }
    // The text with its quote marks decoded; empty when the attribute is missing.
    CString DecodedText(Attribute attribute) const {
        const char* value = Value(attribute);
        return value && *value ? DecodeQuotesOfFileText(value) : CString();
    }
    double Number(Attribute attribute) const { return ReadNumber(Value(attribute)); }
    bool HasText(Attribute attribute) const {
        const char* value = Value(attribute);
        return value && *value;
    }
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

namespace {

// Which record the fields go to: one that holds fields of its own, or one just made, which holds
// every field's default (zeros, empty texts, a long stock position, not frozen) already.
enum class Target { Existing, JustMade };

// A number that sets nothing in a record just made: zero, not -0 (which it keeps as read).
bool IsDefaultNumber(double number) { return number == 0 && !std::signbit(number); }

// Every field of a position row but its symbol, each text made once from the file's and handed
// to the record. Setting a field to its default again changes nothing in a record just made, so
// such a record is given only the values that differ from theirs (most of a row's are zeros and
// empty texts).
void ReadPositionFields(CCompData& record, const DataAttributes& attributes, Target target) {
    const bool justMade = target == Target::JustMade;
    auto text = [&attributes](Attribute attribute) { return attributes.Text(attribute); };
    auto setText = [&record, justMade](LONG fieldId, CString value) {
        if (!justMade || !value.IsEmpty()) record.SetFieldText(fieldId, std::move(value));
    };
    auto setNumber = [&record, justMade](LONG fieldId, double value) {
        if (!justMade || !IsDefaultNumber(value)) record.SetFieldNumber(fieldId, value);
    };
    auto number = [&attributes](Attribute attribute) { return attributes.Number(attribute); };
    // Free texts carry their quotes as marks.
    auto freeText = [&attributes](Attribute attribute) { return attributes.DecodedText(attribute); };

    setText(rows::kSource, RealtimeSource(text(Attribute::Source)));
    for (const NumberAttribute& field : kPurchaseAndSale) setNumber(field.fieldId, number(field.attribute));
    setText(rows::kHistoricSymbol, text(Attribute::HistoricSymbol));
    CString historicSource = text(Attribute::HistoricSource);
    if (historicSource == L"MSN") historicSource = kYahoo;
    setText(rows::kHistoricSource, std::move(historicSource));
    // The record cuts free texts to their longest length.
    setText(rows::kCustomText1, freeText(Attribute::CustomText1));
    setNumber(rows::kCustomValue1, number(Attribute::CustomValue1));
    setText(rows::kCustomText2, freeText(Attribute::CustomText2));
    setNumber(rows::kCustomValue2, number(Attribute::CustomValue2));
    // "Long", "Short", or a whole number (non-zero: short); nothing reads long.
    setText(rows::kShort, text(Attribute::Short));
    // Most rows are stocks, whose type needs no text of its own.
    CString equityType =
        attributes.Holds(Attribute::EquityType, "Stock") ? CString() : text(Attribute::EquityType);
    if (!equityType.IsEmpty())
        record.SetFieldText(rows::kEquityType, std::move(equityType));
    else if (!justMade)
        record.SetFieldText(rows::kEquityType, StockType());
    record.SetOptionUnderlyingStock(text(Attribute::OptionUnderlyingStock));
    record.SetOptionUnderlyingSource(text(Attribute::OptionUnderlyingSource));
    record.SetOptionExpirationDate(number(Attribute::OptionExpirationDate));
    record.SetOptionStrikePrice(number(Attribute::OptionStrikePrice));
    // Any text but "0" or nothing sets the flag.
    const bool freeze = attributes.HasText(Attribute::DoNotRefreshOnceSold) &&
                        !attributes.Holds(Attribute::DoNotRefreshOnceSold, "0");
    if (freeze || !justMade) record.SetFieldText(rows::kFreezeWhenSold, freeze ? L"1" : L"0");
}

}  // namespace

void ReadDataElement(CCompData& record, const CString& symbol, const pugi::xml_node& element) {
    // One recalculation once every field is in, instead of one per field.
    const CCompData::Fill fill(record);
    record.SetSymbol(symbol);
    if (record.GetKind() == CCompData::kBlankLine) return;
    ReadPositionFields(record, DataAttributes(element), Target::Existing);
}

std::unique_ptr<CCompData> ReadDataRecord(const pugi::xml_node& element,
                                          const CGlobalOptionsCompanion& options,
                                          const CCompData::FillBatch& batch) {
    const DataAttributes attributes(element);
    CString symbol = attributes.Text(Attribute::Symbol);
    if (symbol.IsEmpty()) return nullptr;
    auto record = std::make_unique<CCompData>(options);
    {
        const CCompData::Fill fill(*record, batch);
        record->SetSymbol(std::move(symbol));
        if (record->GetKind() != CCompData::kBlankLine)
            ReadPositionFields(*record, attributes, Target::JustMade);
    }
    return record;
}
