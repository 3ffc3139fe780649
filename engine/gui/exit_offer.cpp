#include "engine/gui/exit_offer.h"

#include <algorithm>
#include <utility>

namespace {

CString ClientCount(size_t count) {
    CString text;
    text.Format(count == 1 ? L"%zu client is" : L"%zu clients are", count);
    return text;
}

}  // namespace

ExitOffer OfferExit(const std::vector<jov::engine::WaitingClient>& waiting, bool controlHeld) {
    ExitOffer offer;
    if (waiting.empty()) {
        offer.text = L"Exit";
        return offer;
    }
    const CString clients =
        ClientCount(waiting.size()) + L" still connected:\n" + WaitingClientLines(waiting);
    if (controlHeld) {
        offer.kind = ExitOffer::Kind::ForceExit;
        offer.text = L"Force Exit!";
        offer.reason = clients + L"\nForce Exit! tells them that the engine ends, and exits now.";
    } else {
        offer.kind = ExitOffer::Kind::Waiting;
        offer.text = L"Exit";
        offer.reason = L"Exit waits until every client has signed off; " + clients +
                       L"\nHold Ctrl as the menu opens to offer \"Force Exit!\"";
    }
    return offer;
}

CString WaitingClientLines(const std::vector<jov::engine::WaitingClient>& waiting) {
    // A client program holds a connection per thread under one name: each name once, counted.
    std::vector<std::pair<CString, int>> named;
    CString lines;
    const auto addLine = [&lines](const CString& line) {
        if (!lines.IsEmpty()) lines += L"\n";
        lines += L"  " + line;
    };
    for (const jov::engine::WaitingClient& client : waiting) {
        if (client.name.IsEmpty()) continue;
        auto found = std::find_if(named.begin(), named.end(),
                                  [&](const auto& entry) { return entry.first == client.name; });
        if (found == named.end())
            named.emplace_back(client.name, 1);
        else
            ++found->second;
    }
    for (const auto& [name, connections] : named) {
        CString line = name;
        if (connections > 1) line.AppendFormat(L" (%d connections)", connections);
        addLine(line);
    }
    for (const jov::engine::WaitingClient& client : waiting) {
        if (!client.name.IsEmpty()) continue;
        CString line;
        line.Format(L"an unnamed client (connection %d)", client.clientId);
        addLine(line);
    }
    return lines;
}
