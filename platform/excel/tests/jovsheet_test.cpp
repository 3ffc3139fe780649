// jovsheet as a user runs it, against the host's test add-in.

#include "platform/excel/jovsheet_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

namespace jov::excel {
namespace {

struct SheetRun {
    int code;
    std::string out;
    std::string err;
};

SheetRun Jovsheet(std::vector<std::string> arguments, const std::string& input = "") {
    arguments.insert(arguments.begin(), "jovsheet");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    std::istringstream in(input);
    std::ostringstream out, err;
    std::atomic<bool> stop{false};
    int code = RunJovsheet(static_cast<int>(argv.size()), argv.data(), in, out, err, stop);
    return {code, out.str(), err.str()};
}

TEST(JovsheetTest, EvaluatesFormulasFromTheCommandLine) {
    SheetRun run =
        Jovsheet({"--addin", TEST_XLL_PATH, "=TestAdd(1,2)", "=TestJoin(\"a\", A1)", "=TestAdd(\"x\",1)"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "A1\t3\nA2\ta|3\nA3\t#VALUE!\n");
}

TEST(JovsheetTest, OneFormulaIsPrintedWithoutItsAddress) {
    EXPECT_EQ(Jovsheet({"--addin", TEST_XLL_PATH, "=TestAdd(1,2)"}).out, "3\n");
    EXPECT_EQ(Jovsheet({"--addin", TEST_XLL_PATH}, "=TestAdd(2,2)\n").out, "4\n");
}

TEST(JovsheetTest, ReadsOneFormulaPerLineAndReportsBadOnes) {
    SheetRun run =
        Jovsheet({"--addin", TEST_XLL_PATH}, "=TestAdd(1,2)\n\n=NoSuchFunction()\nTestAdd(1\n=TestSheet()\n");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "A1\t3\nA2\t#NAME?\nA3\t#NAME?\nA4\t[Book1.xlsx]Sheet1\n");
    EXPECT_NE(run.err.find("A2: no function NoSuchFunction"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("A3: "), std::string::npos) << run.err;
}

TEST(JovsheetTest, UsageAndLoadFailures) {
    EXPECT_EQ(Jovsheet({"--help"}).code, 0);
    EXPECT_EQ(Jovsheet({"--bogus"}).code, 2);
    EXPECT_EQ(Jovsheet({"--addin"}).code, 2);
    SheetRun missing = Jovsheet({"--addin", "/nonexistent/libjov2.so", "=x()"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot load"), std::string::npos);
}

TEST(JovsheetTest, PlaysTheOlderExcel) {
    SheetRun run =
        Jovsheet({"--addin", TEST_XLL_PATH, "--excel-version", "11.0", "=TestEcho12(1)", "=TestAdd(2,2)"});
    EXPECT_EQ(run.out, "A1\t#NAME?\nA2\t4\n");
}

}  // namespace
}  // namespace jov::excel
