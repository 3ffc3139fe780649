#include "engine/providers/schwab/schwab_account_activity.h"

#include <string>

#include "engine/core/json_document.h"
#include "platform/win/text_convert.h"

namespace {

void TakeText(CJsonItem& item, COptionalText& field) {
    if (field.present) return;
    bool isNull = false;
    field.value = WithoutTabs(item.GetString(isNull));
    field.isNull = isNull;
    field.present = true;
}

void TakeInt(CJsonItem& item, COptionalInt& field) {
    if (field.present) return;
    bool isNull = false;
    field.value = item.GetInt(isNull);
    field.isNull = isNull;
    field.present = true;
}

// A timestamp member: its date text replaces any earlier one; a value that is no object gives
// empty text.
void TakeDate(CJsonItem& item, CString& field) {
    auto child = item.GetChild();
    field = child ? ReadSchwabDateTimeString(*child) : CString();
}

void TakeScaled(CJsonItem& item, CSchwabScaledNumber& field) {
    if (auto child = item.GetChild()) ReadSchwabScaledNumber(*child, field.lo, field.signScale);
}

// An object member read into a new record that replaces the one held.
template <typename Record>
void TakeRecord(CJsonItem& item, std::unique_ptr<Record>& field) {
    if (auto child = item.GetChild()) field = std::make_unique<Record>(*child);
}

}  // namespace

CString ReadSchwabDateTimeString(CJsonItem& item) {
    if (!item.value || !item.value->IsObject()) return {};
    for (; item.hasCurrent; item.Next()) {
        if (!item.IsNamed(L"DateTimeString")) continue;
        bool isNull = false;
        return WithoutTabs(item.GetString(isNull));
    }
    return {};
}

void ReadSchwabScaledNumber(CJsonItem& item, COptionalInt& lo, COptionalInt& signScale) {
    for (; item.hasCurrent; item.Next()) {
        if (item.IsNamed(L"lo"))
            TakeInt(item, lo);
        else if (item.IsNamed(L"signScale"))
            TakeInt(item, signScale);
    }
}

CRawQuoteSchwabOrderQuote::CRawQuoteSchwabOrderQuote(CJsonItem& item) {
    for (; item.hasCurrent; item.Next()) {
        if (item.IsNamed(L"Ask"))
            TakeScaled(item, Ask);
        else if (item.IsNamed(L"AskSize"))
            TakeScaled(item, AskSize);
        else if (item.IsNamed(L"Bid"))
            TakeScaled(item, Bid);
        else if (item.IsNamed(L"BidSize"))
            TakeScaled(item, BidSize);
        else if (item.IsNamed(L"Mid"))
            TakeScaled(item, Mid);
        else if (item.IsNamed(L"Symbol"))
            TakeText(item, Symbol);
        else if (item.IsNamed(L"QuoteTypeCode"))
            TakeText(item, QuoteTypeCode);
        else if (item.IsNamed(L"QuoteTimestamp"))
            TakeDate(item, QuoteTimestamp);
        else if (item.IsNamed(L"SchwabOrderID"))
            TakeText(item, SchwabOrderID);
    }
}

CRawQuoteSchwabRouteInfo::CRawQuoteSchwabRouteInfo(CJsonItem& item) {
    for (; item.hasCurrent; item.Next()) {
        if (item.IsNamed(L"RouteName"))
            TakeText(item, RouteName);
        else if (item.IsNamed(L"RouteSequenceNumber"))
            TakeInt(item, RouteSequenceNumber);
        else if (item.IsNamed(L"RoutedExecutionTimestamp"))
            TakeDate(item, RoutedExecutionTimestamp);
        else if (item.IsNamed(L"Quote"))
            TakeRecord(item, Quote);
        else if (item.IsNamed(L"RouteRequestedType"))
            TakeText(item, RouteRequestedType);
        else if (item.IsNamed(L"RoutedQuantity"))
            TakeScaled(item, RoutedQuantity);
        else if (item.IsNamed(L"RoutedPrice"))
            TakeScaled(item, RoutedPrice);
        else if (item.IsNamed(L"RouteStatus"))
            TakeText(item, RouteStatus);
        else if (item.IsNamed(L"ClientOrderID"))
            TakeText(item, ClientOrderID);
        else if (item.IsNamed(L"RoutedTime"))
            TakeDate(item, RoutedTime);
        else if (item.IsNamed(L"RouteTimeInForce"))
            TakeText(item, RouteTimeInForce);
        else if (item.IsNamed(L"RouteAcknowledgmentTimeStamp"))
            TakeDate(item, RouteAcknowledgmentTimeStamp);
    }
}

CRawQuoteSchwabQuantityInfo::CRawQuoteSchwabQuantityInfo(CJsonItem& item) {
    for (; item.hasCurrent; item.Next()) {
        if (item.IsNamed(L"ExecutionID"))
            TakeText(item, ExecutionID);
        else if (item.IsNamed(L"CumulativeQuantity"))
            TakeScaled(item, CumulativeQuantity);
        else if (item.IsNamed(L"LeavesQuantity"))
            TakeScaled(item, LeavesQuantity);
        else if (item.IsNamed(L"AveragePrice"))
            TakeScaled(item, AveragePrice);
    }
}

template <typename ReadInner>
void CRawQuoteSchwabEventBase::ReadEvent(CJsonItem& root, const wchar_t* innerName, ReadInner readInner) {
    for (; root.hasCurrent; root.Next()) {
        if (root.IsNamed(L"SchwabOrderID")) {
            TakeText(root, SchwabOrderID);
        } else if (root.IsNamed(L"AccountNumber")) {
            TakeText(root, AccountNumber);
        } else if (root.IsNamed(L"BaseEvent")) {
            for (auto base = root.GetChild(); base && base->hasCurrent; base->Next()) {
                if (base->IsNamed(L"EventType")) {
                    TakeText(*base, BaseEventType);
                } else if (base->IsNamed(innerName)) {
                    for (auto inner = base->GetChild(); inner && inner->hasCurrent; inner->Next())
                        readInner(*inner);
                }
            }
        }
    }
}

CRawQuoteSchwabOrderAccepted::CRawQuoteSchwabOrderAccepted(CJsonItem& root) {
    ReadEvent(root, L"OrderAcceptedEvent", [this](CJsonItem& item) {
        if (item.IsNamed(L"EventType"))
            TakeText(item, EventType);
        else if (item.IsNamed(L"CreatedTimeStamp"))
            TakeDate(item, CreatedTimeStamp);
        else if (item.IsNamed(L"ExpiryTimeStamp"))
            TakeDate(item, ExpiryTimeStamp);
        else if (item.IsNamed(L"Status"))
            TakeText(item, Status);
        else if (item.IsNamed(L"TradingSessionCodeOnOrderEntry"))
            TakeText(item, TradingSessionCodeOnOrderEntry);
        else if (item.IsNamed(L"QuoteOnOrderEntry")) {
            // The quote of the last element stays; a value that is no array gives none.
            auto elements = item.GetChild();
            if (!elements || !elements->isArray) return;
            for (; elements->hasCurrent; elements->Next()) TakeRecord(*elements, QuoteOnOrderEntry);
        }
    });
}

CRawQuoteSchwabExecutionRequested::CRawQuoteSchwabExecutionRequested(CJsonItem& root) {
    ReadEvent(root, L"ExecutionRequestedEventRoutedInfo", [this](CJsonItem& item) {
        if (item.IsNamed(L"EventType"))
            TakeText(item, EventType);
        else if (item.IsNamed(L"RouteSequenceNumber"))
            TakeInt(item, RouteSequenceNumber);
        else if (item.IsNamed(L"RouteInfo"))
            TakeRecord(item, RouteInfo);
        else if (item.IsNamed(L"RouteRequestedBy"))
            TakeText(item, RouteRequestedBy);
        else if (item.IsNamed(L"LegId"))
            TakeText(item, LegId);
    });
}

CRawQuoteSchwabExecutionRequestCreated::CRawQuoteSchwabExecutionRequestCreated(CJsonItem& root) {
    ReadEvent(root, L"ExecutionRequestCreatedEvent", [this](CJsonItem& item) {
        if (item.IsNamed(L"EventType"))
            TakeText(item, EventType);
        else if (item.IsNamed(L"LegId"))
            TakeText(item, LegId);
        else if (item.IsNamed(L"RouteName"))
            TakeText(item, RouteName);
        else if (item.IsNamed(L"RouteRequestType"))
            TakeText(item, RouteRequestType);
        else if (item.IsNamed(L"RouteSequenceNumber"))
            TakeInt(item, RouteSequenceNumber);
        else if (item.IsNamed(L"RouteRequestedBy"))
            TakeText(item, RouteRequestedBy);
        else if (item.IsNamed(L"RouteStatus"))
            TakeText(item, RouteStatus);
        else if (item.IsNamed(L"SenderCompID"))
            TakeText(item, SenderCompID);
        else if (item.IsNamed(L"RoutedTime"))
            TakeDate(item, RoutedTime);
        else if (item.IsNamed(L"ClientOrderID"))
            TakeText(item, ClientOrderID);
    });
}

CRawQuoteSchwabExecutionRequestCompleted::CRawQuoteSchwabExecutionRequestCompleted(CJsonItem& root) {
    ReadEvent(root, L"ExecutionRequestCompletedEvent", [this](CJsonItem& item) {
        if (item.IsNamed(L"EventType"))
            TakeText(item, EventType);
        else if (item.IsNamed(L"LegId"))
            TakeText(item, LegId);
        else if (item.IsNamed(L"ResponseType"))
            TakeText(item, ResponseType);
        else if (item.IsNamed(L"ExecutionTime"))
            TakeDate(item, ExecutionTime);
        else if (item.IsNamed(L"RouteSequenceNumber"))
            TakeInt(item, RouteSequenceNumber);
        else if (item.IsNamed(L"RouteStatus"))
            TakeText(item, RouteStatus);
        else if (item.IsNamed(L"RouteAcknowledgmentTimeStamp"))
            TakeDate(item, RouteAcknowledgmentTimeStamp);
        else if (item.IsNamed(L"ClientOrderID"))
            TakeText(item, ClientOrderID);
    });
}

CRawQuoteSchwabOrderFillCompleted::CRawQuoteSchwabOrderFillCompleted(CJsonItem& root) {
    ReadEvent(root, L"OrderFillCompletedEventOrderLegQuantityInfo", [this](CJsonItem& item) {
        if (item.IsNamed(L"EventType"))
            TakeText(item, EventType);
        else if (item.IsNamed(L"LegId"))
            TakeText(item, LegId);
        else if (item.IsNamed(L"LegStatus"))
            TakeText(item, LegStatus);
        else if (item.IsNamed(L"QuantityInfo"))
            TakeRecord(item, QuantityInfo);
    });
}

CRawQuoteSchwabAccountActivity::CRawQuoteSchwabAccountActivity(CJsonItem& item) {
    for (; item.hasCurrent; item.Next()) {
        if (item.IsNamed(L"seq")) {
            TakeInt(item, seq);
        } else if (item.IsNamed(L"key")) {
            TakeText(item, key);
        } else if (item.IsNamed(L"1")) {
            TakeText(item, memberOneText);
        } else if (item.IsNamed(L"2")) {
            TakeText(item, messageType);
        } else if (item.IsNamed(L"3") && !messageData.present) {
            bool isNull = false;
            messageData.value = item.GetString(isNull);
            messageData.isNull = isNull;
            messageData.present = true;
            // The event is chosen by the message type read so far.
            ReadEvent();
        }
    }
}

void CRawQuoteSchwabAccountActivity::ReadEvent() {
    if (messageData.value.IsEmpty()) return;
    CJsonDocument document;
    const std::string text = jov::Utf8FromWide(messageData.value.str());
    if (!document.Parse(text.c_str())) return;
    CJsonItem& root = *document.GetRoot();
    const CString& type = messageType.value;
    if (type == L"OrderAccepted")
        orderAccepted = std::make_unique<CRawQuoteSchwabOrderAccepted>(root);
    else if (type == L"ExecutionRequested")
        executionRequested = std::make_unique<CRawQuoteSchwabExecutionRequested>(root);
    else if (type == L"ExecutionRequestCreated")
        executionRequestCreated = std::make_unique<CRawQuoteSchwabExecutionRequestCreated>(root);
    else if (type == L"ExecutionRequestCompleted")
        executionRequestCompleted = std::make_unique<CRawQuoteSchwabExecutionRequestCompleted>(root);
    else if (type == L"OrderFillCompleted")
        orderFillCompleted = std::make_unique<CRawQuoteSchwabOrderFillCompleted>(root);
}
