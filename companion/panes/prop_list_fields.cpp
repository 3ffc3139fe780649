#include "companion/panes/prop_list_fields.h"

#include <mutex>
#include <variant>

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/fx.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/settings/companion_option_table.h"
#include "companion/core/settings/global_options_companion.h"
#include "companion/core/tabs/comp_grid_data.h"
#include "companion/panes/fields_item_table.h"

namespace rows = jov::companion::rows;
namespace ids = jov::companion::ids;
using jov::companion::panes::FieldsItemKind;
using jov::companion::panes::FieldsPaneGroupDef;
using jov::companion::panes::FieldsPaneGroups;
using jov::companion::panes::FieldsPaneItemDef;
using jov::ui::PropValue;

namespace {

// The setting whose text, when not empty, names a custom-field item; 0 for other items.
std::int32_t CustomCaptionSetting(LONG fieldId) {
    switch (fieldId) {
        case rows::kCustomText1:
            return ids::kHeaderCustomText1;
        case rows::kCustomValue1:
            return ids::kHeaderCustomValue1;
        case rows::kCustomText2:
            return ids::kHeaderCustomText2;
        case rows::kCustomValue2:
            return ids::kHeaderCustomValue2;
        default:
            return 0;
    }
}

template <class Property>
void FillSourceOptions(Property& property, const CSourceList& sources) {
    sources.FillPropertyOptions(property);
    property.AddOption(CCompData::kDefaultSourceChoice);
}

}  // namespace

CPropListFields::CPropListFields(const CGlobalOptionsCompanion& options, const NumberLocale& locale)
    : options_(options), format_(locale), blankRecord_(std::make_unique<CCompData>(options)) {
    list_.SetOnPropertyChanged([this](jov::ui::CBCGPProp& item) { OnListItemChanged(item); });
}

CPropListFields::~CPropListFields() = default;

void CPropListFields::BuildFieldList() {
    if (built_) return;
    const CFieldCatalog& catalog = *options_.GetFieldCatalog();
    for (const FieldsPaneGroupDef& groupDef : FieldsPaneGroups()) {
        auto group = std::make_unique<jov::ui::CBCGPProp>(CString(groupDef.name));
        for (const FieldsPaneItemDef& itemDef : groupDef.items) {
            const CFx* entry = catalog.GetFieldDef(itemDef.fieldId);
            // Every id of the table is the catalogue's; one it lacks is left out, not guessed.
            if (!entry) continue;
            PropValue initial = itemDef.kind == FieldsItemKind::kText ? PropValue(CString()) : PropValue(0.0);
            auto item = std::make_unique<CTotalsProp>(*entry, itemDef.fieldId, std::move(initial), this);
            ApplyItemSettings(*item);
            item->SetCellFormat(&format_);
            items_.push_back(item.get());
            group->AddSubItem(std::move(item));
        }
        group->Expand(true);
        list_.AddProperty(std::move(group));
    }
    built_ = true;
}

void CPropListFields::ApplyItemSettings(CTotalsProp& item) const {
    switch (item.GetFieldId()) {
        case rows::kSymbol:
            item.AllowEdit(true);
            break;
        case rows::kSource:
            FillSourceOptions(item, options_.GetRealtimeSourceList());
            break;
        case rows::kHistoricSource:
            FillSourceOptions(item, options_.GetHistoricSourceList());
            break;
        case rows::kShort:
            FillLongShortOptions(item);
            break;
        case rows::kEquityType:
            FillEquityTypeOptions(item);
            break;
        case rows::kPurchaseDate:
        case rows::kSellDate:
            item.SetDateItem(true);
            break;
        default:
            break;
    }
}

CTotalsProp* CPropListFields::FindItem(LONG fieldId) const {
    for (CTotalsProp* item : items_)
        if (item->GetFieldId() == fieldId) return item;
    return nullptr;
}

bool CPropListFields::ShowsRow() const { return row_ != nullptr || discarding_; }

void CPropListFields::ShowRow(CCompData* row, const CCompGridData* tab) {
    if (!built_) return;
    try {
        // The captions are settings, not the row's: read before the row lock is taken.
        for (CTotalsProp* item : items_) ShowItemName(*item);
        std::unique_lock<std::mutex> lock;
        if (row && tab) {
            lock = std::unique_lock<std::mutex>(tab->GetRowLock());
            if (row->GetKind() == CCompData::kBlankLine) row = nullptr;
        } else {
            // A row without the tab that guards it cannot be read safely.
            row = nullptr;
        }
        const bool changed = row != row_;
        if (changed && row_) DiscardPendingEdits();
        row_ = row;
        tab_ = row ? tab : nullptr;
        const CCompData& record = row_ ? *row_ : *blankRecord_;
        for (CTotalsProp* item : items_)
            if (changed || !item->IsEditPending()) ShowItemValue(*item, record);
    } catch (...) {
        // The items keep what they showed; the next refresh shows the row again.
    }
}

void CPropListFields::DiscardPendingEdits() {
    discarding_ = true;
    for (CTotalsProp* item : items_) {
        if (!item->IsEditPending()) continue;
        try {
            item->OnEndEdit();
        } catch (...) {
            // Its editor's text could not be read; the edit is dropped all the same.
        }
    }
    discarding_ = false;
}

void CPropListFields::ShowItemName(CTotalsProp& item) const {
    const std::int32_t setting = CustomCaptionSetting(item.GetFieldId());
    if (!setting) return;
    CString caption = options_.GetString(setting);
    if (caption.IsEmpty()) {
        const CFx* entry = options_.GetFieldCatalog()->GetFieldDef(item.GetFieldId());
        if (entry) caption = entry->shortLabel;
    }
    item.SetName(caption);
}

void CPropListFields::ShowItemValue(CTotalsProp& item, const CCompData& record) {
    // A field the record has no value for (a quote not yet received, no row at all) shows
    // empty, not what the item showed for the row before.
    if (item.GetFieldId() != rows::kShort && record.GetFieldValue(item.GetFieldId()).vt == VT_EMPTY) {
        if (std::holds_alternative<CString>(item.GetValue()))
            item.SetValue(CString());
        else
            item.SetValue(0.0);
        return;
    }
    record.FillProperty(item);
}

void CPropListFields::OnListItemChanged(jov::ui::CBCGPProp& changed) {
    auto* item = dynamic_cast<CTotalsProp*>(&changed);
    if (!item || item->GetOwner() != this || !item->IsDateItem()) return;
    if (item->IsEditPending() && !item->IsInPlaceEditing()) item->OnEndEdit();
}

void CPropListFields::OnItemEdited(CTotalsProp& item) {
    // A discarded edit is written nowhere: it belonged to a row no longer shown.
    if (discarding_ || !row_) return;
    try {
        if (WriteIntoShownRow(item)) DeleteShownRow();
    } catch (...) {
        // The edit is dropped; the view still redraws what the row holds.
    }
    Post(kRedrawSelectedRowMessage);
    Post(kRefreshMessage);
}

bool CPropListFields::WriteIntoShownRow(const CTotalsProp& item) {
    const LONG fieldId = item.GetFieldId();
    const PropValue& value = item.GetValue();
    std::lock_guard<std::mutex> lock(tab_->GetRowLock());
    if (const double* number = std::get_if<double>(&value)) {
        row_->SetFieldNumber(fieldId, *number);
    } else if (const CString* text = std::get_if<CString>(&value)) {
        if (fieldId != rows::kSymbol)
            row_->SetFieldText(fieldId, *text);
        else if (text->IsEmpty())
            return true;
        else
            row_->SetSymbol(*text);
    }
    return false;
}

void CPropListFields::DeleteShownRow() {
    if (!host_) return;
    const CCompData* deleting = row_;
    // The grid takes the row lock to mark the row deleted and shows no row here; should it not,
    // the pane lets go of the row itself before the data thread frees it.
    if (host_->DeleteSelectedRow() && row_ == deleting) ShowRow(nullptr, nullptr);
}

void CPropListFields::Post(UINT message) {
    if (!host_) return;
    try {
        host_->Post(message);
    } catch (...) {
        // A message the view's queue cannot take is lost; the next pass refreshes the view.
    }
}
