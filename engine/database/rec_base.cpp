#include "engine/database/rec_base.h"

#include <algorithm>
#include <cwchar>

#include "common/client/request_array.h"
#include "engine/database/database.h"
#include "engine/database/framework_error.h"
#include "engine/database/lock_holder.h"
#include "engine/database/selection.h"
#include "engine/database/table_base.h"

using jov::database::GuardedCall;
using jov::database::kit::KitValue;

namespace {

// Catalogue fields answered from the selection itself: the row index of a date, and the first
// valid date on or after a date.
constexpr std::int32_t kDateIndexFields[] = {
    10012,  20012,  30012,  70007,  70023,  70070,  70105,  70153,  70162,  70213,  70459,
    70532,  70627,  71213,  71244,  71459,  71532,  71627,  72010,  72121,  72206,  100059,
    100556, 101028, 101541, 102032, 102536, 200059, 200556, 201028, 201541, 202032, 202536};
constexpr std::int32_t kValidDateOrNextFields[] = {
    10107,  70008,  70024,  70072,  70106,  70154,  70163,  70214,  70460,  70533,  70628,
    71214,  71245,  71460,  71533,  71628,  72011,  72122,  72207,  100060, 100557, 101029,
    101542, 102033, 102537, 200060, 200557, 201029, 201542, 202033, 202537};

template <size_t N>
bool Contains(const std::int32_t (&ids)[N], std::int32_t id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

}  // namespace

bool AnswerFieldValue(const CVDBFieldValNew& value, CFieldAnswer& cell) {
    switch (value.GetKind()) {
        case CVDBFieldValNew::kText:
            return cell.SetText(value.GetText());
        case CVDBFieldValNew::kBool:
            return cell.SetNumber(value.GetBool() ? 1.0 : 0.0, CFieldAnswer::kAnswered);
        default:
            return cell.SetNumber(value.GetDouble(), CFieldAnswer::kAnswered);
    }
}

CVDBRecBase::CVDBRecBase(std::int32_t columnCount)
    : plainHasValue_(static_cast<size_t>(std::max(columnCount, 0)), 0),
      plainChanged_(static_cast<size_t>(std::max(columnCount, 0)), 0),
      columnCount_(columnCount),
      values_(columnCount) {}

CVDBRecBase::~CVDBRecBase() = default;

bool CVDBRecBase::IsLockHeld() const { return lockHolder_ && lockHolder_->IsHeld(); }

void CVDBRecBase::LockTable() {
    if (!table_ || !table_->GetOwner()) return;
    if (!lockHolder_)
        lockHolder_ = std::make_unique<CVDBLockHolder>(*table_->GetOwner(), CVDBLockHolder::kRecord);
    lockHolder_->Lock();
}

// A record that never locked gets its holder here too, so no walk runs outside the lock.
void CVDBRecBase::RelockTable() { LockTable(); }

void CVDBRecBase::UnlockTable() {
    if (lockHolder_) lockHolder_->Unlock();
}

CString CVDBRecBase::CurrentKey() const {
    return values_.IsValueKeyed() ? values_.KeyText().GetText() : keyText_;
}

void CVDBRecBase::SetKey(const CString& key) {
    if (values_.IsValueKeyed()) {
        if (!key.IsEmpty()) {
            values_.KeyText().SetIfDifferent(key);
            values_.KeyText().SetHasValue(true);
        }
        values_.KeyText().SetChanged(true);
    } else {
        keyText_ = key;
    }
}

void CVDBRecBase::ReplaceSelection(CVDBSelection* selection) { selection_.reset(selection); }

bool CVDBRecBase::SelectByKey(const CString& key) {
    SetKey(key);
    ReplaceSelection(nullptr);
    const CString current = CurrentKey();
    if (!table_ || current.IsEmpty()) return false;
    LockTable();
    ReplaceSelection(table_->SelectByKeyText(current));
    const bool found = selection_ && selection_->Count() > 0;
    UnlockTable();
    return found;
}

bool CVDBRecBase::FindByKey(const CString& key) {
    ReplaceSelection(nullptr);
    if (!table_ || key.IsEmpty()) return false;
    LockTable();
    return GuardedCall("find by key", false, [&] {
        ReplaceSelection(new CVDBSelection(table_->GetField(0), &table_->GetSchema()));
        return selection_->FindText(key);
    });
}

bool CVDBRecBase::FindByKeyText(const wchar_t* key) { return FindByKey(CString(key)); }

bool CVDBRecBase::SelectAll() {
    ReplaceSelection(nullptr);
    if (!table_) return false;
    LockTable();
    return GuardedCall("select all", false, [&] {
        ReplaceSelection(table_->SelectAllSorted(KeyColumn()));
        selection_->SetPosition(1);
        return selection_->HasSet();
    });
}

void CVDBRecBase::SelectSorted(const CGridColumnFilterList* filters, const CGridColDBSortList* sorts) {
    ReplaceSelection(nullptr);
    if (!table_ || !table_->GetKitTable()) return;
    LockTable();
    GuardedCall("select sorted", [&] {
        CVDBSelection* selection = CVDBSelection::CVDBSelectionFromSet(
            table_->SelectFilteredSorted(KeyColumn(), true, filters, sorts), &table_->GetSchema());
        selection->Rebind(table_->GetField(KeyColumn()), {}, {});
        ReplaceSelection(selection);
    });
    UnlockTable();
}

bool CVDBRecBase::FindByKeyAndNumber(const CString& key, std::int32_t n) {
    SetKey(key);
    const CString current = CurrentKey();
    if (!table_ || current.IsEmpty()) return false;
    RecId found = 0;
    if (!table_->FindKeyAndNumber(current, n, found)) return false;
    recId_ = found;
    Load();
    return true;
}

bool CVDBRecBase::GoToSelectionItem(std::int32_t index) {
    if (!selection_ || !selection_->HasSet()) return false;
    if (!selection_->SetPosition(index + 1)) {
        recId_ = 0;
        return false;
    }
    recId_ = selection_->GetRecId();
    loaded_ = false;
    if (!table_ || !table_->GoToRecordToLoad(this)) return false;
    Load();
    return true;
}

bool CVDBRecBase::GoToSelectionItemLocked(std::int32_t index) {
    const bool lockedHere = !IsLockHeld();
    if (lockedHere) LockTable();
    const bool found = GoToSelectionItem(index);
    if (lockedHere) UnlockTable();
    return found;
}

bool CVDBRecBase::GoToSelectionItemFromEnd(std::int32_t n) {
    if (!selection_) return false;
    return selection_->SetPosition(selection_->Count() + n + 1);
}

bool CVDBRecBase::GoToItem(std::int32_t n) {
    if (!selection_ || !table_) return false;
    if (n == lastItemAsked_) return true;
    lastItemAsked_ = 0;
    RelockTable();
    const bool positioned = GuardedCall("go to item", false, [&] {
        const bool onRow = n < 0 ? GoToSelectionItemFromEnd(n) : selection_->GoToDay(n);
        if (!onRow) return false;
        recId_ = selection_->GetRecId();
        table_->GoToRecord(this);
        lastItemAsked_ = n;
        loaded_ = false;
        Load();
        return true;
    });
    UnlockTable();
    return positioned;
}

void CVDBRecBase::Load() {
    loaded_ = true;
    if (!table_) {
        loaded_ = false;
        return;
    }
    if (values_.IsValueKeyed()) GuardedCall("load", [&] { table_->GetSchema().ReadFieldValues(values_); });
}

bool CVDBRecBase::AnyPlainChanged() const {
    return std::any_of(plainChanged_.begin(), plainChanged_.end(), [](std::uint8_t c) { return c != 0; });
}

void CVDBRecBase::ClearAllChangedFlags() {
    std::fill(plainChanged_.begin(), plainChanged_.end(), 0);
    newRowPlain_ = false;
    values_.ClearChangedFlags();
}

bool CVDBRecBase::StoreNow() {
    jov::database::kit::KitTable* kit = table_->GetKitTable();
    if (!kit) return false;
    const CVDBTableSchema& schema = table_->GetSchema();
    if (values_.IsNewRecord()) {
        kit->SetBlank();
        schema.WriteFieldValues(values_, true);
        const std::optional<RecId> added = table_->AddRecord(this);
        // The record stays new: a later store must add it, never overwrite another row.
        if (!added) return false;
        recId_ = *added;
    } else {
        kit->SetBlank();
        schema.WriteFieldValues(values_, false);
        if (kit->CurrentRecId() == table_->GetCurrentRecId()) {
            kit->UpdateRecord();
        } else {
            kit->SetBlank();
        }
    }
    ClearAllChangedFlags();
    return true;
}

bool CVDBRecBase::Store() {
    if (!table_) return false;
    return GuardedCall("store", false, [&] { return StoreNow(); });
}

bool CVDBRecBase::StoreIfChanged() {
    if (!table_) return false;
    if (!values_.IsNewRecord() && recId_ != table_->GetCurrentRecId()) table_->GoToRecord(this);
    if (!values_.IsAnyChanged() && !AnyPlainChanged() && !values_.IsNewRecord()) return true;
    return Store();
}

bool CVDBRecBase::SetTextAndStore(const CString& text) {
    if (!table_) return false;
    bool stored = true;
    GuardedCall("set text and store", [&] {
        CVDBFieldValNew* first = values_.Slot(1);
        if (first && first->GetKind() == CVDBFieldValNew::kText)
            static_cast<CVDBFieldValNewCString*>(first)->SetIfDifferent(text);
    });
    if (values_.IsAnyChanged() || AnyPlainChanged()) stored = Store();
    return stored;
}

void CVDBRecBase::GetKeyColumnValue(std::int64_t& value) {
    if (!table_ || !table_->GetKitTable()) return;
    GuardedCall("read key", [&] {
        value = table_->GetKitTable()->CurrentValue(table_->GetSchema().Column(0).NameUtf8()).AsInt64();
        if (!plainHasValue_.empty()) {
            plainHasValue_[0] = 1;
            plainChanged_[0] = 0;
        }
    });
}

void CVDBRecBase::LoadFieldText(std::int32_t column, CString& text) {
    if (!table_ || !table_->GetKitTable() || column < 0 || column >= columnCount_) return;
    GuardedCall("read text", [&] {
        text = CString(
            table_->GetKitTable()->CurrentValue(table_->GetSchema().Column(column).NameUtf8()).AsText());
        if (text.GetLength() > CVDBTableSchema::kMaxTextRead) text = text.Left(CVDBTableSchema::kMaxTextRead);
        plainHasValue_[static_cast<size_t>(column)] = 1;
        plainChanged_[static_cast<size_t>(column)] = 0;
    });
}

void CVDBRecBase::PutRawValue(std::int64_t value, bool /*adding*/) {
    if (!table_ || !table_->GetKitTable() || plainHasValue_.empty()) return;
    if (!plainHasValue_[0] || !plainChanged_[0]) return;
    GuardedCall("write key", [&] {
        const CVDBFieldNew& column = table_->GetSchema().Column(0);
        if (!column.isMethod) table_->GetKitTable()->PutValue(column.NameUtf8(), KitValue(value));
    });
}

void CVDBRecBase::CopyFixedWideText(const wchar_t* source, wchar_t (&destination)[kFixedTextLength]) {
    if (!source || std::wcscmp(source, destination) == 0) return;
    std::wcsncpy(destination, source, kFixedTextLength - 1);
    destination[kFixedTextLength - 1] = L'\0';
    if (plainChanged_.size() > 6) plainChanged_[6] = 1;
}

bool CVDBRecBase::AnswerRow(std::int32_t fieldId, long row, CRequestArray& request) {
    CFieldAnswer cell;
    const bool handled = GetValueByFieldId(fieldId, cell);
    if (cell.status != CFieldAnswer::kAnswered)
        request.SetAnswerShort(row, cell.status);
    else if (!cell.isText)
        request.SetAnswerNumber(row, cell.value);
    else
        request.SetAnswerText(row, cell.text);
    return handled;
}

COleVariant CVDBRecBase::GetDisplayValue(std::int32_t fieldId) {
    CFieldAnswer cell;
    GetValueByFieldId(fieldId, cell);
    if (cell.status != CFieldAnswer::kAnswered) return COleVariant();
    if (cell.isText) return COleVariant(cell.text);
    return COleVariant(cell.value);
}

CString CVDBRecBase::GetFieldAsText(std::int32_t column) const {
    return GuardedCall("field as text", CString(), [&] {
        const CVDBFieldValNew* value = values_.Slot(column);
        return value ? value->GetText() : CString();
    });
}

CString CVDBRecBase::GetLongDescription() {
    CFieldAnswer cell;
    GetValueByFieldId(kLongDescriptionField, cell);
    return cell.status == CFieldAnswer::kAnswered && cell.isText ? cell.text : CString();
}

bool CVDBRecBase::AnswerSelectionField(std::int32_t fieldId, std::int32_t n, CFieldAnswer& cell) {
    const bool dateIndex = Contains(kDateIndexFields, fieldId);
    const bool validDate = !dateIndex && Contains(kValidDateOrNextFields, fieldId);
    if (dateIndex || validDate) {
        std::int32_t result = dateIndex ? 0 : n;
        bool ok = false;
        if (selection_ && table_) {
            RelockTable();
            if (n < 0) {
                result = n;
                ok = true;
            } else {
                ok = GuardedCall("date field", false, [&] {
                    return dateIndex ? selection_->GetDateIndex(n, result)
                                     : selection_->GetValidDateOrNext(n, result);
                });
            }
            UnlockTable();
        }
        cell.SetNumber(result, ok ? CFieldAnswer::kAnswered : CFieldAnswer::kNoRowAtPosition);
        return true;
    }
    if (!itemAsked_) {
        itemAsked_ = true;
        itemFound_ = GoToItem(n);
    }
    if (itemFound_) return GetValueByFieldId(fieldId, cell);
    cell.SetNumber(0, CFieldAnswer::kNoRowAtPosition);
    return true;
}
