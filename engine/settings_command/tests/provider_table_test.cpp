// The README's "Configure a provider" table, kept true by the option table: every setting it
// names has that id and registry name, the defaults and ranges it states are the table's, the
// jovsettings lines it shows would be taken, every source it names is one, and every provider
// address of the option table is in it.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/settings/source_ids.h"
#include "engine/settings/global_options.h"
#include "engine/settings_command/setting_catalog.h"
#include "platform/win/text_convert.h"

namespace jov::settings {
namespace {

using Kind = SettingEntry::Kind;

// The rows of the table (the lines from its header on, up to the next heading).
std::vector<std::string> ProviderTableRows() {
    std::ifstream readme(JOV_README_PATH);
    std::vector<std::string> rows;
    bool inSection = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("### ", 0) == 0) inSection = line == "### Configure a provider";
        if (inSection && line.rfind("| ", 0) == 0 && line.rfind("| provider ", 0) != 0) rows.push_back(line);
    }
    return rows;
}

std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (row[i] == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

class ProviderTableTest : public ::testing::Test {
  protected:
    ProviderTableTest() : catalog_(layout_), rows_(ProviderTableRows()) {}
    const SettingEntry& Entry(const std::string& id) {
        const SettingEntry* entry = catalog_.Find(CString(jov::WideFromUtf8(id).c_str()));
        static const SettingEntry none;
        return entry ? *entry : none;
    }

    CGlobalOptions layout_;
    CSettingCatalog catalog_;
    std::vector<std::string> rows_;
};

TEST_F(ProviderTableTest, EverySettingItNamesIsTheOptionTablesWithItsDefaultAndRange) {
    ASSERT_GE(rows_.size(), 15u) << "the table of " JOV_README_PATH;
    const std::regex named("`(\\d+) ([A-Za-z0-9_]+)`");
    const std::regex withDefault("`(\\d+) [A-Za-z0-9_]+` = (-?\\d+)( minutes?)?( \\((\\d+)-(\\d+)\\))?");
    int checked = 0;
    for (const std::string& row : rows_) {
        for (std::sregex_iterator it(row.begin(), row.end(), named), end; it != end; ++it, ++checked) {
            const SettingEntry& entry = Entry((*it)[1].str());
            EXPECT_EQ(jov::Utf8FromWide(entry.valueName.GetString()), (*it)[2].str())
                << "setting " << (*it)[1];
        }
        for (std::sregex_iterator it(row.begin(), row.end(), withDefault), end; it != end; ++it) {
            const SettingEntry& entry = Entry((*it)[1].str());
            EXPECT_EQ(jov::Utf8FromWide(entry.defaultValue.GetString()), (*it)[2].str())
                << "default of " << (*it)[1];
            if ((*it)[4].matched) {
                EXPECT_EQ(entry.rule.kind, jov::options::LoadRule::Kind::Bounds) << (*it)[1];
                EXPECT_EQ(std::to_string(entry.rule.lo), (*it)[5].str()) << "lowest of " << (*it)[1];
                EXPECT_EQ(std::to_string(entry.rule.hi), (*it)[6].str()) << "highest of " << (*it)[1];
            }
        }
    }
    EXPECT_GE(checked, 60);
}

TEST_F(ProviderTableTest, EveryJovsettingsLineWouldBeTaken) {
    const std::regex line(
        "`(?:printf [A-Z]+ \\| )?jovsettings (set|set-secret) (\\d+)(?: \"?([^`\"]*)\"?)?`");
    int lines = 0;
    for (const std::string& row : rows_) {
        const std::string text = [&] {
            std::string plain;
            for (const std::string& cell : Cells(row)) plain += cell + " ";
            return plain;
        }();
        for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it, ++lines) {
            const SettingEntry& entry = Entry((*it)[2].str());
            ASSERT_NE(entry.valueName, CString()) << (*it)[0];
            EXPECT_EQ((*it)[1] == "set-secret", entry.kind == Kind::kProtected)
                << (*it)[0] << ": a protected setting is given with set-secret, every other with set";
            if ((*it)[1] == "set") {
                CString why;
                EXPECT_TRUE(
                    CSettingCatalog::Check(entry, CString(jov::WideFromUtf8((*it)[3].str()).c_str()), why))
                    << (*it)[0] << ": " << jov::Utf8FromWide(why.GetString());
            }
        }
    }
    EXPECT_GE(lines, 15);
}

TEST_F(ProviderTableTest, ItNamesEverySourceAndEveryProviderAddress) {
    std::string sources, settings;
    for (const std::string& row : rows_) {
        const std::vector<std::string> cells = Cells(row);
        ASSERT_EQ(cells.size(), 4u) << row;
        sources += " " + cells[1] + " ";
        settings += cells[2];
    }
    // Every capitalised word of the sources column is a source; every source of the default
    // lists is there.
    const std::regex word("\\b[A-Z][A-Z0-9]+(-[A-Z0-9]+)*\\b");
    for (std::sregex_iterator it(sources.begin(), sources.end(), word), end; it != end; ++it) {
        const CString name(jov::WideFromUtf8(it->str()).c_str());
        EXPECT_TRUE(GetSourceIdByName(name, kRealtimeNumbering) > 0 ||
                    GetSourceIdByName(name, kHistoricNumbering) > 1000)
            << it->str() << " is no source";
    }
    CGlobalOptions options;
    options.SetDefaults();
    options.ReadStoredSettings();
    options.BuildSourceLists();
    for (const CSourceList* list : {&options.GetRealtimeSourceList(), &options.GetHistoricSourceList()})
        for (const CSourceList::Entry& source : *list) {
            const std::string name = jov::Utf8FromWide(source.name.GetString());
            if (name == "<UNUSED>") continue;
            EXPECT_TRUE(std::regex_search(sources, std::regex("[ ,]" + name + "[ ,]")))
                << name << " is not in the table";
        }
    for (const SettingEntry& entry : catalog_.Entries()) {
        const std::string name = jov::Utf8FromWide(entry.valueName.GetString());
        const bool address =
            std::regex_search(name, std::regex("(API|STREAM|QUERY|COOKIE)HOST$")) || name == "STOCKWATCHHOST";
        if (address) {
            EXPECT_NE(settings.find("`" + std::to_string(entry.id) + " " + name + "`"), std::string::npos)
                << name << " is a provider's address the table does not name";
        }
    }
}

}  // namespace
}  // namespace jov::settings
