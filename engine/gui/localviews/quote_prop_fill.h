#pragma once
// A live quote's value written into a property item that names a field id. It lives beside the
// windows that show quotes, so that the quote layer keeps no window type.

class CQuote2;
class CjovBCGPProp;

// Writes the record's value of the item's field into the item. A text item takes the symbol
// (field 1000), the record's text field of the id, or an empty text, on every call; any other
// item takes the record's value of the id for its source's layout, or 0 when the layout has
// no slot for it, and only when it differs from the one the item holds. True when the item's
// value changed.
bool FillPropItem(const CQuote2& record, CjovBCGPProp& item);
