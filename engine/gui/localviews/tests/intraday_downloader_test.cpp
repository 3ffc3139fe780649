// The intraday downloader without a display: the property list's ten items, "Start Downloads"
// turning the typed symbols into one request each with the interval and the folder the list
// names, the button enabled only while there are symbols, and finished downloads coming back
// through the hidden frame as tabs with their result grids and their CSV files.

#include "engine/gui/localviews/floating_intraday_downloader.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/tests/finished_downloads_worker.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"
#include "platform/win/messages.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

namespace {

namespace fs = std::filesystem;
using Item = CFloatingIntradayDownLoader::Item;

// The historical worker's side: what the window queued, and the downloads it finished.
class DownloadWorker : public FinishedDownloads {
  public:
    // Finishes the oldest queued request as the historicals do: its records, then its file.
    void FinishNext(int rowCount) {
        std::unique_ptr<CIntradayDownload> download = std::move(queued.front());
        queued.pop_front();
        for (int i = 0; i < rowCount; ++i) {
            CIntradayDownloadRow row;
            row.dateTime = 45366.5 + i / 1440.0;  // 15 March 2024, from 12:00
            row.open = 10 + i;
            row.high = 12 + i;
            row.low = 9 + i;
            row.close = 11 + i;
            row.volume = 1000;
            row.price = 20.5;
            row.tickId = 7 + i;
            download->rows.push_back(row);
        }
        download->complete = true;
        if (!download->outputPrefix.IsEmpty()) ExportDownloadCsv(*download);
        finished.push_back(std::move(download));
    }
    std::deque<std::unique_ptr<CIntradayDownload>> queued;
};

class IntradayDownloaderTest : public ::testing::Test {
  protected:
    IntradayDownloaderTest() : app_(L"JOVEng1"), folder_(jov::test::TestHome() / "downloads") {
        options_.Initialize();
        SetGlobalOptions(&options_);
        options_.SetGlobalDoc(&doc_);
        options_.SetStringOption(CFloatingIntradayDownLoader::kOptionDownloadPath,
                                 CString(folder_.string().c_str()));
        doc_.m_pHistoric = &worker_;
        frame_ = new CHiddenFrame;
        auto window =
            std::make_unique<CFloatingIntradayDownLoader>([this](std::unique_ptr<CIntradayDownload> request) {
                worker_.queued.push_back(std::move(request));
            });
        window_ = window.get();
        frame_->SetFloatingWindow(FloatingSlot::IntradayDownLoader, std::move(window));
        EXPECT_TRUE(frame_->LoadFrame());
        EXPECT_TRUE(OnOpen());
    }
    ~IntradayDownloaderTest() override {
        frame_->SendMessage(WM_CLOSE);
        doc_.m_pHistoric = nullptr;
        options_.SetGlobalDoc(nullptr);
        SetGlobalOptions(nullptr);
    }
    bool OnOpen() {
        frame_->SendMessage(WM_COMMAND, 32902, 0);
        return window_->m_hWnd != nullptr;
    }
    jov::ui::CBCGPProp& ItemOf(Item item) { return *window_->GetItem(item); }
    void Type(Item item, const wchar_t* text) { ASSERT_TRUE(jov::ui::TakeTypedText(ItemOf(item), text)); }
    // Clicks "Start Downloads" on the list's toolbar, as the user does.
    bool ClickStart() {
        CToolBarBCGjov& bar = window_->GetPropToolBar();
        bar.OnUpdateCmdUI(nullptr, FALSE);
        const int index = bar.CommandToIndex(CIntradayDownloadSplitter::kStartDownloadsCommand);
        if (index < 0) return false;
        const bool enabled = bar.GetButtons()[static_cast<size_t>(index)].enabled != FALSE;
        bar.ClickButton(index);
        return enabled;
    }
    std::vector<std::wstring> QueuedSymbols() const {
        std::vector<std::wstring> symbols;
        for (const auto& request : worker_.queued) symbols.emplace_back(request->symbol.GetString());
        return symbols;
    }
    LRESULT Finished() { return frame_->SendMessage(WM_JOV_DOWNLOAD_FINISHED, 1003, 0); }
    static std::string FirstLine(const fs::path& file) {
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        return line;
    }

    CWinApp app_;
    CGlobalOptions options_;
    CGlobalDoc doc_;
    DownloadWorker worker_;
    fs::path folder_;
    CHiddenFrame* frame_ = nullptr;
    CFloatingIntradayDownLoader* window_ = nullptr;
};

TEST_F(IntradayDownloaderTest, TheListHoldsTheTenSettingsAtTheirStartValues) {
    const auto& groups = window_->GetPropList().GetGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->GetName(), CString(L"Intraday Download Preferences"));
    std::vector<std::wstring> names;
    for (const auto& item : groups[0]->GetSubItems()) names.emplace_back(item->GetName().GetString());
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"Symbols", L"Write File", L"Display Results", L"Ascending Order",
                                         L"Interval (value)", L"Interval (type)", L"Maximum No. of Records",
                                         L"Start Date", L"End Date", L"Path"}));
    jov::ui::PropertyListView& view = window_->GetListView();
    EXPECT_EQ(view.GetShownText(ItemOf(Item::kWriteFile)), CString(L"Yes"));
    EXPECT_EQ(view.GetShownText(ItemOf(Item::kAscendingOrder)), CString(L"No"));
    EXPECT_EQ(view.GetShownText(ItemOf(Item::kIntervalValue)), CString(L"0"));
    EXPECT_EQ(view.GetShownText(ItemOf(Item::kMaxRecords)), CString(L"1000"));
    EXPECT_EQ(view.GetShownText(ItemOf(Item::kPath)),
              options_.GetStringOption(CFloatingIntradayDownLoader::kOptionDownloadPath));
    EXPECT_EQ(ItemOf(Item::kIntervalType).GetOptions(), (std::vector<CString>{L"Minutes", L"Seconds"}));
    EXPECT_FALSE(ItemOf(Item::kIntervalType).IsAllowEdit());
    EXPECT_EQ(ItemOf(Item::kIntervalValue).GetEditMask(), CString(L"ddd"));
    EXPECT_EQ(ItemOf(Item::kIntervalValue).GetSpinMax(), 999);
    EXPECT_EQ(ItemOf(Item::kStartDate).GetDescription(), CString(L"Enter Start Date"));
    EXPECT_FALSE(view.GetShownText(ItemOf(Item::kStartDate)).IsEmpty()) << "today's date";
    EXPECT_EQ(window_->GetToolBar().GetButtons().size(), 6u);
    for (const CToolBarBCGjov::Button& button : window_->GetToolBar().GetButtons())
        if (button.commandId != 0) {
            EXPECT_FALSE(button.enabled) << button.commandId << ": no handler here";
        }
}

TEST_F(IntradayDownloaderTest, StartDownloadsQueuesOneRequestPerTypedSymbol) {
    EXPECT_FALSE(ClickStart()) << "disabled while Symbols is empty";
    EXPECT_TRUE(worker_.queued.empty());

    Type(Item::kSymbols, L"msft, aapl , ,ibm,");
    Type(Item::kIntervalValue, L"5");
    EXPECT_TRUE(ClickStart());
    EXPECT_EQ(QueuedSymbols(), (std::vector<std::wstring>{L"MSFT", L"AAPL", L"IBM"}));
    for (const auto& request : worker_.queued) {
        // Five minutes: 300-second bars.
        EXPECT_EQ(request->interval * (request->intervalInMinutes ? 60 : 1), 300u);
        EXPECT_FALSE(request->forward) << "descending unless asked";
        EXPECT_EQ(request->outputPrefix, CString((folder_.string() + "/").c_str()));
        EXPECT_TRUE(request->rows.empty());
    }

    worker_.queued.clear();
    Type(Item::kSymbols, L"[a,b], es");
    ASSERT_TRUE(jov::ui::TakeTypedText(ItemOf(Item::kIntervalType), L"Seconds"));
    ASSERT_TRUE(dynamic_cast<jov::ui::CIconListProp&>(ItemOf(Item::kAscendingOrder)).Choose(1));
    ClickStart();
    EXPECT_EQ(QueuedSymbols(), (std::vector<std::wstring>{L"[A,B]", L"ES"})) << "no split inside brackets";
    EXPECT_EQ(worker_.queued.front()->interval, 5u);
    EXPECT_FALSE(worker_.queued.front()->intervalInMinutes);
    EXPECT_TRUE(worker_.queued.front()->forward);

    // Clearing the symbols disables the button again.
    Type(Item::kSymbols, L"");
    EXPECT_FALSE(ClickStart());
}

TEST_F(IntradayDownloaderTest, ZeroIntervalAsksTicksWhateverTheType) {
    for (const wchar_t* type : {L"Minutes", L"Seconds"}) {
        worker_.queued.clear();
        Type(Item::kSymbols, L"ibm");
        jov::ui::TakeTypedText(ItemOf(Item::kIntervalType), type);
        ClickStart();
        ASSERT_EQ(worker_.queued.size(), 1u) << type;
        EXPECT_EQ(worker_.queued.front()->interval, 0u) << type;
    }
}

TEST_F(IntradayDownloaderTest, TheFolderIsUsedWithOneSeparatorOrNotAtAll) {
    fs::create_directories(folder_);
    const std::string base = folder_.string();
    struct Case {
        std::string typed;
        std::string prefix;
    };
    const Case cases[] = {
        {base + "///", base + "/"},
        {base + "/\\/\\", base + "/"},
        {base, base + "/"},
        {base + "/new/deeper//", base + "/new/deeper/"},
        // A file stands where the folder would be: no file is written this time.
        {base + "/plain.txt/", ""},
    };
    std::ofstream(folder_ / "plain.txt") << "x";
    for (const Case& c : cases) {
        worker_.queued.clear();
        Type(Item::kSymbols, L"msft");
        ASSERT_TRUE(jov::ui::TakeTypedText(ItemOf(Item::kPath), CString(c.typed.c_str()))) << c.typed;
        ClickStart();
        ASSERT_EQ(worker_.queued.size(), 1u) << c.typed;
        EXPECT_EQ(worker_.queued.front()->outputPrefix, CString(c.prefix.c_str())) << c.typed;
    }
    EXPECT_TRUE(fs::is_directory(folder_ / "new" / "deeper")) << "the missing folder was made";
    // Write File off: no folder at all.
    worker_.queued.clear();
    ASSERT_TRUE(dynamic_cast<jov::ui::CIconListProp&>(ItemOf(Item::kWriteFile)).Choose(0));
    ClickStart();
    EXPECT_TRUE(worker_.queued.front()->outputPrefix.IsEmpty());
}

TEST_F(IntradayDownloaderTest, EachFinishedDownloadBecomesATabWithFrozenDateAndTimeAndItsFile) {
    Type(Item::kSymbols, L"msft, msft, ../x");
    Type(Item::kIntervalValue, L"1");
    ClickStart();
    ASSERT_EQ(worker_.queued.size(), 3u);
    worker_.FinishNext(3);
    worker_.FinishNext(0);
    worker_.FinishNext(1);
    EXPECT_EQ(Finished(), 1);
    EXPECT_EQ(Finished(), 1);
    EXPECT_EQ(Finished(), 1);

    CjovBCGPTabWnd& tabs = window_->GetTabWindow();
    ASSERT_EQ(tabs.GetTabsNum(), 3);
    EXPECT_EQ(tabs.GetTabLabel(0), CString(L"MSFT"));
    EXPECT_EQ(tabs.GetTabLabel(1), CString(L"MSFT")) << "the same symbol twice: two tabs";
    EXPECT_EQ(tabs.GetTabLabel(2), CString(L"../X"));
    ASSERT_EQ(window_->GetDownloadGrids().size(), 3u);
    CGridIntradayDownloads& grid = *window_->GetDownloadGrids()[0];
    EXPECT_EQ(grid.GetLayout().GetColumnCount(), 8);
    EXPECT_EQ(grid.GetLayout().GetColumn(2)->GetCaption(), CString(L"Open"));
    EXPECT_EQ(grid.GetFrozenColumnCount(), 2);
    EXPECT_EQ(grid.GetColumnsInfo().GetHeaderLineCount(), 2);
    EXPECT_EQ(grid.GetHeaderHeight(20), 40);
    EXPECT_EQ(grid.GetVirtualRowCount(), 3);
    EXPECT_EQ(window_->GetDownloadGrids()[1]->GetVirtualRowCount(), 0) << "no records, still a tab";
    EXPECT_EQ(window_->GetGrids().size(), 3u);

    EXPECT_EQ(FirstLine(folder_ / "MSFT.csv"), "Date, Time, Open, High, Low, Close, Volume");
    EXPECT_TRUE(fs::exists(folder_ / "..-X.csv")) << "the symbol names no other folder";
    EXPECT_FALSE(fs::exists(folder_.parent_path() / "X.csv"));
}

TEST(PopListTokenTest, SplitsAtCommasOutsideBrackets) {
    CString text = L"a,[b,c],,d";
    std::vector<std::wstring> items;
    for (int n = 0; n < 5; ++n) items.emplace_back(PopListToken(text).GetString());
    EXPECT_EQ(items, (std::vector<std::wstring>{L"a", L"[b,c]", L"", L"d", L""}));
    EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
