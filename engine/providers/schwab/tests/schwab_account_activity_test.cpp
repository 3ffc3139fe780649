// Account-activity notices of the Schwab streamer: the item's members, the event record chosen
// by the message type, dates kept as received, scaled numbers as received, and the cases that
// give no event. Shapes follow Schwab's streamer account-activity examples, trimmed.

#include <gtest/gtest.h>

#include "engine/core/json_document.h"
#include "engine/providers/schwab/schwab_account_activity.h"

namespace {

CRawQuoteSchwabAccountActivity ReadNotice(const char* json) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(json)) << json;
    return CRawQuoteSchwabAccountActivity(*document.GetRoot());
}

TEST(SchwabAccountActivity, AnAcceptedOrderBuildsItsEvent) {
    const auto notice = ReadNotice(
        R"({"seq":3,"key":"AccountActivity","1":"1234","2":"OrderAccepted","3":"{\t\"SchwabOrderID\":\"77\\t1\",)"
        R"(\"SchwabOrderID\":\"99\",\"AccountNumber\":\"1234\",\"BaseEvent\":{\"EventType\":\"OrderAccepted\",)"
        R"(\"OrderAcceptedEvent\":{\"EventType\":\"OrderUpdated\",)"
        R"(\"CreatedTimeStamp\":{\"DateTimeString\":\"2024-03-05 14:30:00.123\"},\"Status\":\"Open\",)"
        R"(\"QuoteOnOrderEntry\":[{\"Symbol\":\"AAPL\"},{\"Symbol\":\"MSFT\",\"Bid\":{\"lo\":\"1500000\",\"signScale\":12}}]}}}"})");
    EXPECT_EQ(notice.seq.value, 3);
    EXPECT_EQ(notice.messageType.value, CString(L"OrderAccepted"));
    EXPECT_NE(notice.messageData.value.Find(L'\t'), -1) << "the event text is kept verbatim";
    ASSERT_NE(notice.orderAccepted, nullptr);
    EXPECT_EQ(notice.executionRequested, nullptr);
    const CRawQuoteSchwabOrderAccepted& event = *notice.orderAccepted;
    EXPECT_EQ(event.SchwabOrderID.value, CString(L"77 1")) << "first occurrence, tab made a blank";
    EXPECT_EQ(event.AccountNumber.value, CString(L"1234"));
    EXPECT_EQ(event.BaseEventType.value, CString(L"OrderAccepted"));
    EXPECT_EQ(event.EventType.value, CString(L"OrderUpdated"));
    EXPECT_EQ(event.CreatedTimeStamp, CString(L"2024-03-05 14:30:00.123"));
    ASSERT_NE(event.QuoteOnOrderEntry, nullptr);
    EXPECT_EQ(event.QuoteOnOrderEntry->Symbol.value, CString(L"MSFT")) << "the last quote of the array stays";
    EXPECT_EQ(event.QuoteOnOrderEntry->Bid.lo.value, 1500000) << "a text of digits reads as an integer";
    EXPECT_EQ(event.QuoteOnOrderEntry->Bid.signScale.value, 12);
    EXPECT_FALSE(event.QuoteOnOrderEntry->Ask.lo.present);
}

TEST(SchwabAccountActivity, NoticesWithoutAnEvent) {
    const char* cases[] = {
        R"({"2":"SUBSCRIBED","3":""})", R"({"2":"SomethingElse","3":"{\"SchwabOrderID\":\"1\"}"})",
        R"({"2":"OrderAccepted","3":"not json"})",
        R"({"3":"{\"SchwabOrderID\":\"1\"}","2":"OrderAccepted"})",  // the type came too late
    };
    for (const char* json : cases) {
        const auto notice = ReadNotice(json);
        EXPECT_EQ(notice.orderAccepted, nullptr) << json;
        EXPECT_EQ(notice.executionRequested, nullptr) << json;
        EXPECT_EQ(notice.orderFillCompleted, nullptr) << json;
    }
}

TEST(SchwabAccountActivity, RouteAndQuantityRecords) {
    const auto requested = ReadNotice(
        R"({"2":"ExecutionRequested","3":"{\"BaseEvent\":{\"ExecutionRequestedEventRoutedInfo\":{\"RouteInfo\":{)"
        R"(\"RouteName\":\"R1\",\"Quote\":{\"Symbol\":\"A\"},\"Quote\":{\"Symbol\":\"B\"},\"RoutedPrice\":{\"lo\":5}}}}}"})");
    ASSERT_NE(requested.executionRequested, nullptr);
    ASSERT_NE(requested.executionRequested->RouteInfo, nullptr);
    const CRawQuoteSchwabRouteInfo& route = *requested.executionRequested->RouteInfo;
    EXPECT_EQ(route.RouteName.value, CString(L"R1"));
    ASSERT_NE(route.Quote, nullptr);
    EXPECT_EQ(route.Quote->Symbol.value, CString(L"B")) << "a second quote replaces the first";
    EXPECT_EQ(route.RoutedPrice.lo.value, 5);
    EXPECT_FALSE(route.RoutedPrice.signScale.present);

    const auto filled = ReadNotice(
        R"({"2":"OrderFillCompleted","3":"{\"BaseEvent\":{\"OrderFillCompletedEventOrderLegQuantityInfo\":{)"
        R"(\"LegStatus\":\"Filled\",\"QuantityInfo\":{\"ExecutionID\":\"E1\",\"CumulativeQuantity\":{\"lo\":10}}}}}"})");
    ASSERT_NE(filled.orderFillCompleted, nullptr);
    EXPECT_EQ(filled.orderFillCompleted->LegStatus.value, CString(L"Filled"));
    ASSERT_NE(filled.orderFillCompleted->QuantityInfo, nullptr);
    EXPECT_EQ(filled.orderFillCompleted->QuantityInfo->CumulativeQuantity.lo.value, 10);
}

}  // namespace
