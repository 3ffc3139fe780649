#pragma once
// The account-activity notices of Schwab's streamer: one content item of the ACCT_ACTIVITY
// service, whose member "3" carries a JSON text with the event. Five event kinds have records,
// chosen by the item's message type; each begins with the order id, the account and the base
// event type, then the fields of its kind's inner object. Date members keep the received
// "DateTimeString"; scaled numbers keep "lo" and "signScale" as received.

#include <memory>

#include "engine/brokers/optional_field.h"
#include "engine/core/json_item.h"

struct CSchwabScaledNumber {
    COptionalInt lo, signScale;
};

class CRawQuoteSchwabOrderQuote {
  public:
    explicit CRawQuoteSchwabOrderQuote(CJsonItem& item);
    CSchwabScaledNumber Ask, AskSize, Bid, BidSize, Mid;
    COptionalText Symbol, QuoteTypeCode;
    CString QuoteTimestamp;
    COptionalText SchwabOrderID;
};

class CRawQuoteSchwabRouteInfo {
  public:
    explicit CRawQuoteSchwabRouteInfo(CJsonItem& item);
    COptionalText RouteName;
    COptionalInt RouteSequenceNumber;
    CString RoutedExecutionTimestamp;
    std::unique_ptr<CRawQuoteSchwabOrderQuote> Quote;
    COptionalText RouteRequestedType;
    CSchwabScaledNumber RoutedQuantity, RoutedPrice;
    COptionalText RouteStatus, ClientOrderID;
    CString RoutedTime;
    COptionalText RouteTimeInForce;
    CString RouteAcknowledgmentTimeStamp;
};

class CRawQuoteSchwabQuantityInfo {
  public:
    explicit CRawQuoteSchwabQuantityInfo(CJsonItem& item);
    COptionalText ExecutionID;
    CSchwabScaledNumber CumulativeQuantity, LeavesQuantity, AveragePrice;
};

// The fields every event record begins with.
class CRawQuoteSchwabEventBase {
  public:
    COptionalText SchwabOrderID, AccountNumber, BaseEventType;

  protected:
    // Walks the event's root: the order id, the account, and in "BaseEvent" its type and the
    // kind's inner object, whose members `readInner` takes.
    template <typename ReadInner>
    void ReadEvent(CJsonItem& root, const wchar_t* innerName, ReadInner readInner);
};

class CRawQuoteSchwabOrderAccepted : public CRawQuoteSchwabEventBase {
  public:
    explicit CRawQuoteSchwabOrderAccepted(CJsonItem& root);
    COptionalText EventType;
    CString CreatedTimeStamp, ExpiryTimeStamp;
    COptionalText Status, TradingSessionCodeOnOrderEntry;
    std::unique_ptr<CRawQuoteSchwabOrderQuote> QuoteOnOrderEntry;
};

class CRawQuoteSchwabExecutionRequested : public CRawQuoteSchwabEventBase {
  public:
    explicit CRawQuoteSchwabExecutionRequested(CJsonItem& root);
    COptionalText EventType;
    COptionalInt RouteSequenceNumber;
    std::unique_ptr<CRawQuoteSchwabRouteInfo> RouteInfo;
    COptionalText RouteRequestedBy, LegId;
};

class CRawQuoteSchwabExecutionRequestCreated : public CRawQuoteSchwabEventBase {
  public:
    explicit CRawQuoteSchwabExecutionRequestCreated(CJsonItem& root);
    COptionalText EventType, LegId, RouteName, RouteRequestType;
    COptionalInt RouteSequenceNumber;
    COptionalText RouteRequestedBy, RouteStatus, SenderCompID;
    CString RoutedTime;
    COptionalText ClientOrderID;
};

class CRawQuoteSchwabExecutionRequestCompleted : public CRawQuoteSchwabEventBase {
  public:
    explicit CRawQuoteSchwabExecutionRequestCompleted(CJsonItem& root);
    COptionalText EventType, LegId, ResponseType;
    CString ExecutionTime;
    COptionalInt RouteSequenceNumber;
    COptionalText RouteStatus;
    CString RouteAcknowledgmentTimeStamp;
    COptionalText ClientOrderID;
};

class CRawQuoteSchwabOrderFillCompleted : public CRawQuoteSchwabEventBase {
  public:
    explicit CRawQuoteSchwabOrderFillCompleted(CJsonItem& root);
    COptionalText EventType, LegId, LegStatus;
    std::unique_ptr<CRawQuoteSchwabQuantityInfo> QuantityInfo;
};

// One content item of the ACCT_ACTIVITY service.
class CRawQuoteSchwabAccountActivity {
  public:
    explicit CRawQuoteSchwabAccountActivity(CJsonItem& item);
    COptionalInt seq;
    COptionalText key, memberOneText, messageType;
    COptionalText messageData;  // verbatim: its tabs stay
    std::unique_ptr<CRawQuoteSchwabOrderAccepted> orderAccepted;
    std::unique_ptr<CRawQuoteSchwabExecutionRequested> executionRequested;
    std::unique_ptr<CRawQuoteSchwabExecutionRequestCreated> executionRequestCreated;
    std::unique_ptr<CRawQuoteSchwabExecutionRequestCompleted> executionRequestCompleted;
    std::unique_ptr<CRawQuoteSchwabOrderFillCompleted> orderFillCompleted;

  private:
    void ReadEvent();
};

// The "DateTimeString" of a timestamp object (first occurrence, tabs made blanks).
CString ReadSchwabDateTimeString(CJsonItem& item);
// "lo" and "signScale" of a number object, as received.
void ReadSchwabScaledNumber(CJsonItem& item, COptionalInt& lo, COptionalInt& signScale);
