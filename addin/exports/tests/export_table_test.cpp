// The export table against the counts of the family, its id rules and the field catalogue.

#include "addin/exports/export_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/catalogue/field_catalog.h"
#include "platform/win/text_convert.h"

namespace {

using jov::exports::ExportRow;
using jov::exports::ExportShape;
using jov::exports::ExportTable;

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::map<std::string, const ExportRow*> RowsByName() {
    std::map<std::string, const ExportRow*> rows;
    for (const ExportRow& row : ExportTable()) rows[std::string(row.name)] = &row;
    return rows;
}

TEST(ExportTableTest, HoldsTheFamilyCountsByShape) {
    std::map<std::pair<ExportShape, int>, int> byShapeAndCount;
    std::map<ExportShape, int> byShape;
    for (const ExportRow& row : ExportTable()) {
        ++byShapeAndCount[{row.shape, row.numberCount}];
        ++byShape[row.shape];
    }
    EXPECT_EQ(ExportTable().size(), 2642u);

    const std::map<int, int> standard = {{0, 478}, {1, 1377}, {2, 217}, {3, 141}, {4, 120}, {5, 64}, {6, 48}};
    const std::map<int, int> longShape = {{4, 11}, {5, 39}, {6, 18}, {7, 30}, {8, 16}, {9, 12}};
    const std::map<int, int> rangeIntraday = {{6, 16}, {7, 12}};
    auto countsOf = [&](ExportShape shape) {
        std::map<int, int> counts;
        for (auto& [key, n] : byShapeAndCount) {
            if (key.first == shape) counts[key.second] = n;
        }
        return counts;
    };
    EXPECT_EQ(countsOf(ExportShape::STANDARD), standard);
    EXPECT_EQ(countsOf(ExportShape::LONG), longShape);
    EXPECT_EQ(countsOf(ExportShape::RANGE_INTRADAY), rangeIntraday);
    EXPECT_EQ(byShape[ExportShape::SOURCE_ONLY], 7);
    EXPECT_EQ(byShape[ExportShape::NUMBER_ONLY], 2);
    EXPECT_EQ(byShape[ExportShape::AAII], 1);
    EXPECT_EQ(byShape[ExportShape::AAII_DESCRIPTION], 1);
    EXPECT_EQ(byShape[ExportShape::POSITION_ACCOUNT] + byShape[ExportShape::POSITION_ACCOUNT_SYMBOL] +
                  byShape[ExportShape::POSITION_SOURCE] + byShape[ExportShape::POSITION_NONE] +
                  byShape[ExportShape::POSITION_TOTAL],
              20);
    int oneOffs = 0;
    for (ExportShape shape :
         {ExportShape::WRAPPER, ExportShape::FINDYNAMICS_FIVE, ExportShape::FINDYNAMICS_SIX,
          ExportShape::INDEX_TEXT, ExportShape::INDEX_NUMBER, ExportShape::OPTION_SYMBOL_BUILD,
          ExportShape::OPTION_SYMBOL_CONVERT, ExportShape::REVERSE_STRING, ExportShape::CHART_SETTINGS}) {
        oneOffs += byShape[shape];
    }
    EXPECT_EQ(oneOffs, 12);
    // Everything that reaches DispatchFormula.
    EXPECT_EQ(byShape[ExportShape::STANDARD] + byShape[ExportShape::SOURCE_ONLY] +
                  byShape[ExportShape::NUMBER_ONLY] + byShape[ExportShape::AAII] +
                  byShape[ExportShape::AAII_DESCRIPTION],
              2456);
}

TEST(ExportTableTest, NamesAndIdsAreUniqueAndEveryNameIsAPlainSymbol) {
    std::set<std::string> lowerNames;
    std::set<long> ids;
    for (const ExportRow& row : ExportTable()) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(row.name.starts_with("jov"));
        EXPECT_TRUE(std::all_of(row.name.begin(), row.name.end(),
                                [](unsigned char c) { return std::isalnum(c) || c == '_'; }));
        // Excel looks names up without regard to case: two exports may not differ in case only.
        EXPECT_TRUE(lowerNames.insert(Lower(row.name)).second);
        EXPECT_TRUE(ids.insert(row.id).second);
    }
}

// The id rules of the family: weekly = daily + 10000, monthly = daily + 20000; yearly statement
// = quarterly + 1000; yearly key metric, ratio and growth = quarterly + 100000; jovxhi = jovxi +
// 84000. Each form found in the table has its base form there, at the stated distance.
TEST(ExportTableTest, FormsFollowTheIdRulesOfTheirBaseForm) {
    auto rows = RowsByName();
    struct Rule {
        std::string formPrefix, basePrefix;
        long offset;
    };
    const Rule rules[] = {{"jovhw", "jovh", 10000},     {"jovhm", "jovh", 20000},
                          {"jovrhw", "jovrh", 10000},   {"jovrhm", "jovrh", 20000},
                          {"jovxhw", "jovxh", 10000},   {"jovxhm", "jovxh", 20000},
                          {"jovhbsy", "jovhbsq", 1000}, {"jovhisy", "jovhisq", 1000},
                          {"jovhcfy", "jovhcfq", 1000}, {"jovxhi", "jovxi", 84000}};
    std::map<std::string, int> formsByRule;
    for (const ExportRow& row : ExportTable()) {
        std::string name(row.name);
        for (const Rule& rule : rules) {
            if (!name.starts_with(rule.formPrefix)) continue;
            // jovxhiitmSQN is a daily indicator (40040) whose base name begins with "iitm".
            if (rule.formPrefix == "jovxhi" && row.id >= 40000 && row.id <= 49999) continue;
            std::string base = rule.basePrefix + name.substr(rule.formPrefix.size());
            SCOPED_TRACE(name);
            ASSERT_TRUE(rows.count(base)) << "no base form " << base;
            EXPECT_EQ(row.id, rows[base]->id + rule.offset);
            EXPECT_EQ(row.numberCount, rows[base]->numberCount + (rule.formPrefix == "jovxhi" ? 3 : 0));
            ++formsByRule[rule.formPrefix];
        }
        // Key metrics, ratios and growth: Y in place of the table's Q.
        for (const char* table : {"jovhKeyMetrics", "jovhRatios", "jovhGrowthis", "jovhGrowthbs",
                                  "jovhGrowthcf", "jovhGrowthFin"}) {
            std::string yearly = std::string(table) + "Y";
            if (!name.starts_with(yearly)) continue;
            std::string quarterly = std::string(table) + "Q" + name.substr(yearly.size());
            SCOPED_TRACE(name);
            ASSERT_TRUE(rows.count(quarterly));
            EXPECT_EQ(row.id, rows[quarterly]->id + 100000);
            ++formsByRule["yearly tables"];
        }
    }
    // Weekly and monthly history: 23 descriptive and count formulas, the symbol count, 108 bars.
    EXPECT_EQ(formsByRule["jovhw"], 23 + 1 + 108);
    EXPECT_EQ(formsByRule["jovhm"], formsByRule["jovhw"]);
    EXPECT_EQ(formsByRule["jovrhw"], 28);
    EXPECT_EQ(formsByRule["jovxhw"], 57 + 58 + 1);  // the indicators and the SQN
    EXPECT_EQ(formsByRule["jovxhi"], 57 + 58);
    EXPECT_EQ(formsByRule["jovhbsy"] + formsByRule["jovhisy"] + formsByRule["jovhcfy"], 187);
    EXPECT_EQ(formsByRule["yearly tables"], 264);
}

TEST(ExportTableTest, EveryShapeKeepsItsParameterCount) {
    for (const ExportRow& row : ExportTable()) {
        SCOPED_TRACE(std::string(row.name));
        switch (row.shape) {
            case ExportShape::STANDARD:
                EXPECT_LE(row.numberCount, 6);
                break;
            case ExportShape::LONG:
                EXPECT_GE(row.numberCount, 4);
                EXPECT_LE(row.numberCount, 9);
                break;
            case ExportShape::RANGE_INTRADAY:
                EXPECT_GE(row.numberCount, 6);
                EXPECT_LE(row.numberCount, 7);
                break;
            default:
                break;
        }
        EXPECT_EQ(jov::exports::ShapePassesId(row.shape),
                  row.id != 1000002 && row.id != 1000006 && row.id != 1000008);
    }
}

class ExportCatalogueTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        catalog_ = new CFieldCatalog;
        for (int i = 0; i < catalog_->GetPlainEntryCount(); ++i) {
            const CFx& fx = catalog_->GetPlainEntry(i);
            plain_->emplace(fx.id, &fx);
        }
    }
    static void TearDownTestSuite() {
        delete catalog_;
        catalog_ = nullptr;
        plain_->clear();
    }

    // The catalogue's formula name for an id: of its plain entry (found by id or, for the entries
    // found by name only, by position), or of its family's member (prefix and base name); empty
    // when it has no entry.
    static std::string CatalogueName(long id) {
        if (const CFx* fx = catalog_->GetFieldDef(id)) {
            if (fx->isFamily) {
                std::wstring name = CFx::GetFormulaKindPrefix(fx->GetFieldFamily(id));
                return jov::Utf8FromWide(name + fx->familyBaseName);
            }
            return jov::Utf8FromWide(fx->functionName);
        }
        auto found = plain_->find(id);
        return found == plain_->end() ? std::string() : jov::Utf8FromWide(found->second->functionName);
    }

    static CFieldCatalog* catalog_;
    static std::unique_ptr<std::multimap<long, const CFx*>> plain_;
};

CFieldCatalog* ExportCatalogueTest::catalog_ = nullptr;
std::unique_ptr<std::multimap<long, const CFx*>> ExportCatalogueTest::plain_ =
    std::make_unique<std::multimap<long, const CFx*>>();

// Every id has a catalogue entry of the export's name, except the ids the family lists as having
// none; and the names differ from the catalogue's in letter case only where the family says so.
TEST_F(ExportCatalogueTest, EveryIdHasAnEntryOfTheSameNameButTheListedOnes) {
    std::set<long> withoutEntry = {219, 220, 70011, 1000001, 20107, 30107};
    for (long daily : {10118, 10119, 10120, 10121, 10122, 10123, 10126, 10127, 10128, 10130, 10132, 10133,
                       10134, 10135, 10136, 10137, 10138}) {
        withoutEntry.insert(daily + 10000);
        withoutEntry.insert(daily + 20000);
    }
    const std::set<std::string> otherCapitals = {"jovDividendPaydate",
                                                 "jovhInsiderTransactionsPostTransactionAmount",
                                                 "jovhmChop",
                                                 "jovhFVEjov2Score",
                                                 "jovhwFVEjov2Score",
                                                 "jovhmFVEjov2Score",
                                                 "jovhBollingerBandsjov2Score",
                                                 "jovhwBollingerBandsjov2Score",
                                                 "jovhmBollingerBandsjov2Score",
                                                 "jovrhStdDev",
                                                 "jovrhwStdDev",
                                                 "jovrhmStdDev",
                                                 "jovrhiStdDev",
                                                 "jovrhStdDevP",
                                                 "jovrhwStdDevP",
                                                 "jovrhmStdDevP",
                                                 "jovrhiStdDevP",
                                                 "jovxiTrixDbMA",
                                                 "jovxhiTrixDbMA"};

    std::set<long> missing;
    std::set<std::string> differentCapitals;
    for (const ExportRow& row : ExportTable()) {
        SCOPED_TRACE(std::string(row.name));
        std::string name = CatalogueName(row.id);
        if (name.empty()) {
            missing.insert(row.id);
            continue;
        }
        EXPECT_EQ(Lower(name), Lower(row.name)) << "id " << row.id;
        if (name != row.name) differentCapitals.insert(std::string(row.name));
    }
    EXPECT_EQ(missing, withoutEntry);
    EXPECT_EQ(differentCapitals, otherCapitals);
}

// The catalogue entries that no formula exports: no export passes their ids.
TEST_F(ExportCatalogueTest, StatementEntriesWithoutFormulaAreNotExported) {
    std::set<long> ids;
    for (const ExportRow& row : ExportTable()) ids.insert(row.id);
    for (long id : {70516, 71516, 70607, 71607}) {
        EXPECT_FALSE(CatalogueName(id).empty()) << id;
        EXPECT_EQ(ids.count(id), 0u) << id;
    }
}

}  // namespace
