// The jovCompanion program's Fields pane as a user works with it on a desktop, beside a real
// engine whose EODHD source is a fake on 127.0.0.1: with no row selected the pane shows a
// default position and takes no typing; with a row selected a purchase price typed into the pane
// becomes the row's cost in the grid, even when the passes refresh the pane while it is typed;
// "<default>" chosen as the source leaves the row with an empty source in the saved file.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/companion_program_road_test.h"

namespace {

using namespace jov::test::companion;

class CompanionProgramFieldsRoadTest : public CompanionProgramRoadTest {
  protected:
    // Starts the program on a portfolio of one position (10 bought at 40) and waits until the
    // grid shows it valued, with the row selected; the frame (0 when it did not come).
    unsigned long StartOnOnePosition(const std::filesystem::path& file) {
        WritePortfolioFile(file, "Fields", {PortfolioFileRow{}});
        companion_ = Start({file.string()}, "companion.out");
        const unsigned long frame = desktop_.FindWindow(file.filename().string() + " - jovCompanion", 30s);
        if (!frame) return 0;
        std::string copied;
        if (!CopiedRowHolds(frame, {"TEST.US", "400.00", "425.00"}, copied, 90s)) {
            ADD_FAILURE() << copied << "\n" << Story();
            return 0;
        }
        return frame;
    }
    // Brings the Fields pane to the front of its dock.
    void ShowFieldsPane(unsigned long frame) {
        ClickInFrame(frame, kFieldsTabX, kFieldsTabY);
        std::this_thread::sleep_for(500ms);
    }
    // Collapses the Quote, Fundamental and Alert /Historic groups, so that the Purchase group
    // shows under General.
    void CollapseGroupsAbovePurchase(unsigned long frame) {
        for (int group = kQuoteGroupRow; group < kQuoteGroupRow + 3; ++group) {
            ClickInFrame(frame, kExpanderX, PaneRowY(group));
            std::this_thread::sleep_for(400ms);
        }
    }
    // The pixels of the value cell of the pane's row.
    std::vector<std::uint32_t> ValueCell(unsigned long frame, int row) {
        const int y = PaneRowY(row);
        return FramePixels(frame, kValueLeft, y - 7, kValueRight, y + 7);
    }
    // Whether the value cell shows some text: dark pixels on its light ground.
    bool HasText(const std::vector<std::uint32_t>& pixels) {
        for (const std::uint32_t pixel : pixels)
            if (((pixel >> 16) & 0xff) < 100 && ((pixel >> 8) & 0xff) < 100 && (pixel & 0xff) < 100)
                return true;
        return false;
    }
    void SaveShot(unsigned long frame, const std::string& name) {
        desktop_.SaveScreenshot(frame, jov::test::ReviewShotPath(home_, name));
    }
    // Clicks a value in the pane and types the text as a hand does: its first character, a
    // pause, the rest.
    void TypeIntoPane(unsigned long frame, int row, const std::string& text) {
        ClickInFrame(frame, kValueX, PaneRowY(row));
        std::this_thread::sleep_for(700ms);
        desktop_.TypeText(text.substr(0, 1));
        std::this_thread::sleep_for(500ms);
        if (text.size() > 1) desktop_.TypeText(text.substr(1));
    }

    static int PaneRowY(int row) { return kPaneFirstRowY + row * kPaneRowHeight; }

    // The Fields tab under the dock, the pane's rows from the General group's heading down and
    // the value column, from the frame's corner.
    static constexpr int kFieldsTabX = 680;
    static constexpr int kFieldsTabY = 574;
    static constexpr int kPaneFirstRowY = 80;
    static constexpr int kPaneRowHeight = 22;
    static constexpr int kExpanderX = 656;
    static constexpr int kValueX = 820;
    static constexpr int kValueLeft = 762;
    static constexpr int kValueRight = 890;
    static constexpr int kPurchaseHeadingX = 700;
    // Rows of the pane, the General group's heading being 0; the Purchase group's once the three
    // groups above it are collapsed.
    static constexpr int kSymbolRow = 1;
    static constexpr int kSourceRow = 2;
    static constexpr int kLongShortRow = 7;
    static constexpr int kTypeRow = 8;
    static constexpr int kLastUpdateRow = 9;
    static constexpr int kQuoteGroupRow = 12;
    static constexpr int kPurchasePriceRow = 17;
};

TEST_F(CompanionProgramFieldsRoadTest,
       WithNoRowADefaultPositionShowsAndTypingIsIgnoredARowsTypedPriceBecomesItsCost) {
    const unsigned long frame = StartOnOnePosition(home_ / "fields.jvp");
    ASSERT_NE(frame, 0u) << Story();
    ShowFieldsPane(frame);
    // The selected row in the pane: its symbol, a long position in a stock.
    ASSERT_TRUE(jov::test::WaitFor([&] { return HasText(ValueCell(frame, kSymbolRow)); }, 10s)) << Story();
    const std::vector<std::uint32_t> longPosition = ValueCell(frame, kLongShortRow);
    const std::vector<std::uint32_t> stock = ValueCell(frame, kTypeRow);
    EXPECT_TRUE(HasText(longPosition) && HasText(stock));
    SaveShot(frame, "companion_fields_row.png");

    // The entry row selected: no row, and the pane shows a default position, long in a stock.
    ClickInFrame(frame, kSymbolX, kFirstRowY + kRowHeight);
    ASSERT_TRUE(jov::test::WaitFor([&] { return !HasText(ValueCell(frame, kSymbolRow)); }, 10s))
        << "no symbol shows";
    EXPECT_EQ(ValueCell(frame, kLongShortRow), longPosition) << "\"Long\"";
    EXPECT_EQ(ValueCell(frame, kTypeRow), stock) << "\"Stock\"";
    SaveShot(frame, "companion_fields_no_row.png");

    // A price typed into the pane without a row is ignored: the item shows what it showed.
    CollapseGroupsAbovePurchase(frame);
    const std::vector<std::uint32_t> noPrice = ValueCell(frame, kPurchasePriceRow);
    ASSERT_TRUE(HasText(noPrice)) << "a default price shows";
    TypeIntoPane(frame, kPurchasePriceRow, "77");
    std::this_thread::sleep_for(300ms);
    desktop_.PressChord({"Return"});
    std::this_thread::sleep_for(500ms);
    // The selection moves to the group's heading: the item is drawn as a value again.
    ClickInFrame(frame, kPurchaseHeadingX, PaneRowY(kPurchasePriceRow - 2));
    std::this_thread::sleep_for(700ms);
    SaveShot(frame, "companion_fields_typed_without_row.png");
    EXPECT_EQ(ValueCell(frame, kPurchasePriceRow), noPrice) << "nothing typed shows";

    // The row selected again, its purchase price typed into the pane and held open while the
    // passes refresh the pane: the row gets the typed price, and its cost is 10 x 45.
    ClickInFrame(frame, kRowHeaderX, kFirstRowY);
    ASSERT_TRUE(jov::test::WaitFor([&] { return ValueCell(frame, kPurchasePriceRow) != noPrice; }, 10s))
        << "the row's price shows";
    const std::vector<std::uint32_t> lastUpdate = ValueCell(frame, kLastUpdateRow);
    TypeIntoPane(frame, kPurchasePriceRow, "45");
    std::this_thread::sleep_for(2500ms);
    SaveShot(frame, "companion_fields_typing.png");
    EXPECT_NE(ValueCell(frame, kLastUpdateRow), lastUpdate) << "the passes refreshed the pane meanwhile";
    desktop_.PressChord({"Return"});
    std::string copied;
    EXPECT_TRUE(CopiedRowHolds(frame, {"TEST.US", "\t45.000\t10\t", "\t450.00\t"}, copied, 30s))
        << copied << "\n"
        << Story();
    SaveShot(frame, "companion_fields_typed.png");
}

TEST_F(CompanionProgramFieldsRoadTest, DefaultChosenAsTheSourceInThePaneLeavesTheRowWithAnEmptySource) {
    const std::filesystem::path file = home_ / "source.jvp";
    const unsigned long frame = StartOnOnePosition(file);
    ASSERT_NE(frame, 0u) << Story();
    ShowFieldsPane(frame);
    ASSERT_TRUE(jov::test::WaitFor([&] { return HasText(ValueCell(frame, kSymbolRow)); }, 10s)) << Story();

    // "<default>" is the last of the Source item's choices.
    ClickInFrame(frame, kValueX, PaneRowY(kSourceRow));
    std::this_thread::sleep_for(700ms);
    desktop_.PressChord({"End"});
    std::this_thread::sleep_for(500ms);
    SaveShot(frame, "companion_fields_default_source.png");
    std::string copied;
    EXPECT_TRUE(CopiedRowHolds(frame, {"TEST.US\t\t", "\t400.00\t"}, copied, 30s))
        << "the grid's Source cell empty\n"
        << copied << "\n"
        << Story();

    // Saved, the file holds the row with an empty source.
    std::string saved;
    EXPECT_TRUE(jov::test::WaitFor(
        [&] {
            desktop_.PointAt(frame);
            desktop_.PressChord({"Control_L", "s"});
            std::this_thread::sleep_for(1s);
            saved = jov::test::ReadTextFile(file);
            return saved.find("Symbol=\"TEST.US\" Source=\"\"") != std::string::npos;
        },
        20s))
        << saved;
    EXPECT_NE(saved.find("HistoricSource=\"EODHD\""), std::string::npos) << saved;
}

}  // namespace
