#include "platform/com/wire_format.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

namespace {

using jov::com::wire::ArgumentSlot;
using jov::com::wire::Reader;
using jov::com::wire::Writer;

// A request-shaped array: 15 cells x rows, header row written, answer cells in every row.
SAFEARRAY* MakeRequest(LONG rows) {
    SAFEARRAYBOUND b[2] = {{15, 0}, {static_cast<ULONG>(rows), 0}};
    SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 2, b);
    for (LONG row = 0; row < rows; ++row) {
        for (LONG cell = 0; cell < 15; ++cell) {
            VARIANT v;
            VariantInit(&v);
            if (cell == 1 && row == 0) {
                v.vt = VT_BSTR;
                v.bstrVal = SysAllocString(L"AAPL \x00e9\x4e2d\x1F600");
            } else if (cell == 4 && row == 0) {
                v.vt = VT_I2;
                v.iVal = 6;
            } else if (cell == 1) {
                v.vt = VT_R8;
                v.dblVal = 1.0 / 3.0 + row;
            } else if (cell >= 8 && cell <= 9) {
                v.vt = VT_R8;
                v.dblVal = -0.0;
            } else if (cell < 10) {
                v.vt = VT_I4;
                v.lVal = row * 1000 + cell;
            }
            LONG idx[2] = {cell, row};
            SafeArrayPutElement(psa, idx, &v);
            VariantClear(&v);
        }
    }
    return psa;
}

// Same kind, shape and element bits.
void ExpectSameArray(SAFEARRAY* a, SAFEARRAY* b) {
    ASSERT_EQ(SafeArrayGetDim(a), SafeArrayGetDim(b));
    for (UINT d = 1; d <= SafeArrayGetDim(a); ++d) {
        LONG la, lb, ua, ub;
        SafeArrayGetLBound(a, d, &la);
        SafeArrayGetLBound(b, d, &lb);
        SafeArrayGetUBound(a, d, &ua);
        SafeArrayGetUBound(b, d, &ub);
        EXPECT_EQ(la, lb);
        EXPECT_EQ(ua, ub);
    }
    const ULONG n = jov::com::SafeArrayElementCount(a);
    auto* va = static_cast<VARIANT*>(a->pvData);
    auto* vb = static_cast<VARIANT*>(b->pvData);
    for (ULONG i = 0; i < n; ++i) {
        ASSERT_EQ(va[i].vt, vb[i].vt) << "element " << i;
        if (va[i].vt == VT_BSTR) {
            ASSERT_EQ(SysStringLen(va[i].bstrVal), SysStringLen(vb[i].bstrVal));
            EXPECT_EQ(0, std::wmemcmp(va[i].bstrVal, vb[i].bstrVal, SysStringLen(va[i].bstrVal)));
        } else {
            EXPECT_EQ(va[i].llVal & (va[i].vt == VT_I2   ? 0xFFFF
                                     : va[i].vt == VT_I4 ? 0xFFFFFFFF
                                                         : -1),
                      vb[i].llVal & (vb[i].vt == VT_I2   ? 0xFFFF
                                     : vb[i].vt == VT_I4 ? 0xFFFFFFFF
                                                         : -1))
                << "element " << i;
        }
    }
}

TEST(WireFormat, ScalarsRoundTripBitExact) {
    std::vector<VARIANT> values(10);
    for (auto& v : values) VariantInit(&v);
    values[0].vt = VT_R8, values[0].dblVal = std::numeric_limits<double>::quiet_NaN();
    values[1].vt = VT_R8, values[1].dblVal = -0.0;
    values[2].vt = VT_R8, values[2].dblVal = std::numeric_limits<double>::denorm_min();
    values[3].vt = VT_I2, values[3].iVal = -32768;
    values[4].vt = VT_BOOL, values[4].boolVal = VARIANT_TRUE;
    values[5].vt = VT_DATE, values[5].date = 45356.75;
    values[6].vt = VT_ERROR, values[6].scode = static_cast<SCODE>(0x800A07FA);
    values[7].vt = VT_I8, values[7].llVal = std::numeric_limits<LONGLONG>::min();
    values[8].vt = VT_NULL;
    values[9].vt = VT_R4, values[9].fltVal = 1.1f;
    std::vector<std::uint8_t> buf;
    Writer w(buf);
    for (auto& v : values) ASSERT_EQ(w.Variant(v, nullptr), S_OK);
    Reader r(buf.data(), buf.size());
    for (auto& v : values) {
        VARIANT got;
        ASSERT_EQ(r.Variant(got, nullptr), S_OK);
        EXPECT_EQ(got.vt, v.vt);
        const std::size_t bytes = v.vt == VT_NULL ? 0 : jov::com::SafeArrayElementSize(v.vt);
        EXPECT_EQ(std::memcmp(&got.llVal, &v.llVal, bytes), 0) << "type " << v.vt;
    }
    EXPECT_TRUE(r.AtEnd());
}

TEST(WireFormat, TextsKeepNullEmptyAndEmbeddedNuls) {
    const wchar_t raw[] = {L'a', 0, L'\x20AC', 0x1F600};
    BSTR texts[3] = {nullptr, SysAllocString(L""), SysAllocStringLen(raw, 4)};
    std::vector<std::uint8_t> buf;
    Writer w(buf);
    for (BSTR t : texts) w.Text(t);
    Reader r(buf.data(), buf.size());
    for (BSTR t : texts) {
        BSTR got = nullptr;
        ASSERT_EQ(r.Text(got), S_OK);
        EXPECT_EQ(got == nullptr, t == nullptr);
        ASSERT_EQ(SysStringLen(got), SysStringLen(t));
        EXPECT_EQ(0, std::wmemcmp(got ? got : L"", t ? t : L"", SysStringLen(t)));
        SysFreeString(got);
        SysFreeString(t);
    }
}

TEST(WireFormat, RequestArrayRoundTrips) {
    SAFEARRAY* psa = MakeRequest(3);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = psa;
    std::vector<std::uint8_t> buf;
    Writer w(buf);
    ASSERT_EQ(w.Variant(v, nullptr), S_OK);
    Reader r(buf.data(), buf.size());
    VARIANT got;
    ASSERT_EQ(r.Variant(got, nullptr), S_OK);
    ASSERT_EQ(got.vt, VT_ARRAY | VT_VARIANT);
    ExpectSameArray(psa, got.parray);
    VariantClear(&got);
    VariantClear(&v);
}

// The request travels as a VARIANT* that refers to a variant holding the array by reference,
// the callee writes into it, and the answer lands in the caller's own array.
TEST(WireFormat, ByReferenceArrayIsWrittenBackInPlace) {
    SAFEARRAY* callerArray = MakeRequest(3);
    VARIANT holder;
    VariantInit(&holder);
    holder.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
    holder.pparray = &callerArray;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_VARIANT | VT_BYREF;
    arg.pvarVal = &holder;
    // Keep a BSTR pointer: an answer of the same length reuses it.
    VARIANT* cells = static_cast<VARIANT*>(callerArray->pvData);
    BSTR symbolBefore = cells[1].bstrVal;

    std::vector<std::uint8_t> request;
    Writer(request).Variant(arg, nullptr);

    // Callee side.
    Reader in(request.data(), request.size());
    ArgumentSlot slot;
    VARIANT calleeArg;
    ASSERT_EQ(slot.Read(in, nullptr, calleeArg), S_OK);
    ASSERT_EQ(calleeArg.vt, VT_VARIANT | VT_BYREF);
    ASSERT_EQ(calleeArg.pvarVal->vt, VT_ARRAY | VT_VARIANT | VT_BYREF);
    SAFEARRAY* calleeArray = *calleeArg.pvarVal->pparray;
    ExpectSameArray(callerArray, calleeArray);
    VARIANT answer;
    VariantInit(&answer);
    answer.vt = VT_R8;
    answer.dblVal = 187.25;
    LONG idx[2] = {1, 1};
    SafeArrayPutElement(calleeArray, idx, &answer);
    answer.vt = VT_I2;
    answer.iVal = 0;
    LONG status[2] = {4, 0};
    SafeArrayPutElement(calleeArray, status, &answer);
    std::vector<std::uint8_t> reply;
    Writer back(reply);
    ASSERT_EQ(slot.WriteBack(back, calleeArg, nullptr), S_OK);

    // Caller side.
    Reader out(reply.data(), reply.size());
    SAFEARRAY* const before = callerArray;
    ASSERT_EQ(out.VariantInto(arg, nullptr), S_OK);
    EXPECT_TRUE(out.AtEnd());
    EXPECT_EQ(callerArray, before) << "same shape: written in place";
    EXPECT_EQ(cells[1].bstrVal, symbolBefore) << "same text length: no new string";
    ExpectSameArray(callerArray, calleeArray);
    EXPECT_EQ(cells[15 + 1].dblVal, 187.25);
    EXPECT_EQ(cells[4].iVal, 0);
    slot.Clear();
    SafeArrayDestroy(callerArray);
}

// The bytes of a call with one request array sent by reference, as a proxy writes them.
std::vector<std::uint8_t> ByReferenceCall(SAFEARRAY* request) {
    VARIANT holder;
    VariantInit(&holder);
    holder.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
    holder.pparray = &request;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_VARIANT | VT_BYREF;
    arg.pvarVal = &holder;
    std::vector<std::uint8_t> bytes;
    Writer(bytes).Variant(arg, nullptr);
    return bytes;
}

// A callee's request arrays: one call's storage is the next call's when the shape is the same
// (the texts of the same length too), and each call still sees exactly what was sent.
TEST(WireFormat, CalleeArraysOfTheSameShapeReuseTheirStorage) {
    struct Call {
        LONG rows;
        const wchar_t* symbol;
        bool sameStorage;  // as the call before
    };
    const Call calls[] = {{3, L"AAPL", false}, {3, L"MSFT", true}, {3, L"IBM", true}, {5, L"IBM", false}};
    SAFEARRAY* previous = nullptr;
    void* previousElements = nullptr;
    BSTR previousSymbol = nullptr;
    // Blocks of the size of the elements freed so far: storage that was freed and allocated
    // anew cannot come back at the same address by chance.
    std::vector<std::unique_ptr<void, decltype(&std::free)>> blockers;
    for (const Call& call : calls) {
        SAFEARRAY* sent = MakeRequest(call.rows);
        VARIANT* sentCells = static_cast<VARIANT*>(sent->pvData);
        SysFreeString(sentCells[1].bstrVal);
        sentCells[1].bstrVal = SysAllocString(call.symbol);
        const std::vector<std::uint8_t> bytes = ByReferenceCall(sent);
        Reader in(bytes.data(), bytes.size());
        ArgumentSlot slot;
        VARIANT calleeArg;
        ASSERT_EQ(slot.Read(in, nullptr, calleeArg), S_OK);
        EXPECT_TRUE(in.AtEnd());
        SAFEARRAY* got = *calleeArg.pvarVal->pparray;
        ExpectSameArray(sent, got);
        const BSTR symbol = static_cast<VARIANT*>(got->pvData)[1].bstrVal;
        if (call.sameStorage) {
            EXPECT_EQ(got, previous) << call.symbol;
            EXPECT_EQ(got->pvData, previousElements) << call.symbol;
            // "IBM" is shorter than "MSFT": a new string; "MSFT" is as long as "AAPL": the same.
            EXPECT_EQ(symbol == previousSymbol, std::wcslen(call.symbol) == 4) << call.symbol;
        }
        previous = got;
        previousElements = got->pvData;
        previousSymbol = symbol;
        const std::size_t elementBytes = got->cbElements * static_cast<std::size_t>(call.rows) * 15;
        slot.Clear();
        SafeArrayDestroy(sent);
        blockers.emplace_back(std::malloc(elementBytes), &std::free);
        blockers.emplace_back(std::malloc(elementBytes), &std::free);
        blockers.emplace_back(std::malloc(sizeof(wchar_t) * 8), &std::free);
    }
}

// A one-row array of variants of the given kinds: numbers of every width, empty, null, a text
// and a nested array, each number with bits of its own.
SAFEARRAY* MakeMixedRow(const std::vector<VARTYPE>& kinds, LONGLONG seed) {
    SAFEARRAYBOUND b[1] = {{static_cast<ULONG>(kinds.size()), 0}};
    SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 1, b);
    auto* cells = static_cast<VARIANT*>(psa->pvData);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        VARIANT& v = cells[i];
        v.vt = kinds[i];
        v.ullVal = static_cast<ULONGLONG>(seed) * (i + 1);
        if (kinds[i] == VT_EMPTY || kinds[i] == VT_NULL) v.llVal = 0;
        if (kinds[i] == VT_BSTR) v.bstrVal = SysAllocString(seed > 0 ? L"text" : L"another text");
        if (kinds[i] == (VT_ARRAY | VT_VARIANT)) v.parray = MakeRequest(1);
    }
    return psa;
}

const std::vector<VARTYPE> kMixedKinds = {
    VT_I4,   VT_EMPTY, VT_R8, VT_BSTR, VT_I2,   VT_UI1, VT_NULL, VT_I8,
    VT_BOOL, VT_ERROR, VT_R4, VT_CY,   VT_DATE, VT_I1,  VT_UI4,  VT_ARRAY | VT_VARIANT,
    VT_UI8,  VT_INT};

// An array of variants is its header, then each element exactly as a variant of its own is
// written, whatever the mix of kinds (numbers go in one pass, the others one by one).
TEST(WireFormat, VariantArrayElementsAreWrittenAsSingleVariants) {
    SAFEARRAY* psa = MakeMixedRow(kMixedKinds, 0x0102030405060708LL);
    std::vector<std::uint8_t> whole;
    ASSERT_EQ(Writer(whole).Array(psa, VT_VARIANT, nullptr), S_OK);

    std::vector<std::uint8_t> expected;
    Writer one(expected);
    one.U8(1);
    one.U16(VT_VARIANT);
    one.U8(1);
    one.U32(static_cast<std::uint32_t>(kMixedKinds.size()));
    one.I32(0);
    for (std::size_t i = 0; i < kMixedKinds.size(); ++i)
        ASSERT_EQ(one.Variant(static_cast<VARIANT*>(psa->pvData)[i], nullptr), S_OK) << i;
    EXPECT_EQ(whole, expected);
    SafeArrayDestroy(psa);
}

// An answer written into the caller's array in place, each cell changing its kind: a text
// over a number, a number over a text, a number over a nested array and the other way round.
// What the old cells owned is freed (the sanitizers' build finds a leak), and every cell
// holds what was sent.
TEST(WireFormat, AnAnswerInPlaceReplacesCellsOfAnotherKind) {
    std::vector<VARTYPE> answerKinds(kMixedKinds.rbegin(), kMixedKinds.rend());
    SAFEARRAY* caller = MakeMixedRow(kMixedKinds, 0x0102030405060708LL);
    SAFEARRAY* answer = MakeMixedRow(answerKinds, -0x1122334455667788LL);

    VARIANT sent;
    VariantInit(&sent);
    sent.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
    sent.pparray = &answer;
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(Writer(bytes).Variant(sent, nullptr), S_OK);

    SAFEARRAY* const before = caller;
    VARIANT target;
    VariantInit(&target);
    target.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
    target.pparray = &caller;
    Reader in(bytes.data(), bytes.size());
    ASSERT_EQ(in.VariantInto(target, nullptr), S_OK);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(caller, before) << "same shape: written in place";

    const auto* got = static_cast<const VARIANT*>(caller->pvData);
    const auto* want = static_cast<const VARIANT*>(answer->pvData);
    for (std::size_t i = 0; i < answerKinds.size(); ++i) {
        ASSERT_EQ(got[i].vt, want[i].vt) << "cell " << i;
        if (want[i].vt == VT_BSTR) {
            EXPECT_EQ(std::wstring(got[i].bstrVal), std::wstring(want[i].bstrVal)) << "cell " << i;
        } else if (want[i].vt == (VT_ARRAY | VT_VARIANT)) {
            ExpectSameArray(got[i].parray, want[i].parray);
        } else {
            const ULONG size = want[i].vt <= VT_NULL ? 0 : jov::com::SafeArrayElementSize(want[i].vt);
            EXPECT_EQ(std::memcmp(&got[i].llVal, &want[i].llVal, size), 0) << "cell " << i;
        }
    }
    SafeArrayDestroy(caller);
    SafeArrayDestroy(answer);
}

// A malformed array after a kept one is refused as before, and the kept storage goes with it.
TEST(WireFormat, AMalformedArrayIntoKeptStorageIsRefused) {
    SAFEARRAY* sent = MakeRequest(2);
    const std::vector<std::uint8_t> good = ByReferenceCall(sent);
    {
        Reader in(good.data(), good.size());
        ArgumentSlot slot;
        VARIANT calleeArg;
        ASSERT_EQ(slot.Read(in, nullptr, calleeArg), S_OK);
    }
    for (std::size_t n = 0; n < good.size(); ++n) {
        Reader in(good.data(), n);
        ArgumentSlot slot;
        VARIANT calleeArg;
        EXPECT_EQ(slot.Read(in, nullptr, calleeArg), RPC_E_INVALID_DATAPACKET) << "length " << n;
    }
    Reader in(good.data(), good.size());
    ArgumentSlot slot;
    VARIANT calleeArg;
    ASSERT_EQ(slot.Read(in, nullptr, calleeArg), S_OK);
    ExpectSameArray(sent, *calleeArg.pvarVal->pparray);
    slot.Clear();
    SafeArrayDestroy(sent);
}

TEST(WireFormat, ByReferenceScalarsAndTextsComeBack) {
    BSTR text = SysAllocString(L"in");
    double value = 1.5;
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_BSTR | VT_BYREF;
    args[0].pbstrVal = &text;
    args[1].vt = VT_R8 | VT_BYREF;
    args[1].pdblVal = &value;
    std::vector<std::uint8_t> request;
    Writer w(request);
    for (auto& a : args) w.Variant(a, nullptr);

    Reader in(request.data(), request.size());
    ArgumentSlot slots[2];
    VARIANT calleeArgs[2];
    for (int i = 0; i < 2; ++i) ASSERT_EQ(slots[i].Read(in, nullptr, calleeArgs[i]), S_OK);
    EXPECT_STREQ(*calleeArgs[0].pbstrVal, L"in");
    SysFreeString(*calleeArgs[0].pbstrVal);
    *calleeArgs[0].pbstrVal = SysAllocString(L"OK, longer");
    *calleeArgs[1].pdblVal = -7.0;
    std::vector<std::uint8_t> reply;
    Writer back(reply);
    for (int i = 0; i < 2; ++i) slots[i].WriteBack(back, calleeArgs[i], nullptr);

    Reader out(reply.data(), reply.size());
    for (auto& a : args) ASSERT_EQ(out.VariantInto(a, nullptr), S_OK);
    EXPECT_STREQ(text, L"OK, longer");
    EXPECT_EQ(value, -7.0);
    SysFreeString(text);
}

TEST(WireFormat, EveryTruncationIsRejected) {
    SAFEARRAY* psa = MakeRequest(3);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = psa;
    std::vector<std::uint8_t> buf;
    Writer(buf).Variant(v, nullptr);
    VariantClear(&v);
    for (std::size_t n = 0; n < buf.size(); ++n) {
        Reader r(buf.data(), n);
        VARIANT got;
        ASSERT_EQ(r.Variant(got, nullptr), RPC_E_INVALID_DATAPACKET) << "length " << n;
        EXPECT_EQ(got.vt, VT_EMPTY);
    }
}

TEST(WireFormat, CorruptedBytesNeverCrash) {
    SAFEARRAY* psa = MakeRequest(2);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = psa;
    std::vector<std::uint8_t> good;
    Writer(good).Variant(v, nullptr);
    VariantClear(&v);
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bad = good;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f) bad[rng() % bad.size()] = static_cast<std::uint8_t>(rng());
        Reader r(bad.data(), bad.size());
        VARIANT got;
        if (SUCCEEDED(r.Variant(got, nullptr))) VariantClear(&got);
    }
}

TEST(WireFormat, HugeCountsAreRejectedBeforeAllocating) {
    std::vector<std::uint8_t> buf;
    Writer w(buf);
    w.U16(VT_ARRAY | VT_VARIANT);
    w.U8(1);
    w.U16(VT_VARIANT);
    w.U8(2);
    w.U32(0xFFFFFFFF), w.I32(0);
    w.U32(0xFFFFFFFF), w.I32(0);
    w.U16(VT_EMPTY);
    Reader r(buf.data(), buf.size());
    VARIANT got;
    EXPECT_EQ(r.Variant(got, nullptr), RPC_E_INVALID_DATAPACKET);

    std::vector<std::uint8_t> text;
    Writer t(text);
    t.U16(VT_BSTR);
    t.U32(0x7FFFFFFF);
    Reader rt(text.data(), text.size());
    EXPECT_EQ(rt.Variant(got, nullptr), RPC_E_INVALID_DATAPACKET);
}

TEST(WireFormat, NestingIsBounded) {
    std::vector<std::uint8_t> buf;
    Writer w(buf);
    for (int i = 0; i < 40; ++i) {
        w.U16(VT_ARRAY | VT_VARIANT);
        w.U8(1);
        w.U16(VT_VARIANT);
        w.U8(1);
        w.U32(1), w.I32(0);
    }
    w.U16(VT_EMPTY);
    Reader r(buf.data(), buf.size());
    VARIANT got;
    EXPECT_EQ(r.Variant(got, nullptr), RPC_E_INVALID_DATAPACKET);
}

TEST(WireFormat, InvalidUtf8BecomesReplacementCharacters) {
    std::vector<std::uint8_t> buf;
    Writer w(buf);
    const char bytes[] = "a\xC3\x28z\xF0\x9F\x98";
    w.Utf8(std::string_view(bytes, sizeof(bytes) - 1));
    Reader r(buf.data(), buf.size());
    BSTR got = nullptr;
    ASSERT_EQ(r.Text(got), S_OK);
    EXPECT_EQ(std::wstring(got, SysStringLen(got)), std::wstring(L"a\xFFFD(z\xFFFD\xFFFD\xFFFD"));
    SysFreeString(got);
}

}  // namespace
