#include "engine/gui/sign_in/sign_in_state.h"

#include <array>
#include <mutex>
#include <random>

namespace jov::sign_in {
namespace {

std::mutex g_lock;
std::array<CString, 5> g_expected;

CString& Slot(SignInBroker broker) { return g_expected[static_cast<size_t>(broker)]; }

// 128 random bits as hex text.
CString RandomHex() {
    std::random_device device;
    CString text;
    for (int i = 0; i < 4; ++i) {
        CString part;
        part.Format(L"%08x", static_cast<unsigned>(device()));
        text += part;
    }
    return text;
}

// Comparison time does not depend on where the texts differ.
bool SameText(const CString& a, const CString& b) {
    if (a.GetLength() != b.GetLength()) return false;
    unsigned diff = 0;
    for (int i = 0; i < a.GetLength(); ++i) diff |= static_cast<unsigned>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

CString BeginState(SignInBroker broker) {
    CString state = RandomHex();
    if (broker == SignInBroker::kTradier) state = CString(kTradierStatePrefix) + state;
    std::lock_guard guard(g_lock);
    Slot(broker) = state;
    return state;
}

CString ExpectedState(SignInBroker broker) {
    std::lock_guard guard(g_lock);
    return Slot(broker);
}

void EndState(SignInBroker broker) {
    std::lock_guard guard(g_lock);
    Slot(broker).Empty();
}

CString QueryValue(const CString& received, const wchar_t* key) {
    const CString field = CString(key) + L"=";
    // A key counts at the start of a field only: after "&" or "?".
    for (int at = received.Find(field); at >= 0; at = received.Find(field, at + 1)) {
        if (at == 0 || (received[at - 1] != L'&' && received[at - 1] != L'?')) continue;
        const int start = at + field.GetLength();
        const int end = received.Find(L'&', start);
        return end < 0 ? received.Mid(start) : received.Mid(start, end - start);
    }
    return CString();
}

bool StateMatches(SignInBroker broker, const CString& received) {
    const CString expected = ExpectedState(broker);
    return !expected.IsEmpty() && SameText(QueryValue(received, L"state"), expected);
}

CString WithoutState(const CString& received) {
    CString kept;
    int start = 0;
    while (start <= received.GetLength()) {
        int end = received.Find(L'&', start);
        if (end < 0) end = received.GetLength();
        const CString field = received.Mid(start, end - start);
        // The first field is the code itself, whatever it holds.
        if (start == 0 || field.Find(L"state=") != 0) {
            if (start > 0) kept += L"&";
            kept += field;
        }
        start = end + 1;
    }
    return kept;
}

}  // namespace jov::sign_in
