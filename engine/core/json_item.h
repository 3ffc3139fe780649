#pragma once
// CJsonItem: a cursor over the members of one JSON object or the elements of one JSON array,
// with typed getters that never fail. A value of the wrong kind reads as 0 or an empty text;
// JSON null is reported through the isNull flag. An item points into its document and must not
// outlive it.
//
// Readers walk a response like this: while (item.hasCurrent) { if (item.IsNamed(L"price"))
// price = item.GetDouble(priceIsNull); ... item.Next(); }, reading nested objects and arrays
// through GetChild.

#include <cstdint>
#include <memory>

#include <rapidjson/document.h>

#include "platform/win/cstring.h"

class CJsonItem {
  public:
    explicit CJsonItem(rapidjson::Value* value);

    // Back to the first member or element.
    void Reset();
    // Moves to the next member or element; false once past the last (hasCurrent then false).
    bool Next();
    // The current member's name; empty for arrays and past the end.
    CString GetName() const;
    // The current member's name equals the text exactly (case-sensitive).
    bool IsNamed(const CString& text) const;
    // Makes the item walk the current value when that is an object or an array.
    bool Descend();
    // A new item over the current value; null when there is none.
    std::unique_ptr<CJsonItem> GetChild() const;

    // isNull is cleared first and set for JSON null. Numbers sent as text are converted.
    double GetDouble(bool& isNull) const;
    // Strict reading for provider values: a JSON number, a number sent as text, or null / an
    // empty text / "NaN" (isNull set, value 0) give true. Anything else (a word, true, false, an
    // object, an array) gives false and leaves `value` alone: a reader's failure, never a 0.
    bool ReadNumber(double& value, bool& isNull) const;
    // The current value as compact JSON text, cut at 200 characters: for the log.
    CString ValueText() const;
    // isNull is only ever set (for JSON null), never cleared.
    int GetInt(bool& isNull) const;
    // isNull is cleared first and set for null, true and false.
    CString GetString(bool& isNull) const;
    // The current value as text, numbers as whole numbers: for identifiers that a provider
    // sends as number or as string. isNull as for GetString.
    CString GetNumberText(bool& isNull) const;

    // The value under the cursor, or null.
    const rapidjson::Value* Current() const;

    // Read directly by the readers.
    std::uint32_t count = 0;  // members or elements of the walked value; 0 for a scalar
    rapidjson::Value* value = nullptr;
    rapidjson::Value::MemberIterator memberCursor{};
    rapidjson::Value::ValueIterator elementCursor = nullptr;
    CString name;  // the current member's name (object items)
    bool isArray = false;
    bool isStringValue = false;  // the walked value itself is a string
    bool hasCurrent = false;
    int index = 0;  // steps Next took since the last Reset

  private:
    bool IsObjectItem() const { return value && value->IsObject(); }
    bool CursorAtEnd() const;
};

// A JSON string as wide text, up to its first NUL character.
CString WideFromJsonString(const rapidjson::Value& string);

// The getters' readings of one value, for walks that go over a document's values directly
// (a null value reads as 0 or an empty text, not null).
double JsonValueDouble(const rapidjson::Value* value, bool& isNull);
// CJsonItem::ReadNumber of a value in hand.
bool JsonValueReadNumber(const rapidjson::Value* value, double& number, bool& isNull);
int JsonValueInt(const rapidjson::Value* value, bool& isNull);
CString JsonValueString(const rapidjson::Value* value, bool& isNull);
