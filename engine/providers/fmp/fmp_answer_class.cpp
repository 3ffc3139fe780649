#include "engine/providers/fmp/fmp_answer_class.h"

#include "engine/core/status_logs.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "platform/win/window.h"

namespace {

constexpr int kRealTimeLog = 18;

bool Holds(std::string_view answer, std::string_view text) {
    return answer.find(text) != std::string_view::npos;
}

}  // namespace

int ClassifyFMPAnswer(std::string_view answer, HWND notifyWindow) {
    CFMPRequestCatalog& catalog = GetFMPRequestCatalog();
    if (answer.empty()) return kFMPAnswerEmpty;
    // A long answer is data, whatever words it carries.
    if (answer.size() >= 500) return kFMPAnswerUsable;
    if (Holds(answer, catalog.subscriptionText)) return kFMPAnswerNotInSubscription;
    if (Holds(answer, catalog.limitText)) {
        catalog.NoteLimitReached();
        return kFMPAnswerLimit;
    }
    if (Holds(answer, "<!DOCTYPE HTML>") || Holds(answer, "502 Bad Gateway")) return kFMPAnswerRefused;
    if (Holds(answer, "Forbidden")) {
        AddStatusLine(kRealTimeLog, L"Calendar Data Feed: No Access");
        return kFMPAnswerRefused;
    }
    if (Holds(answer, "[]") || Holds(answer, "[ ]")) return kFMPAnswerUsable;
    if (Holds(answer, "Symbol not found") || Holds(answer, "Ticker Not Found"))
        return kFMPAnswerSymbolNotFound;
    if (Holds(answer, "Request-URI Too Large")) return kFMPAnswerUriTooLarge;
    if (Holds(answer, "Legacy Endpoint : Due to Legacy endpoints being no longer supported")) {
        AddStatusLine(
            kRealTimeLog,
            L"Legacy Endpoint error recieved. Please notify support as fmp needs to to modify your account "
            L"to grant you additional access (at no extra cost)");
        if (notifyWindow) PostMessage(notifyWindow, kMsgShowSourceLog, 0, kRealTimeLog);
        return kFMPAnswerLegacyEndpoint;
    }
    if (answer.size() > 20 && !Holds(answer.substr(0, 20), "\"Error Message\"")) return kFMPAnswerUsable;
    if (Holds(answer, "This endpoint has a refresh time of")) return kFMPAnswerBulkEndpoint;
    if (Holds(answer, "Limit Reach. This is a bulk endpoint that provides")) return kFMPAnswerBulkEndpoint;
    return kFMPAnswerUsable;
}
