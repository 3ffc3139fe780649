#include "engine/gui/localviews/quote_prop_fill.h"

#include <variant>

#include "engine/gui/jov_bcgp_prop.h"
#include "engine/quotes/quote2.h"

namespace {

constexpr int kSymbolField = 1000;

}  // namespace

bool FillPropItem(const CQuote2& record, CjovBCGPProp& item) {
    const int fieldId = item.GetFieldId();
    // The item was made as a text or as a number from its catalogue entry, and stays so.
    if (std::holds_alternative<CString>(item.GetValue())) {
        const CString text = fieldId == kSymbolField ? record.GetSymbol() : record.GetText(fieldId);
        const bool changed = std::get<CString>(item.GetValue()) != text;
        item.SetValue(jov::ui::PropValue(text));
        return changed;
    }
    return item.SetDoubleValue(record.GetValue(fieldId));
}
