#include "engine/database/rec_corporate_action.h"

#include <cmath>

#include "engine/database/framework_error.h"
#include "engine/database/period_code.h"

using jov::database::kit::KitValue;

CVDBRecCorporateAction::CVDBRecCorporateAction(std::int32_t columnCount)
    : CVDBRecBase(columnCount),
      columnCount_(columnCount),
      values_(static_cast<size_t>(columnCount)),
      present_(static_cast<size_t>(columnCount), 0),
      changed_(static_cast<size_t>(columnCount), 0) {}

CVDBRecCorporateAction::~CVDBRecCorporateAction() { UnlockTable(); }

void CVDBRecCorporateAction::Select(CVDBTableCorporateActions* table, std::int32_t symbolId, bool& found) {
    SetTable(table);
    LockTable();
    rows_.clear();
    position_ = 0;
    symbolId_ = symbolId;
    if (table && symbolId != 0) rows_ = table->SelectSymbol(symbolId);
    found = !rows_.empty();
}

bool CVDBRecCorporateAction::LoadRow(RecId id) {
    if (!Table() || !Table()->GetKitTable()) return false;
    return jov::database::GuardedCall("corporate action load", false, [&] {
        jov::database::kit::KitTable* kit = Table()->GetKitTable();
        if (!kit->SetCurrentRecId(id)) return false;
        SetRecId(id);
        Load();
        return true;
    });
}

void CVDBRecCorporateAction::Load() {
    if (!Table() || !Table()->GetKitTable()) return;
    jov::database::kit::KitTable* kit = Table()->GetKitTable();
    for (std::int32_t c = 0; c < columnCount_; ++c) {
        const CVDBFieldNew* column = Table()->GetSchema().FindColumn(c);
        values_[static_cast<size_t>(c)] = column ? kit->CurrentValue(column->NameUtf8()) : KitValue();
        present_[static_cast<size_t>(c)] = 1;
        changed_[static_cast<size_t>(c)] = 0;
    }
    // The computed parts may be read before the database evaluates them for a new key.
    const std::int64_t key = values_[0].AsInt64();
    values_[1] = KitValue(key >> 32);
    values_[2] = KitValue(key & 0xFFFFFFFF);
    isNew_ = false;
}

void CVDBRecCorporateAction::Put(std::int32_t column, KitValue value) {
    values_[static_cast<size_t>(column)] = std::move(value);
    present_[static_cast<size_t>(column)] = 1;
    changed_[static_cast<size_t>(column)] = 1;
}

void CVDBRecCorporateAction::SetLong(std::int32_t column, std::int32_t value) {
    if (!present_[static_cast<size_t>(column)] || GetLong(column) != value) Put(column, KitValue(value));
}

void CVDBRecCorporateAction::SetDouble(std::int32_t column, double value) {
    const double held = GetDouble(column);
    if (held == value && present_[static_cast<size_t>(column)]) return;
    if (held == 0.0 || std::fabs(held - value) >= 0.000001 || !present_[static_cast<size_t>(column)])
        Put(column, KitValue(value));
}

void CVDBRecCorporateAction::SetText(std::int32_t column, const CString& value, int maxLength) {
    const CString cut = value.Left(maxLength);
    if (!present_[static_cast<size_t>(column)] || GetText(column) != cut) Put(column, KitValue(cut.ToUtf8()));
}

void CVDBRecCorporateAction::NewRow(std::int32_t date) {
    // Every column starts 0 or empty; only what is not makes the row changed.
    for (std::int32_t c = 0; c < columnCount_; ++c) {
        const CVDBFieldNew* column = Table() ? Table()->GetSchema().FindColumn(c) : nullptr;
        const bool text = column && column->type == CVDBFieldNew::kText;
        values_[static_cast<size_t>(c)] = text ? KitValue(std::string()) : KitValue(0);
        present_[static_cast<size_t>(c)] = 1;
        changed_[static_cast<size_t>(c)] = 0;
    }
    Put(0, KitValue(HistoryRowKey(symbolId_, date)));
    values_[1] = KitValue(symbolId_);
    values_[2] = KitValue(date);
    isNew_ = true;
}

bool CVDBRecCorporateAction::AnyChanged() const {
    for (std::uint8_t c : changed_)
        if (c) return true;
    return false;
}

bool CVDBRecCorporateAction::Save() {
    if (!Table() || !Table()->GetKitTable()) return false;
    const bool saved = jov::database::GuardedCall("corporate action save", false, [&] {
        jov::database::kit::KitTable* kit = Table()->GetKitTable();
        kit->SetBlank();
        if (isNew_) kit->PutValue("fldAB", values_[0]);
        for (std::int32_t c = 3; c < columnCount_; ++c) {
            const CVDBFieldNew* column = Table()->GetSchema().FindColumn(c);
            if (!column || !present_[static_cast<size_t>(c)] || !changed_[static_cast<size_t>(c)]) continue;
            kit->PutValue(column->NameUtf8(), values_[static_cast<size_t>(c)]);
        }
        if (isNew_) {
            SetRecId(kit->AddRecord());
        } else {
            if (kit->CurrentRecId() != GetRecId() && !kit->SetCurrentRecId(GetRecId())) return false;
            kit->UpdateRecord();
        }
        return true;
    });
    if (saved) {
        std::fill(changed_.begin(), changed_.end(), 0);
        isNew_ = false;
    }
    return saved;
}

bool CVDBRecCorporateAction::GoToDate(std::int32_t a) {
    if (!Table()) return false;
    LockTable();
    if (a < 0) {
        const auto fromEnd = static_cast<size_t>(-static_cast<std::int64_t>(a));
        if (fromEnd > rows_.size()) return false;
        position_ = rows_.size() - fromEnd;
        return LoadRow(rows_[position_]);
    }
    const RecIdSet upTo = Table()->SelectUpTo(symbolId_, a);
    return !upTo.empty() && LoadRow(upTo.back());
}

bool CVDBRecCorporateAction::GetValidDateOrNext(std::int32_t a, std::int32_t& date) {
    date = 0;
    if (!Table()) return false;
    LockTable();
    RecId id = 0;
    if (a < 0) {
        const auto fromEnd = static_cast<size_t>(-static_cast<std::int64_t>(a));
        if (fromEnd > rows_.size()) return false;
        id = rows_[rows_.size() - fromEnd];
    } else if (!Table()->FindFirstOnOrAfter(symbolId_, a, id)) {
        return false;
    }
    date = Table()->GetDateOfRecord(id);
    return date != 0;
}

CVDBRecCorporateAction::MergeResult CVDBRecCorporateAction::Merge(const std::vector<Group>& groups) {
    MergeResult result;
    if (!Table() || !Table()->GetKitTable()) return result;
    LockTable();
    position_ = 0;
    bool stored = !rows_.empty() && LoadRow(rows_[0]);
    size_t next = 0;
    while (stored || next < groups.size()) {
        const Group* group = next < groups.size() ? &groups[next] : nullptr;
        const std::int32_t storedDate = stored ? GetDate() : 0;
        bool insert = false, update = false, consume = false, pass = false;
        if (!stored) {
            insert = consume = true;
        } else if (!group) {
            pass = true;
        } else if (group->date < storedDate) {
            insert = consume = true;
        } else if (group->date == storedDate) {
            update = consume = pass = true;
        } else {
            pass = true;
        }
        if (group && group->valued) {
            ++result.steps;
            const RecId remembered = GetRecId();
            if (insert) NewRow(group->date);
            if ((insert || update) && group->write) group->write(*this);
            result.lastDate = GetDate();
            if (AnyChanged()) Save();
            // After an insert the walk goes on from the stored row it stood on.
            if (insert && stored) LoadRow(remembered);
        } else if (!group && groups.back().valued) {
            // Stored rows after the last group still count as steps of a valued walk.
            ++result.steps;
            result.lastDate = storedDate;
        }
        if (pass) {
            ++position_;
            stored = position_ < rows_.size() && LoadRow(rows_[position_]);
        }
        if (consume) ++next;
    }
    return result;
}

bool CVDBRecCorporateAction::AnswerRow(std::int32_t fieldId, long row, CRequestArray& request) {
    CFieldAnswer cell;
    GetValueByFieldId(fieldId, cell);
    PutFieldAnswer(request, row, cell);
    return cell.status == 0;
}
