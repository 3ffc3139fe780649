/*
 * Runs an item's edit from opening to writing. OnEdit checks whether the item may open and marks
 * the edit pending, OnEndEdit takes the editor's text and passes the item to its owner, and
 * TextToVar limits choice items to their options. The owner pointer decides the mode: with none,
 * the row checks are skipped and nothing is written out.
 */
#include "companion/core/panes/totals_prop.h"

#include <algorithm>
#include <exception>

#include "common/catalogue/fx.h"
#include "companion/core/rows/row_fields.h"

namespace rows = jov::companion::rows;

bool CTotalsProp::IsChoiceField(std::int32_t fieldId) {
    return fieldId == rows::kSource || fieldId == rows::kHistoricSource || fieldId == rows::kShort ||
           fieldId == rows::kEquityType;
}

CTotalsProp::CTotalsProp(const CFx& entry, jov::ui::PropValue initial, CTotalsPropOwner* owner)
    : CjovBCGPProp(entry, std::move(initial), 0), owner_(owner) {}

CTotalsProp::CTotalsProp(const CFx& entry, std::int32_t fieldId, jov::ui::PropValue initial,
                         CTotalsPropOwner* owner)
    : CjovBCGPProp(entry, fieldId, std::move(initial), 0), owner_(owner) {}

CTotalsProp::CTotalsProp(const CString& name, double initial, int valueType)
    : CjovBCGPProp(name, jov::ui::PropValue(initial), valueType, 0) {}

bool CTotalsProp::OnEdit(std::function<CString()> editorText) {
    if (owner_) {
        if (!owner_->ShowsRow()) return false;
        if (!IsAllowEdit() && !IsChoiceField(GetFieldId())) return false;
    }
    if (!IsEnabled()) return false;
    BeginInPlaceEdit(std::move(editorText));
    pendingEdit_ = true;
    return true;
}

bool CTotalsProp::OnEndEdit() {
    // A date picked in the item's calendar closes the editor itself and leaves the edit open.
    if (!IsInPlaceEditing() && !pendingEdit_) return false;
    if (IsInPlaceEditing()) {
        // A read-only item's editor shows the formatted value, which must not be read back.
        if (IsAllowEdit() || !GetOptions().empty()) OnUpdateValue();
        EndInPlaceEdit();
    }
    if (owner_ && pendingEdit_) {
        // This return comes before the mark is cleared, so the edit stays pending although its
        // editor is closed, and a later OnEndEdit can still write it.
        if (!owner_->ShowsRow()) return true;
        // Cleared before the call, so that a throwing owner does not leave the edit pending.
        pendingEdit_ = false;
        try {
            owner_->OnItemEdited(*this);
        } catch (const std::exception&) {
            // The row keeps what it held: the edit is dropped.
        }
    }
    pendingEdit_ = false;
    return true;
}

bool CTotalsProp::PushChar(wchar_t character) const {
    (void)character;
    return !(owner_ && !owner_->ShowsRow());
}

bool CTotalsProp::TextToVar(const CString& text) {
    // An unlisted text is refused and the base class never sees it; with no options at all the
    // text goes through.
    const auto& options = GetOptions();
    if (!IsAllowEdit() && !options.empty() &&
        std::find(options.begin(), options.end(), text) == options.end())
        return false;
    return CjovBCGPProp::TextToVar(text);
}
