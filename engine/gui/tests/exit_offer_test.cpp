// What the engine's Exit offers for the clients still signed on: a plain Exit without any, a
// greyed Exit that names them, or "Force Exit!" with Ctrl held; the clients named once per
// program.

#include "engine/gui/exit_offer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/cstring_print.h"

namespace {

using jov::engine::WaitingClient;

TEST(ExitOfferTest, ClientsStillSignedOnGreyExitUnlessCtrlForcesIt) {
    struct Case {
        std::vector<WaitingClient> waiting;
        bool controlHeld;
        ExitOffer::Kind kind;
        const wchar_t* text;
        bool enabled;
    };
    const std::vector<WaitingClient> sheet{{3, L"Microsoft Excel (64)"}};
    const Case cases[] = {{{}, false, ExitOffer::Kind::Exit, L"Exit", true},
                          {{}, true, ExitOffer::Kind::Exit, L"Exit", true},
                          {sheet, false, ExitOffer::Kind::Waiting, L"Exit", false},
                          {sheet, true, ExitOffer::Kind::ForceExit, L"Force Exit!", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.waiting.size() << " waiting, Ctrl " << c.controlHeld);
        const ExitOffer offer = OfferExit(c.waiting, c.controlHeld);
        EXPECT_EQ(offer.kind, c.kind);
        EXPECT_EQ(offer.text, c.text);
        EXPECT_EQ(offer.IsEnabled(), c.enabled);
        // The reason names whom Exit waits for; a plain Exit has none to give.
        EXPECT_EQ(offer.reason.Find(L"Microsoft Excel (64)") >= 0, !c.waiting.empty())
            << offer.reason.ToUtf8();
    }
    EXPECT_NE(OfferExit(sheet, false).reason.Find(L"Hold Ctrl"), -1);
}

TEST(ExitOfferTest, EachClientProgramIsNamedOnceWithItsConnections) {
    const std::vector<WaitingClient> waiting{{1, L"Microsoft Excel (64)"},
                                             {2, L"Bridge  (64)"},
                                             {3, L"Bridge  (64)"},
                                             {4, CString()},
                                             {5, L"Bridge  (64)"}};
    EXPECT_EQ(WaitingClientLines(waiting),
              L"  Microsoft Excel (64)\n"
              L"  Bridge  (64) (3 connections)\n"
              L"  an unnamed client (connection 4)");
}

}  // namespace
