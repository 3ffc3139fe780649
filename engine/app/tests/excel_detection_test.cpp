#include "engine/app/excel_detection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "platform/win/folders.h"
#include "platform/win/message_box.h"
#include "platform/win/registry_key.h"
#include "platform/win/text_convert.h"
#include "tests/support/cstring_print.h"

namespace {

// Excel's application object as a script: the version, the folder, and whether the property
// calls fail.
class ScriptedExcel : public IExcelApplication {
  public:
    CString version;
    CString folder;
    bool failVersion = false;
    bool SetVisible(bool) override { return true; }
    bool GetVersion(CString& out) override {
        out = version;
        return !failVersion;
    }
    bool GetPath(CString& out) override {
        out = folder;
        return true;
    }
};

std::vector<CString> MainLogLines() {
    CString text;
    GetStatusLog(9999)->GetText(text);
    std::vector<CString> lines;
    int start = 0;
    for (;;) {
        const int end = text.Find(L"\r\n", start);
        if (end < 0) break;
        CString line = text.Mid(start, end - start);
        const int blank = line.Find(L' ');  // drop the time
        lines.push_back(line.Mid(blank + 1));
        start = end + 2;
    }
    return lines;
}

class ExcelDetectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = jov::SetMessageBoxHandler([this](const jov::MessageBoxRequest& box) {
            boxes_.push_back(box.text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetExcelConnector(nullptr);
        jov::SetMessageBoxHandler(previous_);
    }
    void UseExcel(const wchar_t* version, const CString& folder = CString()) {
        SetExcelConnector([=]() {
            auto excel = std::make_unique<ScriptedExcel>();
            excel->version = version;
            excel->folder = folder;
            return excel;
        });
    }
    // A program file Windows would call 32-bit (machine 0x14c) or 64-bit (0x8664).
    CString WriteExcelProgram(bool sixtyFour) {
        const auto folder = std::filesystem::path(jov::DataFolder()) / "Office";
        std::filesystem::create_directories(folder);
        std::vector<unsigned char> image(0x100, 0);
        image[0] = 'M';
        image[1] = 'Z';
        image[0x3c] = 0x80;
        image[0x80] = 'P';
        image[0x81] = 'E';
        image[0x84] = sixtyFour ? 0x64 : 0x4c;
        image[0x85] = sixtyFour ? 0x86 : 0x01;
        std::ofstream(folder / "Excel.exe", std::ios::binary)
            .write(reinterpret_cast<char*>(image.data()), image.size());
        return CString(jov::WideFromUtf8(folder.string()).c_str());
    }

    jov::MessageBoxHandler previous_;
    std::vector<CString> boxes_;
};

// No Excel is found on this system: the advice to install a 32-bit build is not given.
TEST_F(ExcelDetectionTest, WithoutExcelTheNotDetectedPathLogsThreeLinesAndShowsNoBox) {
    const ExcelDetection found = DetectExcelVersion(L"/opt/jov/", true);
    EXPECT_FALSE(found.detected);
    const std::vector<CString> expected = {L"JOV Version: 26.1.1 64 bit", L"JOV Data Engine Path: /opt/jov/",
                                           L"Excel Not Detected"};
    EXPECT_EQ(MainLogLines(), expected);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ExcelDetectionTest, VersionNames) {
    struct Case {
        double version;
        const wchar_t* name;
    } cases[] = {{5.0, L"Excel 5"},
                 {8.0, L"Excel 97"},
                 {11.0, L"Excel 2003"},
                 {14.0, L"Excel 2010"},
                 {15.0, L"Excel 2013"},
                 {13.0, L"Unknown Excel Version"},
                 {6.0, L"Unknown Excel Version"},
                 {16.0, L"Excel 2016"}};
    for (const Case& c : cases) EXPECT_EQ(NameExcelVersion(c.version), CString(c.name)) << c.version;
}

TEST_F(ExcelDetectionTest, ClickToRunReleasesRefineVersionSixteen) {
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Office\\ClickToRun"), ERROR_SUCCESS);
    EXPECT_EQ(NameExcelVersion(16.0), CString(L"Excel 2016 and later"));
    CRegKey configuration;
    ASSERT_EQ(
        configuration.Create(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Office\\ClickToRun\\Configuration"),
        ERROR_SUCCESS);
    struct Case {
        const wchar_t* releases;
        const wchar_t* name;
    } cases[] = {{L"", L"Excel 2016 and later"},
                 {L"ProPlus2019Retail", L"Excel 2019"},
                 {L"ProPlus2021Volume", L"Excel 2021"},
                 {L"O365ProPlusRetail,ProPlus2021Volume", L"Excel (Office 365)"}};
    for (const Case& c : cases) {
        configuration.SetStringValue(L"ProductReleaseIDs", c.releases);
        EXPECT_EQ(NameExcelVersion(16.0), CString(c.name)) << jov::Utf8FromWide(c.releases);
    }
}

TEST_F(ExcelDetectionTest, ThirtyTwoBitExcelWarnsOnceThenLogs) {
    UseExcel(L"14.0", WriteExcelProgram(false));
    const ExcelDetection found = DetectExcelVersion(L"/opt/jov/", true);
    EXPECT_TRUE(found.detected);
    EXPECT_FALSE(found.is64Bit);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].Find(L"JOV has detected a 32 bit version of Excel 2010."), -1);
    const auto lines = MainLogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], CString(L"Detected: Excel 2010 (32bit)"));
    EXPECT_EQ(lines[3],
              CString(L"If excel is 32 bit, you would need to install 32 bit jov OR 64 bit Excel."));
}

TEST_F(ExcelDetectionTest, SixtyFourBitExcelNeedsNoAdvice) {
    UseExcel(L"15.0", WriteExcelProgram(true));
    const ExcelDetection found = DetectExcelVersion(L"/opt/jov/", true);
    EXPECT_TRUE(found.is64Bit);
    EXPECT_TRUE(boxes_.empty());
    const auto lines = MainLogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], CString(L"Detected: Excel 2013 (64bit)"));
}

TEST_F(ExcelDetectionTest, OldExcelIsNotAskedForItsPath) {
    UseExcel(L"12.0", L"/nowhere");
    const ExcelDetection found = DetectExcelVersion(L"", false);
    EXPECT_TRUE(found.detected);
    EXPECT_EQ(found.detectionText, CString(L"Detected: Excel 2007 (32bit)"));
}

}  // namespace
