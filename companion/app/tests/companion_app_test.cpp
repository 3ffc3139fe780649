// The companion's application object and main frame without windows: the frame's resources, the
// command routing and its states, the looks, tab cycling, the Move Row To Tab popup, the single
// instance, the file type's registration, the pending file of the command line, New and the data
// thread, help and shutdown.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/grid/grid_keys.h"
#include "common/settings/settings_registry.h"
#include "companion/app/about_dialog.h"
#include "companion/app/browser_address.h"
#include "companion/app/command_ids.h"
#include "companion/app/companion_app.h"
#include "companion/app/companion_command_line.h"
#include "companion/app/companion_dialogs.h"
#include "companion/app/frame_resources.h"
#include "companion/app/frame_window.h"
#include "companion/app/main_frame.h"
#include "companion/app/shell_registration.h"
#include "companion/app/view_window.h"
#include "companion/core/datathread/comp_data_thread.h"
#include "companion/core/panes/summary_totals_list.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/settings/companion_option_table.h"
#include "companion/core/settings/global_options_companion.h"
#include "companion/core/settings/grid_color_set.h"
#include "companion/core/tabs/comp_grid_data.h"
#include "companion/document/companion_doc.h"
#include "companion/document/companion_view.h"
#include "companion/document/rename_tab_dialog.h"
#include "companion/preferences/preferences_sheet.h"
#include "platform/win/registry_key.h"
#include "tests/support/cstring_print.h"
#include "tests/support/fake_opener.h"
#include "tests/support/pump_messages.h"
#include "tests/support/test_home.h"

namespace {

namespace cmd = jov::companion::cmd;
namespace ids = jov::companion::ids;
namespace rows = jov::companion::rows;
using jov::ui::PopupMenu;

// The frame's window, recording what the rules ask of it.
class FakeFrameWindow : public CCompanionFrameWindow {
  public:
    bool Create(const CCompanionFrameContent& content) override {
        ++creates;
        created = content;
        fieldsGroupsAtCreate = content.fieldsList ? content.fieldsList->GetGroups().size() : 0;
        return createSucceeds;
    }
    void SetIcon(UINT iconId) override { icons.push_back(iconId); }
    void SetTitle(const CString& title) override {
        titles.push_back(title);
        if (onTitle) onTitle(title);
    }
    void ShowBar(UINT barId, bool show) override { hidden[barId] = !show; }
    bool IsBarVisible(UINT barId) const override {
        const auto found = hidden.find(barId);
        return found == hidden.end() || !found->second;
    }
    void RedrawPane(UINT paneId) override { redrawn.push_back(paneId); }
    void ApplyLook(const jov::companion::CApplicationLook& look) override { looks.push_back(look.id); }
    void Show() override {
        ++shows;
        if (onShow) onShow();
    }
    void ActivateView() override { ++activations; }
    void Close() override { ++closes; }

    int Calls() const {
        return creates + static_cast<int>(icons.size() + titles.size() + hidden.size() + looks.size()) +
               shows + activations + closes;
    }

    bool createSucceeds = true;
    int creates = 0;
    CCompanionFrameContent created;
    std::size_t fieldsGroupsAtCreate = 0;
    std::vector<UINT> icons;
    std::vector<CString> titles;
    std::map<UINT, bool> hidden;
    std::vector<UINT> redrawn;
    std::vector<UINT> looks;
    int shows = 0;
    int activations = 0;
    int closes = 0;
    std::function<void()> onShow;
    std::function<void(const CString&)> onTitle;
};

// The modal windows, answered by the test.
class FakeDialogs : public CCompanionDialogs {
  public:
    std::optional<CString> ChooseOpenPath() override {
        ++calls;
        return openPath;
    }
    std::optional<CString> ChooseSavePath(const CString& /*proposed*/) override {
        ++calls;
        return savePath;
    }
    void RunAbout(CAboutDlg& about) override {
        ++calls;
        about.OnInitDialog();
        aboutBitness = about.GetBitnessText();
    }
    bool RunRenameTab(CDlgRenameTab& dialog) override {
        ++calls;
        dialog.SetNewName(newTabName);
        return true;
    }
    void RunPreferences(CjovcPreferencesPropSheet& sheet) override {
        ++calls;
        sheet.OnInitDialog();
        if (onPreferences) onPreferences(sheet);
    }
    void RunToolbarCustomize(const CToolbarCustomizeOptions& /*options*/) override { ++calls; }
    void Print(UINT command, CBCGGridPFolio& /*grid*/) override {
        ++calls;
        printed.push_back(command);
    }
    void RunPrintSetup() override { ++calls; }
    int MessageBox(const CString& text, UINT /*type*/) override {
        ++calls;
        boxes.push_back(text);
        return boxAnswer;
    }

    int calls = 0;
    std::optional<CString> openPath;
    std::optional<CString> savePath;
    CString aboutBitness;
    CString newTabName;
    std::function<void(CjovcPreferencesPropSheet&)> onPreferences;
    std::vector<UINT> printed;
    std::vector<CString> boxes;
    int boxAnswer = IDNO;
};

// The data thread without an engine: it connects to nothing and answers no request, and says
// when it has run and how many passes it began.
class QuietDataThread : public CCompDataThread {
  public:
    using CCompDataThread::CCompDataThread;
    ~QuietDataThread() override { ++destroyed; }

    BOOL InitInstance() override {
        const BOOL started = CCompDataThread::InitInstance();
        running.store(true);
        return started;
    }
    // Unanswered; each pass begins with the counter request.
    bool GetGroupInfo(CRequestArray& request) override {
        if (request.GetRequestCode() == kRequestSettingsCounters) ++passesBegun;
        return false;
    }

    // What the engine client reports on the thread.
    void Report(const CString& text) { ReportError(text, 0); }

    // Objects deleted: a thread that did not end in time is left alive.
    static inline std::atomic<int> destroyed{0};
    std::atomic<bool> running{false};
    std::atomic<int> passesBegun{0};

  protected:
    void ConnectEngine() override {}
};

// Dispatches this thread's messages until the condition holds; false when it did not in time.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return jov::test::PumpMessagesUntil(done, std::chrono::milliseconds(timeoutMs));
}

CString ReadClassesDefault(const CString& keyName) {
    CRegKey key;
    if (key.Open(HKEY_CLASSES_ROOT, keyName, KEY_READ) != ERROR_SUCCESS) return L"<missing>";
    CString value;
    if (key.QueryStringValue(nullptr, value) != ERROR_SUCCESS) return L"<no value>";
    return value;
}

int StoredLook() { return ReadRegistryInt(kCompanionRegistryPrefix, L"Settings", L"ApplicationLook", -1); }

// One item of a menu as a line: its text and id, a submenu's items indented below it.
void Describe(const PopupMenu& menu, const std::string& indent, std::vector<std::string>& lines) {
    for (const PopupMenu::Item& item : menu.GetItems()) {
        if (item.submenu) {
            lines.push_back(indent + item.text.ToUtf8() + " >");
            Describe(*item.submenu, indent + "  ", lines);
        } else if (item.id == 0 && item.text.IsEmpty()) {
            lines.push_back(indent + "-");
        } else {
            lines.push_back(indent + item.text.ToUtf8() + " " + std::to_string(item.id));
        }
    }
}

std::vector<std::string> Describe(const PopupMenu& menu) {
    std::vector<std::string> lines;
    Describe(menu, "", lines);
    return lines;
}

// The application started on fakes, with the quiet data thread.
class CompanionAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("companion_app_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "bin");
        program_ = folder_ / "bin" / "jovCompanion";
    }
    void TearDown() override {
        apps_.clear();
        std::filesystem::remove_all(folder_);
    }

    CCompanionAppSeams Seams(FakeFrameWindow& window, FakeDialogs& dialogs) {
        CCompanionAppSeams seams;
        seams.frameWindow = &window;
        seams.dialogs = &dialogs;
        seams.programFile = program_;
        seams.makeDataThread = [this](CGlobalOptionsCompanion& options) {
            auto thread = std::make_unique<QuietDataThread>(options);
            thread_ = thread.get();
            return thread;
        };
        return seams;
    }
    CjovCompanionApp& Start(std::vector<std::string> arguments = {}) {
        apps_.push_back(std::make_unique<CjovCompanionApp>(Seams(window_, dialogs_)));
        CjovCompanionApp& app = *apps_.back();
        arguments.insert(arguments.begin(), program_.string());
        std::vector<const char*> argv;
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        EXPECT_TRUE(app.InitInstance(static_cast<int>(argv.size()), argv.data()));
        return app;
    }
    CjovCompanionView& View() { return *apps_.front()->GetView(); }
    CMainFrame& Frame() { return *apps_.front()->GetMainFrame(); }
    CBCGGridPFolio& Grid(int tab) { return *View().GetTabGrid(tab); }
    // Types a symbol into the entry row of a tab's grid.
    void Enter(int tab, const CString& symbol) {
        CBCGGridPFolio& grid = Grid(tab);
        const std::int32_t entry = grid.GetRowCount() - 1;
        ASSERT_TRUE(
            grid.BeginInplaceEdit(entry, grid.GetLayout().FindColumnIndex(1000), GridBeginEdit::kChar));
        grid.OnEndInplaceEdit(symbol, GridKey::kEnter, false);
    }
    void SelectRow(int tab, std::int32_t place) { Grid(tab).SetCurrentPlace(place); }
    std::vector<CString> Labels() {
        std::vector<CString> labels;
        for (int tab = 0; tab < View().GetTabCount(); ++tab) labels.push_back(View().GetTabLabel(tab));
        return labels;
    }

    std::filesystem::path folder_;
    std::filesystem::path program_;
    FakeFrameWindow window_;
    FakeDialogs dialogs_;
    QuietDataThread* thread_ = nullptr;
    std::vector<std::unique_ptr<CjovCompanionApp>> apps_;
};

// The resources.

TEST(CompanionFrameResourcesTest, MenuBarHoldsTheMenusInOrder) {
    const std::vector<std::string> expected = {
        "&File >",
        "  &New\tCtrl+N 57600",
        "  &Open...\tCtrl+O 57601",
        "  &Save\tCtrl+S 57603",
        "  Save &As... 57604",
        "  -",
        "  &Print...\tCtrl+P 57607",
        "  Print Pre&view 57609",
        "  P&rint Setup... 57606",
        "  -",
        "  Recent File 57616",
        "  -",
        "  E&xit 57665",
        "&Edit >",
        "  Tabs >",
        "    Add Tab 32854",
        "    Rename Tab 32855",
        "  -",
        "  &Undo\tCtrl+Z 57643",
        "  -",
        "  Cu&t\tCtrl+X 57635",
        "  &Copy\tCtrl+C 57634",
        "  &Paste\tCtrl+V 57637",
        "  Move Row Up 32857",
        "  Move Row Down 32859",
        "  Move Row To Tab >",
        "    Tabs 32862",
        "  -",
        "  Unsort 32870",
        "  Field Chooser 32872",
        "&View >",
        "  Choose View >",
        "    View 1 32864",
        "    View 2 32865",
        "    View 3 32866",
        "    View 4 32867",
        "  &Status Bar 59393",
        "  Summary (Totals) 32850",
        "  Field List 32851",
        "  Preferences 32852",
        "&Help >",
        "  &About jovCompanion... 57664",
        "  Help Topics 57666",
    };
    EXPECT_EQ(Describe(*jov::companion::BuildMainMenu()), expected);
    // No menu carries a look.
    for (UINT look = cmd::kFirstLook; look <= cmd::kLastLook; ++look)
        EXPECT_FALSE(jov::companion::BuildMainMenu()->HasCommand(look)) << look;

    EXPECT_EQ(Describe(*jov::companion::BuildToolbarMenu()),
              (std::vector<std::string>{"Standard Toolbar 59392", "&Workspace 32803", "&Workspace 2 32792",
                                        "&Output 32804", "-", "Customize... 32770"}));
    EXPECT_EQ(Describe(*jov::companion::BuildMoveRowMenu()), (std::vector<std::string>{"<TABS> 0"}));
}

TEST(CompanionFrameResourcesTest, ToolbarAcceleratorsIndicatorsAndLooks) {
    std::vector<UINT> commands;
    for (const jov::ui::ToolbarItem& item : jov::companion::BuildMainToolbar()) {
        const bool separator = item.kind == jov::ui::ToolbarItemKind::Separator;
        commands.push_back(separator ? 0 : item.command);
        EXPECT_EQ(separator, item.tooltip.IsEmpty()) << item.command;
    }
    EXPECT_EQ(commands,
              (std::vector<UINT>{57600, 57601, 57603, 0,     57635, 57634, 57637, 0, 32857, 32859, 32862, 0,
                                 32864, 32865, 32866, 32867, 32872, 0,     32870, 0, 57607, 0,     57666}));
    EXPECT_EQ(jov::companion::BuildMainToolbar()[10].tooltip, CString(L"Move Row To Tab"));

    using namespace jov::companion;
    const std::vector<CAccelerator> accelerators(MainAccelerators().begin(), MainAccelerators().end());
    EXPECT_EQ(accelerators, (std::vector<CAccelerator>{{'C', kModControl, 57634},
                                                       {kKeyInsert, kModControl, 57634},
                                                       {kKeyDelete, kModShift, 57635},
                                                       {'X', kModControl, 57635},
                                                       {'V', kModControl, 57637},
                                                       {kKeyInsert, kModShift, 57637},
                                                       {kKeyBack, kModAlt, 57643},
                                                       {'Z', kModControl, 57643},
                                                       {kKeyF6, 0, 57680},
                                                       {kKeyF6, kModShift, 57681},
                                                       {'N', kModControl, 57600},
                                                       {'O', kModControl, 57601},
                                                       {'S', kModControl, 57603},
                                                       {'P', kModControl, 57609}}));
    EXPECT_EQ(FindAccelerator('P', kModControl), cmd::kPrintPreview) << "Ctrl+P previews";
    EXPECT_EQ(FindAccelerator('P', kModControl | kModShift), 0u);

    EXPECT_EQ(std::vector<UINT>(StatusIndicators().begin(), StatusIndicators().end()),
              (std::vector<UINT>{0, 59137, 59138, 59139}));

    ASSERT_EQ(ApplicationLooks().size(), 13u);
    for (UINT id = cmd::kFirstLook; id <= cmd::kLastLook; ++id) EXPECT_EQ(FindApplicationLook(id)->id, id);
    EXPECT_EQ(CString(FindApplicationLook(32826)->label), CString(L"Office 2000 Look"));
    EXPECT_EQ(CString(FindApplicationLook(32834)->label), CString(L"Office 2007 Look (Aqua)"));
    EXPECT_EQ(FindApplicationLook(32834)->style, 2);
    EXPECT_EQ(CString(FindApplicationLook(32836)->label), CString(L"VS 2010 Look"));
    EXPECT_EQ(CString(FindApplicationLook(32838)->label), CString(L"Windows 7 Look"));
    EXPECT_EQ(FindApplicationLook(32825), nullptr);
    EXPECT_EQ(FindApplicationLook(32839), nullptr);
}

// Start-up.

TEST_F(CompanionAppTest, StartsWithTheFrameTheDocumentAndTheDataThread) {
    CjovCompanionApp& app = Start();
    ASSERT_EQ(window_.creates, 1);
    EXPECT_EQ(window_.created.toolbarTitle, CString(L"Standard"));
    EXPECT_EQ(window_.created.panes.size(), 2u);
    EXPECT_EQ(window_.created.fieldsList, &Frame().GetFieldsPane().GetList());
    EXPECT_EQ(window_.created.summaryList, &Frame().GetSummaryPane().GetList());
    ASSERT_NE(window_.created.moveRowMenu, nullptr);
    EXPECT_EQ(window_.created.moveRowMenu->GetItems().front().text, CString(L"<TABS>"));
    EXPECT_TRUE(Frame().GetFieldsPane().IsBuilt());
    EXPECT_EQ(window_.fieldsGroupsAtCreate, 8u) << "the window is made from the built list";
    EXPECT_EQ(window_.shows, 1);
    EXPECT_EQ(window_.activations, 1);
    EXPECT_EQ(Labels(), (std::vector<CString>{L"Portfolio 1"}));
    EXPECT_EQ(window_.titles.back(), CString(L"Untitled - jovCompanion"));
    // The settings, their counter request and the grid colours.
    ASSERT_NE(app.GetOptions(), nullptr);
    EXPECT_EQ(app.GetOptions()->GetBasePath(CGlobalOptionsBase::kOwnKey), CString(kCompanionRegistryPrefix));
    ASSERT_NE(app.GetOptions()->GetSettingsCounterRequest(), nullptr);
    EXPECT_EQ(app.GetOptions()->GetSettingsCounterRequest()->GetRequestCode(), 2000);
    EXPECT_EQ(app.GetOptions()->GetSettingsCounterRequest()->GetRowCount(), 71);
    ASSERT_NE(app.GetGridColorSet(), nullptr);
    EXPECT_EQ(app.GetGridColorSet()->GetLineIntensity(), 10);
    // The set follows the setting, and Preferences' Apply re-colours the open grids.
    app.GetOptions()->SetLong(ids::kGridLineIntensity, 60);
    EXPECT_EQ(app.GetGridColorSet()->GetLineIntensity(), 60);
    Frame().ApplyGridColors();
    EXPECT_EQ(Grid(0).GetLineColor(), GridLineColor(60));
    // The data thread runs and tells the view.
    ASSERT_NE(thread_, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return thread_->running.load(); }));
    EXPECT_EQ(thread_->GetNotifyWindow(), app.GetViewWindow()->m_hWnd);
    EXPECT_EQ(app.GetHelpFile(), folder_ / "bin" / "help" / "Companion.htm");

    // Shutdown: the thread ends and its object goes, then the settings and the grid colours.
    const int destroyed = QuietDataThread::destroyed.load();
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(QuietDataThread::destroyed.load(), destroyed + 1);
    EXPECT_EQ(app.GetDataThread(), nullptr);
    EXPECT_EQ(app.GetOptions(), nullptr);
    EXPECT_EQ(app.GetGridColorSet(), nullptr);
}

TEST_F(CompanionAppTest, GridLinesFollowTheStoredIntensityFromTheStart) {
    WriteRegistryInt(kCompanionRegistryPrefix, L"Settings", L"GRIDLINEINTENSITYCOMPANION", 40);
    CjovCompanionApp& app = Start();
    EXPECT_EQ(app.GetGridColorSet()->GetLineIntensity(), 40);
    EXPECT_EQ(Grid(0).GetLineColor(), GridLineColor(40));
    // A tab added later takes the same colours.
    View().OnAddTab();
    EXPECT_EQ(Grid(1).GetLineColor(), GridLineColor(40));
}

TEST_F(CompanionAppTest, ASecondInstanceEndsAtOnceAndTouchesNothing) {
    CjovCompanionApp& first = Start();
    ASSERT_FALSE(first.AnotherInstanceRuns());
    WriteRegistryInt(kCompanionRegistryPrefix, L"Settings", L"ApplicationLook", 32830);
    CRegKey type;
    ASSERT_EQ(type.Open(HKEY_CLASSES_ROOT, L"jovCompanion.Document\\shell\\open\\command"), ERROR_SUCCESS);
    ASSERT_EQ(type.SetStringValue(nullptr, L"kept"), ERROR_SUCCESS);

    FakeFrameWindow window;
    FakeDialogs dialogs;
    QuietDataThread* firstThread = thread_;
    thread_ = nullptr;
    {
        CjovCompanionApp second(Seams(window, dialogs));
        EXPECT_TRUE(second.AnotherInstanceRuns());
        const std::string programName = program_.string();
        const std::string file = (folder_ / "x.jvp").string();
        const char* argv[] = {programName.c_str(), file.c_str()};
        EXPECT_FALSE(second.InitInstance(2, argv));
        EXPECT_EQ(second.GetOptions(), nullptr);
        EXPECT_EQ(second.GetMainFrame(), nullptr);
        EXPECT_EQ(second.ExitInstance(), 0);
    }
    EXPECT_EQ(thread_, nullptr) << "no data thread was made";
    EXPECT_EQ(window.Calls(), 0);
    EXPECT_EQ(dialogs.calls, 0);
    EXPECT_EQ(StoredLook(), 32830);
    EXPECT_EQ(ReadClassesDefault(L"jovCompanion.Document\\shell\\open\\command"), CString(L"kept"));
    // The first instance runs on, and keeps the mutex: a third start fails too.
    EXPECT_EQ(Labels(), (std::vector<CString>{L"Portfolio 1"}));
    EXPECT_TRUE(PumpUntil([&] { return firstThread->running.load(); }));
    CjovCompanionApp third(Seams(window, dialogs));
    EXPECT_TRUE(third.AnotherInstanceRuns());
}

TEST_F(CompanionAppTest, TheInstanceMutexIsFreeAgainOnceTheAppIsGone) {
    Start();
    apps_.clear();
    FakeFrameWindow window;
    FakeDialogs dialogs;
    CjovCompanionApp next(Seams(window, dialogs));
    EXPECT_FALSE(next.AnotherInstanceRuns());
}

TEST_F(CompanionAppTest, RegistersTheFileTypeWithQuotedCommands) {
    program_ = folder_ / "bin" / "my programs" / "jovCompanion";
    Start();
    const CString quoted = L"\"" + CString(program_.wstring().c_str()) + L"\"";
    EXPECT_EQ(ReadClassesDefault(L".jvp"), CString(L"jovCompanion.Document"));
    EXPECT_EQ(ReadClassesDefault(L"jovCompanion.Document"), CString(L"jovCompanion.Document"));
    EXPECT_EQ(ReadClassesDefault(L"jovCompanion.Document\\DefaultIcon"), quoted + L",0");
    EXPECT_EQ(ReadClassesDefault(L"jovCompanion.Document\\shell\\open\\command"), quoted + L" \"%1\"");
    EXPECT_EQ(ReadClassesDefault(L"jovCompanion.Document\\shell\\print\\command"), quoted + L" /p \"%1\"");
    EXPECT_EQ(ReadClassesDefault(L"jovCompanion.Document\\shell\\printto\\command"),
              quoted + L" /pt \"%1\" \"%2\" \"%3\" \"%4\"");

    // A path no quoting can hold is not written at all; /Unregister removes the type and ends.
    EXPECT_FALSE(RegisterCompanionFileType(folder_ / "a\" /evil \"b"));
    EXPECT_EQ(ReadClassesDefault(L"jovCompanion.Document\\shell\\open\\command"), quoted + L" \"%1\"");
    EXPECT_TRUE(UnregisterCompanionFileType());
    EXPECT_EQ(ReadClassesDefault(L".jvp"), CString(L"<missing>"));
    EXPECT_EQ(ReadClassesDefault(L"jovCompanion.Document\\shell\\open\\command"), CString(L"<missing>"));
}

TEST_F(CompanionAppTest, AFileOfTheCommandLineOpensOnceTheDataThreadRuns) {
    // A portfolio with two tabs, written by one run and opened by the next.
    const std::filesystem::path file = folder_ / "two tabs.jvp";
    {
        CjovCompanionApp& writer = Start();
        // The file keeps only tabs with rows.
        Enter(0, L"IBM.US");
        View().OnAddTab();
        Enter(1, L"MSFT.US");
        ASSERT_TRUE(writer.GetDocument()->OnSaveDocument(CString(file.wstring().c_str())));
        apps_.clear();
    }
    window_ = FakeFrameWindow();
    bool emptyWhenShown = false;
    bool threadKnewTheViewAtOpen = false;
    window_.onShow = [&] {
        emptyWhenShown = apps_.back()->GetView()->GetTabCount() == 1 &&
                         apps_.back()->GetDocument()->GetPathName().IsEmpty() &&
                         !apps_.back()->GetPendingFile().IsEmpty();
    };
    window_.onTitle = [&](const CString& title) {
        if (title.Find(L"two tabs.jvp") >= 0)
            threadKnewTheViewAtOpen = thread_->m_hThread != nullptr && thread_->GetNotifyWindow() != nullptr;
    };
    CjovCompanionApp& app = Start({file.string()});
    EXPECT_TRUE(emptyWhenShown) << "an empty new document first";
    EXPECT_TRUE(threadKnewTheViewAtOpen) << "the file after the thread was started";
    EXPECT_TRUE(app.GetPendingFile().IsEmpty());
    EXPECT_EQ(Labels(), (std::vector<CString>{L"Portfolio 1", L"Portfolio 2"}));
    EXPECT_EQ(app.GetDocument()->GetPathName(), CString(file.wstring().c_str()));
    EXPECT_EQ(window_.titles.back(), CString(L"two tabs.jvp - jovCompanion"));
    EXPECT_TRUE(PumpUntil([&] { return thread_->running.load(); }));
}

TEST_F(CompanionAppTest, PrintOfTheCommandLinePrintsTheFileAndEnds) {
    const std::filesystem::path file = folder_ / "print.jvp";
    {
        CjovCompanionApp& writer = Start();
        Enter(0, L"IBM.US");
        ASSERT_TRUE(writer.GetDocument()->OnSaveDocument(CString(file.wstring().c_str())));
        apps_.clear();
    }
    apps_.push_back(std::make_unique<CjovCompanionApp>(Seams(window_, dialogs_)));
    const std::string programName = program_.string();
    const std::string path = file.string();
    const char* argv[] = {programName.c_str(), "/p", path.c_str()};
    EXPECT_FALSE(apps_.back()->InitInstance(3, argv));
    EXPECT_EQ(dialogs_.printed, (std::vector<UINT>{cmd::kPrint}));
}

// New leaves no old tab refreshing in the data thread.
TEST_F(CompanionAppTest, NewTakesTheOldTabsRecordsOutOfTheDataThread) {
    CjovCompanionApp& app = Start();
    Enter(0, L"OLD.US");
    const DWORD oldKey = View().GetTabKey(0);
    CCompGridData* oldRecord = View().GetTabRecord(0);
    ASSERT_NE(oldRecord, nullptr);
    ASSERT_EQ(oldRecord->GetRowCount(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return thread_->running.load(); }));

    dialogs_.boxAnswer = IDNO;
    ASSERT_TRUE(app.OnCommand(cmd::kFileNew));
    EXPECT_EQ(dialogs_.boxes.size(), 1u) << "the modified document was offered for saving";
    EXPECT_EQ(Labels(), (std::vector<CString>{L"Portfolio 1"}));
    EXPECT_NE(View().GetTabKey(0), oldKey);
    // Once a pass begun after New has run, the old key holds nothing: a new ask files a new,
    // empty record.
    const int before = thread_->passesBegun.load();
    ASSERT_TRUE(PumpUntil([&] { return thread_->passesBegun.load() > before; }));
    ASSERT_TRUE(PumpUntil([&] { return !thread_->IsBusy(); }));
    EXPECT_EQ(thread_->GetGridData(oldKey)->GetRowCount(), 0u);

    // Open does the same for the tabs it replaces.
    Enter(0, L"NEXT.US");
    const DWORD replacedKey = View().GetTabKey(0);
    const CString file((folder_ / "next.jvp").wstring().c_str());
    ASSERT_TRUE(app.GetDocument()->OnSaveDocument(file));
    ASSERT_TRUE(app.OpenDocumentFile(file));
    EXPECT_NE(View().GetTabKey(0), replacedKey);
    const int beforeOpen = thread_->passesBegun.load();
    ASSERT_TRUE(PumpUntil([&] { return thread_->passesBegun.load() > beforeOpen; }));
    ASSERT_TRUE(PumpUntil([&] { return !thread_->IsBusy(); }));
    EXPECT_EQ(thread_->GetGridData(replacedKey)->GetRowCount(), 0u);
}

TEST_F(CompanionAppTest, NewIsCancelledWhenTheUserCancelsTheSaveQuestion) {
    CjovCompanionApp& app = Start();
    View().OnAddTab();
    Enter(1, L"KEEP.US");
    dialogs_.boxAnswer = IDCANCEL;
    app.OnCommand(cmd::kFileNew);
    EXPECT_EQ(View().GetTabCount(), 2);
    // Yes saves through the dialog first, then starts anew.
    dialogs_.boxAnswer = IDYES;
    dialogs_.savePath = CString((folder_ / "saved.jvp").wstring().c_str());
    app.OnCommand(cmd::kFileNew);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "saved.jvp"));
    EXPECT_EQ(View().GetTabCount(), 1);
    EXPECT_FALSE(app.GetDocument()->IsModified());
}

// Commands.

TEST_F(CompanionAppTest, CommandStatesAndRouting) {
    CjovCompanionApp& app = Start();
    // Nothing handles Cut, Paste, Undo, the workspace items or the pane keys.
    for (UINT id : {cmd::kEditCut, cmd::kEditPaste, cmd::kEditUndo, cmd::kWorkspace, cmd::kWorkspace2,
                    cmd::kOutput, cmd::kNextPane, cmd::kPrevPane}) {
        EXPECT_EQ(app.GetCommandState(id), (CCommandState{false, false})) << id;
        EXPECT_FALSE(app.OnCommand(id)) << id;
    }
    // Always there.
    for (UINT id :
         {cmd::kFileNew, cmd::kFileOpen, cmd::kFileSave, cmd::kFileSaveAs, cmd::kPrint, cmd::kPrintPreview,
          cmd::kPrintSetup, cmd::kAppExit, cmd::kAppAbout, cmd::kHelpTopics, cmd::kAddTab, cmd::kRenameTab,
          cmd::kEditCopy, cmd::kFieldChooser, cmd::kPreferences, cmd::kCustomizeToolbars})
        EXPECT_TRUE(app.GetCommandState(id).enabled) << id;
    // The view decides its own.
    for (UINT id :
         {cmd::kMoveRowUp, cmd::kMoveRowDown, cmd::kMoveRowToTab, cmd::kUnsort, cmd::kView1, cmd::kView2})
        EXPECT_EQ(app.GetCommandState(id).enabled, View().IsCommandEnabled(id)) << id;
    EXPECT_FALSE(app.GetCommandState(cmd::kView1).enabled) << "the active view";
    EXPECT_TRUE(app.GetCommandState(cmd::kView2).enabled);
    EXPECT_FALSE(app.GetCommandState(cmd::kMoveRowToTab).enabled) << "one tab, no row";
    // No recent file yet: the placeholder is disabled.
    EXPECT_FALSE(app.GetCommandState(cmd::kRecentFileFirst).enabled);

    // Routed to the view.
    EXPECT_TRUE(app.OnCommand(cmd::kAddTab));
    EXPECT_EQ(Labels(), (std::vector<CString>{L"Portfolio 1", L"Portfolio 2"}));
    dialogs_.newTabName = L"Mine";
    EXPECT_TRUE(app.OnCommand(cmd::kRenameTab));
    EXPECT_EQ(View().GetTabLabel(1), CString(L"Mine"));
    EXPECT_TRUE(app.OnCommand(cmd::kView2));
    EXPECT_EQ(Grid(1).GetLayout().GetActiveSlot(), 1);
    Enter(1, L"STAY.US");
    // A row in the second tab goes to the first through the popup's item.
    Enter(1, L"MOVE.US");
    SelectRow(1, 0);
    EXPECT_TRUE(app.GetCommandState(cmd::kMoveRowToTab).enabled);
    EXPECT_TRUE(app.OnCommand(cmd::kMoveRowToTabFirst + 0));
    EXPECT_EQ(Grid(0).GetRowCount(), 2) << "the row and the entry row";
    EXPECT_EQ(Grid(1).GetRowCount(), 2);
    // Printing goes to the active grid.
    EXPECT_TRUE(app.OnCommand(cmd::kPrintPreview));
    EXPECT_EQ(dialogs_.printed, (std::vector<UINT>{cmd::kPrintPreview}));

    // Save As through the dialog; the file then enters the recent list and its command opens it.
    dialogs_.savePath = CString((folder_ / "one.jvp").wstring().c_str());
    EXPECT_TRUE(app.OnCommand(cmd::kFileSaveAs));
    EXPECT_EQ(window_.titles.back(), CString(L"one.jvp - jovCompanion"));
    EXPECT_TRUE(app.GetCommandState(cmd::kRecentFileFirst).enabled);
    EXPECT_FALSE(app.GetCommandState(cmd::kRecentFileFirst + 1).enabled);
    app.OnCommand(cmd::kFileNew);
    EXPECT_EQ(View().GetTabCount(), 1);
    EXPECT_TRUE(app.OnCommand(cmd::kRecentFileFirst));
    EXPECT_EQ(Labels(), (std::vector<CString>{L"Portfolio 1", L"Mine"}));

    // The About box says 64 bit; Exit closes the frame.
    EXPECT_TRUE(app.OnCommand(cmd::kAppAbout));
    EXPECT_EQ(dialogs_.aboutBitness, CString(L"64 bit"));
    EXPECT_TRUE(app.OnCommand(cmd::kAppExit));
    EXPECT_EQ(window_.closes, 1);
}

TEST_F(CompanionAppTest, PanesAndBarsToggleWithACheckMark) {
    CjovCompanionApp& app = Start();
    for (UINT id : {cmd::kSummaryPane, cmd::kFieldsPane, cmd::kStatusBar, cmd::kToolbar}) {
        EXPECT_EQ(app.GetCommandState(id), (CCommandState{true, true})) << id;
        EXPECT_TRUE(app.OnCommand(id));
        EXPECT_FALSE(window_.IsBarVisible(id)) << id;
        EXPECT_EQ(app.GetCommandState(id), (CCommandState{true, false})) << id;
        EXPECT_TRUE(app.OnCommand(id));
        EXPECT_TRUE(window_.IsBarVisible(id)) << id;
        EXPECT_TRUE(app.GetCommandState(id).checked) << id;
    }
    // The user hid a pane with its own close button: the item follows the window.
    window_.ShowBar(cmd::kFieldsPane, false);
    EXPECT_FALSE(app.GetCommandState(cmd::kFieldsPane).checked);
    EXPECT_TRUE(app.GetCommandState(cmd::kSummaryPane).checked);
}

TEST_F(CompanionAppTest, TheDefaultLookIsAppliedAndStoredButNeverReadBack) {
    // Whatever look was stored last, the frame starts in VS 2010 Look.
    WriteRegistryInt(kCompanionRegistryPrefix, L"Settings", L"ApplicationLook", 32831);
    CjovCompanionApp& app = Start();
    EXPECT_EQ(window_.looks, (std::vector<UINT>{cmd::kDefaultLook}));
    EXPECT_EQ(Frame().GetApplicationLook(), cmd::kDefaultLook);
    EXPECT_EQ(StoredLook(), 32836);
    EXPECT_TRUE(app.GetCommandState(32836).checked);
    EXPECT_FALSE(app.GetCommandState(32831).checked);

    EXPECT_TRUE(app.OnCommand(32831));
    EXPECT_EQ(window_.looks.back(), 32831u);
    EXPECT_EQ(StoredLook(), 32831);
    EXPECT_TRUE(app.GetCommandState(32831).checked);

    // The next start applies the default again and overwrites what the last run stored.
    apps_.clear();
    window_ = FakeFrameWindow();
    Start();
    EXPECT_EQ(window_.looks, (std::vector<UINT>{cmd::kDefaultLook}));
    EXPECT_EQ(StoredLook(), 32836);
}

TEST_F(CompanionAppTest, CtrlTabCyclesTheTabsBothWaysAndIsConsumed) {
    Start();
    View().OnAddTab();
    View().OnAddTab();
    ASSERT_EQ(View().GetActiveTab(), 2);
    using namespace jov::companion;
    EXPECT_TRUE(Frame().PreTranslateKeyDown(kKeyTab, kModControl));
    EXPECT_EQ(View().GetActiveTab(), 0) << "after the last, the first";
    EXPECT_TRUE(Frame().PreTranslateKeyDown(kKeyTab, kModControl | kModShift));
    EXPECT_EQ(View().GetActiveTab(), 2) << "before the first, the last";
    EXPECT_TRUE(Frame().PreTranslateKeyDown(kKeyTab, kModControl | kModShift));
    EXPECT_EQ(View().GetActiveTab(), 1);
    // Other keys are the window's.
    EXPECT_FALSE(Frame().PreTranslateKeyDown(kKeyTab, 0));
    EXPECT_FALSE(Frame().PreTranslateKeyDown(kKeyTab, kModShift));
    EXPECT_FALSE(Frame().PreTranslateKeyDown('N', kModControl));
    EXPECT_EQ(View().GetActiveTab(), 1);
}

TEST_F(CompanionAppTest, TheMoveRowPopupIsFilledWithTheOtherTabs) {
    Start();
    View().OnAddTab();
    View().OnAddTab();
    View().SetActiveTab(1);
    Enter(1, L"ROW.US");
    SelectRow(1, 0);
    const PopupMenu* moveRow = Frame().GetMenuBar().FindSubmenu(L"&Edit")->FindSubmenu(L"Move Row To Tab");
    ASSERT_NE(moveRow, nullptr);

    CPopupFill fill = Frame().OnShowPopupMenu(moveRow, false, false);
    EXPECT_TRUE(fill.filled);
    EXPECT_EQ(fill.maxWidth, CMainFrame::kMoveRowMenuMaxWidth);
    ASSERT_EQ(fill.items.size(), 2u);
    EXPECT_EQ(fill.items[0].label, CString(L"Portfolio 1"));
    EXPECT_EQ(fill.items[0].command, 8192u);
    EXPECT_EQ(fill.items[1].command, 8194u);
    // From the toolbar's button, the same items at the menu's own width.
    fill = Frame().OnShowPopupMenu(jov::companion::BuildMoveRowMenu().get(), true, false);
    EXPECT_TRUE(fill.filled);
    EXPECT_EQ(fill.items.size(), 2u);
    EXPECT_EQ(fill.maxWidth, 0);
    // While the toolbars are edited both are refused; other menus open as they are.
    EXPECT_TRUE(Frame().OnShowPopupMenu(moveRow, false, true).refused);
    EXPECT_TRUE(Frame().OnShowPopupMenu(nullptr, true, true).refused);
    const PopupMenu* edit = Frame().GetMenuBar().FindSubmenu(L"&Edit");
    fill = Frame().OnShowPopupMenu(edit, false, false);
    EXPECT_FALSE(fill.filled || fill.refused);
    EXPECT_FALSE(Frame().OnShowPopupMenu(edit, false, true).refused);
}

TEST_F(CompanionAppTest, TheFrameIconShowsTheAlertWhileAnyTabAlerts) {
    Start();
    View().OnAddTab();
    CCompanionViewWindow& target = *apps_.front()->GetViewWindow();
    window_.icons.clear();
    // The data thread's notices reach the view through its window.
    ::PostMessage(target.m_hWnd, CjovCompanionView::kAlertChangedMessage, View().GetTabKey(0), 1);
    ::PostMessage(target.m_hWnd, CjovCompanionView::kAlertChangedMessage, View().GetTabKey(1), 1);
    ::PostMessage(target.m_hWnd, CjovCompanionView::kAlertChangedMessage, View().GetTabKey(0), 0);
    ASSERT_TRUE(PumpUntil([&] { return window_.icons.size() >= 3; }));
    EXPECT_EQ(window_.icons, (std::vector<UINT>{164, 164, 164})) << "tab 2 still alerts";
    ::PostMessage(target.m_hWnd, CjovCompanionView::kAlertChangedMessage, View().GetTabKey(1), 0);
    ASSERT_TRUE(PumpUntil([&] { return window_.icons.size() >= 4; }));
    EXPECT_EQ(window_.icons.back(), 128u);
}

TEST_F(CompanionAppTest, TheFieldsPaneShowsTheSelectedRowAndDeletesIt) {
    Start();
    Enter(0, L"ONE.US");
    Enter(0, L"TWO.US");
    SelectRow(0, 1);
    const CCompData* shown = Frame().GetFieldsPane().GetShownRow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetSymbol(), CString(L"TWO.US"));
    // The pane's own delete takes the grid's selected row; the entry row cannot go.
    EXPECT_TRUE(Frame().DeleteSelectedRow());
    EXPECT_EQ(Grid(0).GetRowCount(), 2);
    EXPECT_EQ(Frame().GetFieldsPane().GetShownRow(), nullptr);
    SelectRow(0, 1);
    EXPECT_FALSE(Frame().DeleteSelectedRow());
    EXPECT_EQ(Grid(0).GetRowCount(), 2);
}

TEST_F(CompanionAppTest, TheDataThreadsErrorTextsShowAsMessageBoxes) {
    Start();
    ASSERT_TRUE(PumpUntil([&] { return thread_->running.load(); }));
    thread_->Report(L"The engine does not answer");
    ASSERT_TRUE(PumpUntil([&] { return !dialogs_.boxes.empty(); }));
    EXPECT_EQ(dialogs_.boxes, (std::vector<CString>{L"The engine does not answer"}));
}

// The companion is the first to open a damaged settings file: it keeps the file aside, as
// every program does, and tells the user in a box once its message loop runs.
TEST_F(CompanionAppTest, ADamagedSettingsFileThatTheCompanionFindsIsToldInAMessageBox) {
    const std::filesystem::path settings = jov::test::DamageSettingsFile();
    Start();
    ASSERT_TRUE(PumpUntil([&] { return !dialogs_.boxes.empty(); }));
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes.front().ToUtf8().rfind(
                  "Settings file damaged; kept as " + settings.string() + ".damaged-", 0),
              0u)
        << dialogs_.boxes.front().ToUtf8();
}

TEST_F(CompanionAppTest, PreferencesOkReappliesTheHeadersAndCancelChangesNothing) {
    CjovCompanionApp& app = Start();
    View().OnAddTab();
    const auto header = [&](int tab) {
        CBCGGridPFolio& grid = Grid(tab);
        return grid.GetLayout().GetColumn(grid.GetLayout().FindColumnIndex(rows::kCustomText1))->m_strCaption;
    };
    const CString label = header(0);
    // Cancel: the setting written meanwhile reaches no grid.
    app.GetOptions()->SetString(ids::kHeaderCustomText1, L"Broker");
    dialogs_.onPreferences = [](CjovcPreferencesPropSheet& sheet) { sheet.Cancel(); };
    EXPECT_TRUE(app.OnCommand(cmd::kPreferences));
    EXPECT_EQ(header(0), label);
    EXPECT_EQ(header(1), label);
    // OK: every tab takes it.
    dialogs_.onPreferences = [](CjovcPreferencesPropSheet& sheet) { sheet.OK(); };
    EXPECT_TRUE(app.OnCommand(cmd::kPreferences));
    EXPECT_EQ(header(0), CString(L"Broker"));
    EXPECT_EQ(header(1), CString(L"Broker"));
}

TEST_F(CompanionAppTest, HelpTopicsOpensTheLocalPage) {
    jov::test::FakeOpener opener;
    CjovCompanionApp& app = Start();
    EXPECT_TRUE(app.OnCommand(cmd::kHelpTopics));
    EXPECT_EQ(opener.WaitForOpened(), (folder_ / "bin" / "help" / "Companion.htm").string());
}

TEST(CompanionBrowserAddressTest, OnlyLocalFilesAndHttpsLeaveTheProgram) {
    EXPECT_TRUE(IsBrowserAddressAllowed(L"/opt/jov/help/Companion.htm"));
    EXPECT_TRUE(IsBrowserAddressAllowed(CAboutDlg::kWebAddress));
    for (const wchar_t* refused : {L"http://example.com/", L"file:///etc/passwd", L"javascript:alert(1)",
                                   L"help/Companion.htm", L"-x", L"", L"/"})
        EXPECT_FALSE(IsBrowserAddressAllowed(refused)) << CString(refused).ToUtf8();
    jov::test::FakeOpener opener;
    EXPECT_FALSE(OpenBrowserAddress(L"smb://server/share"));
    // The About box's link opens the maker's site.
    EXPECT_TRUE(CAboutDlg().OnLinkClicked());
    EXPECT_EQ(opener.WaitForOpened(), CString(CAboutDlg::kWebAddress).ToUtf8());
    EXPECT_EQ(opener.AllOpened().size(), 1u);
}

}  // namespace

namespace {

TEST(CompanionCommandLineTest, ReadsTheShellsCommands) {
    struct Case {
        std::vector<const char*> argv;
        int command;
        const char* file;
    };
    const Case cases[] = {
        {{"jovCompanion"}, CCommandLineInfo::FileNew, ""},
        {{"jovCompanion", "/tmp/a b.jvp"}, CCommandLineInfo::FileOpen, "/tmp/a b.jvp"},
        {{"jovCompanion", "/p", "a.jvp"}, CCommandLineInfo::FilePrint, "a.jvp"},
        {{"jovCompanion", "-PT", "a.jvp", "printer", "driver", "port"},
         CCommandLineInfo::FilePrintTo,
         "a.jvp"},
        {{"jovCompanion", "/dde"}, CCommandLineInfo::FileDDE, ""},
        {{"jovCompanion", "-report.jvp"}, CCommandLineInfo::FileOpen, "-report.jvp"},
        {{"jovCompanion", "/Register"}, CCommandLineInfo::AppRegister, ""},
        {{"jovCompanion", "-unregserver"}, CCommandLineInfo::AppUnregister, ""},
    };
    for (const Case& c : cases) {
        CCompanionCommandLineInfo info;
        ParseCompanionCommandLine(info, static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.argv.back();
        EXPECT_EQ(info.m_strFileName, CString(c.file)) << c.argv.back();
    }
}

}  // namespace
