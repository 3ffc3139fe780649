#include "engine/fundamentals/eodhd_index_members.h"

#include <map>
#include <string>
#include <vector>

#include "engine/database/database.h"
#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/kit/kit_statement.h"
#include "engine/database/selection.h"
#include "engine/database/table_base.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_text_helpers.h"

namespace {

constexpr std::int32_t kConstituentCount = 10140;
constexpr std::int32_t kConstituentSymbol = 10145;
constexpr std::int32_t kIsMemberOfIndex = 10153;
constexpr std::int32_t kMemberOfIndexCount = 10148;
constexpr std::int32_t kMemberOfIndexSymbol = 10149;
constexpr std::int32_t kNoSuchRow = 3;

template <class Record>
std::unique_ptr<Record> LoadIndexRows(CVDBTableBase* table, const CString& indexSymbol, bool& found) {
    auto record = std::make_unique<Record>();
    record->SetTable(table);
    found = table && !indexSymbol.IsEmpty() && record->FindByKey(indexSymbol) && record->GetSelection() &&
            record->GetSelection()->Count() > 0;
    record->UnlockTable();
    return record;
}

template <class Record, class Component, class MemberSymbol>
void StoreMembers(CVDBTableBase* table, const CString& indexSymbol, const CEODHDList<Component>& list,
                  MemberSymbol memberSymbol) {
    if (!table || indexSymbol.IsEmpty() || list.empty()) return;
    CEODHDStoreScope scope(*table);
    bool found = false;
    std::unique_ptr<Record> loaded = LoadIndexRows<Record>(table, indexSymbol, found);
    Record& record = *loaded;
    // Each stored member's position in the index's rows, read once.
    std::map<std::wstring, std::int32_t> stored;
    if (found)
        for (std::int32_t i = 0; i < record.GetSelection()->Count(); ++i)
            if (record.GoToSelectionItem(i)) stored.emplace(record.GetText(1).str(), i);
    for (const auto& component : list) {
        const CString member = memberSymbol(*component);
        const auto found = stored.find(member.str());
        if (found == stored.end() || !record.GoToSelectionItem(found->second)) {
            record.Values().SetKeyText(indexSymbol);
            record.SetRecId(0);
            static_cast<CVDBFieldValNewCString*>(record.Values().Slot(1))->SetIfDifferent(member);
        }
        record.FillFromEODHD(*component);
        if (record.HasChanges()) record.Store();
    }
}

// The rows' texts of one column, in ascending order, of the rows whose other column equals the
// key (and, with a second column, whose second column equals the second key).
std::vector<std::string> ColumnTexts(CVDBTableBase* table, const char* column, const char* keyColumn,
                                     const CString& key, const char* secondColumn = nullptr,
                                     const CString& secondKey = CString()) {
    std::vector<std::string> texts;
    CVDBDatabase* owner = table->GetOwner();
    jov::database::kit::KitDatabase* kit = owner ? owner->Kit() : nullptr;
    if (!kit) return texts;
    using jov::database::kit::KitValue;
    using jov::database::kit::QuoteIdentifier;
    std::string sql = "SELECT " + QuoteIdentifier(column) + " FROM " +
                      QuoteIdentifier(table->GetSchema().TableName().ToUtf8()) + " WHERE " +
                      QuoteIdentifier(keyColumn) + " = ?";
    if (secondColumn) sql += " AND " + QuoteIdentifier(secondColumn) + " = ?";
    sql += " ORDER BY " + QuoteIdentifier(column) + ", rowid";
    jov::database::GuardedCall("read index members", [&] {
        std::lock_guard lock(kit->Mutex());
        jov::database::kit::KitStatement statement = kit->Prepare(sql);
        statement.Bind(1, KitValue(key.ToUtf8()));
        if (secondColumn) statement.Bind(2, KitValue(secondKey.ToUtf8()));
        while (statement.Step()) texts.push_back(statement.Column(0).AsText());
    });
    return texts;
}

// The position's text (1-based) of the ordered texts, or 3.
std::int32_t AtPosition(const std::vector<std::string>& texts, std::int32_t position, CString& text) {
    if (position < 1 || position > static_cast<std::int32_t>(texts.size())) return kNoSuchRow;
    text = CString(texts[static_cast<size_t>(position - 1)]);
    return 0;
}

}  // namespace

std::unique_ptr<CVDBRecEODHDConstituents> LoadEODHDConstituentsRecord(CVDBTableBase* table,
                                                                      const CString& indexSymbol,
                                                                      bool& found) {
    return LoadIndexRows<CVDBRecEODHDConstituents>(table, indexSymbol, found);
}

std::unique_ptr<CVDBRecEODHDConstituentsHistoric> LoadEODHDConstituentsHistoricRecord(
    CVDBTableBase* table, const CString& indexSymbol, bool& found) {
    return LoadIndexRows<CVDBRecEODHDConstituentsHistoric>(table, indexSymbol, found);
}

void StoreComponents(const CEODHDData_Fundamentals& document, const CString& indexSymbol,
                     CVDBTableBase* table) {
    StoreMembers<CVDBRecEODHDConstituents>(
        table, indexSymbol, document.components, [](const CEODHDData_Fundamentals_Component& component) {
            return component.Text(L"Code") + L"." + component.Text(L"Exchange");
        });
}

void StoreHistoricComponents(const CEODHDData_Fundamentals& document, const CString& indexSymbol,
                             CVDBTableBase* table) {
    StoreMembers<CVDBRecEODHDConstituentsHistoric>(
        table, indexSymbol, document.historicalTickerComponents,
        [](const CEODHDData_Fundamentals_Component_Historic& component) {
            return AppendUSSuffix(component.Text(L"Code"));
        });
}

std::int32_t QueryIndexConstituents(CVDBTableBase* table, const CString& memberSymbol,
                                    const CString& indexSymbol, std::int32_t fieldId, std::int32_t position,
                                    double& number, CString& text) {
    number = 0.0;
    if (!table) return 0;
    table->Lock();
    std::int32_t result = 0;
    const std::vector<std::string> members = ColumnTexts(table, "Symbol", "IndexSymbol", indexSymbol);
    if (!members.empty()) {
        if (fieldId == kConstituentCount) {
            number = static_cast<double>(members.size());
        } else if (fieldId == kConstituentSymbol) {
            result = AtPosition(members, position, text);
        } else if (fieldId == kIsMemberOfIndex) {
            const bool member =
                !ColumnTexts(table, "Symbol", "IndexSymbol", indexSymbol, "Symbol", memberSymbol).empty();
            number = member ? 1.0 : 0.0;
            result = member ? 0 : kNoSuchRow;
        }
    }
    table->Unlock();
    return result;
}

std::int32_t QueryMemberOfIndex(CVDBTableBase* table, const CString& memberSymbol, std::int32_t fieldId,
                                std::int32_t position, double& number, CString& text) {
    number = 0.0;
    if (!table) return 0;
    table->Lock();
    std::int32_t result = 0;
    const std::vector<std::string> indices = ColumnTexts(table, "IndexSymbol", "Symbol", memberSymbol);
    if (!indices.empty()) {
        if (fieldId == kMemberOfIndexCount)
            number = static_cast<double>(indices.size());
        else if (fieldId == kMemberOfIndexSymbol)
            result = AtPosition(indices, position, text);
    }
    table->Unlock();
    return result;
}
