// The formula registry against the export table: every formula the add-in registers with Excel
// names an entry point that exists, passes the registered id and takes the parameters the
// registered type text announces; the exports that nothing registers are the ones the family
// leaves unregistered.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "addin/exports/export_table.h"
#include "addin/formula_registry.h"

namespace {

using jov::exports::ExportRow;
using jov::exports::ExportTable;

// The argument letters of a type text: between the result letter and the final "#", with the
// Excel 12 value letter "U" read as the older form's "R".
std::string ArgumentLetters(const std::string& typeText) {
    std::string letters = typeText.substr(1, typeText.size() - 2);
    for (char& c : letters) {
        if (c == 'U') c = 'R';
    }
    return letters;
}

TEST(RegisteredFormulasTest, EveryRegisteredFormulaResolvesToAnExportOfTheSameIdAndParameters) {
    std::map<std::string, const ExportRow*> exports;
    for (const ExportRow& row : ExportTable()) exports[std::string(row.name)] = &row;

    FormulaRegistry registry;
    std::set<std::string> registered;
    for (const FormulaList* list :
         {&registry.generalList, &registry.historicList, &registry.indicatorList, &registry.intradayList,
          &registry.rangeList, &registry.markedList, &registry.positionList}) {
        for (const auto& record : *list) {
            const std::string name = record->functionText;
            SCOPED_TRACE(name);
            registered.insert(name);
            auto found = exports.find(name);
            ASSERT_NE(found, exports.end()) << "no entry point";
            const ExportRow& row = *found->second;
            EXPECT_EQ(record->id, row.id);
            EXPECT_EQ(std::string(record->procedure), name);
            EXPECT_EQ(std::string(record->procedure12), "X12" + name);
            EXPECT_EQ(ArgumentLetters(record->typeText), jov::exports::ParameterLetters(row));
            EXPECT_EQ(ArgumentLetters(record->typeText12), jov::exports::ParameterLetters(row));
        }
    }
    EXPECT_EQ(registered.size(), 2563u);

    // Exported, never registered: quote fields, one-offs, history fields without a catalogue
    // entry or without registration, the weekly and monthly forms of the descriptive formulas,
    // and the score formulas.
    std::set<std::string> unregistered = {"jov1YTargetPrice",
                                          "jovDiagnostics",
                                          "jovDivPerShare",
                                          "jovEPSEstNextQtr",
                                          "jovEPSEstNextYear",
                                          "jovFinDynamics",
                                          "jovFinDynamicsEstimate",
                                          "jovPERatioHigh",
                                          "jovPERatioLow",
                                          "jovPriceInBitcoin",
                                          "jovShortInterest",
                                          "jovShortRatio",
                                          "jovhDividendYieldHistoric",
                                          "jovhShortInterest",
                                          "jovhShortInterestDate",
                                          "jovhShortInterestDateIndex",
                                          "jovhShortInterestValidDateOrNext",
                                          "jovhShortInterestVolume",
                                          "jovhTags",
                                          "jovhVWAP"};
    for (const char* base :
         {"AssetType", "AvailableFirstDate", "AvailableLastDate", "AvailableRecordCount", "Currency",
          "Description", "DividendRate", "EPS", "ExercisePrice", "ExerciseType", "ExpiryDate", "FaceValue",
          "FrankedPcnt", "GICS", "InterestRate", "Issue", "SharesPerContract", "VWAP", "ValidDateOrNext"}) {
        unregistered.insert(std::string("jovhw") + base);
        unregistered.insert(std::string("jovhm") + base);
    }
    for (const char* prefix : {"jovh", "jovhw", "jovhm"}) {
        unregistered.insert(std::string(prefix) + "BollingerBandsjov2Score");
        unregistered.insert(std::string(prefix) + "FVEjov2Score");
    }
    for (const char* prefix : {"jovxh", "jovxhw", "jovxhm", "jovxi", "jovxhi"}) {
        for (const char* base : {"BollingerBandsjov2score", "BollingerBands2jov2score", "FVEjov2score"}) {
            unregistered.insert(std::string(prefix) + base);
        }
    }
    std::set<std::string> notRegistered;
    for (const auto& [name, row] : exports) {
        if (!registered.count(name)) notRegistered.insert(name);
    }
    EXPECT_EQ(notRegistered, unregistered);
    EXPECT_EQ(notRegistered.size(), 79u);
}

}  // namespace
