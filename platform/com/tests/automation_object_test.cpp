// Automation objects in one process: dispatch maps, the dispatch driver, connection points,
// reference counting and aggregation.

#include "platform/com/automation_object.h"

#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"
#include "platform/com/ole_dispatch_driver.h"
#include "platform/com/safe_array.h"

namespace {

const IID IID_ITestEvents = jov::com::GuidLiteral(L"6B1F3D7E-2C41-4E59-9A1B-0D3C5E7F9A21");

int g_liveObjects = 0;

class CTestObject : public CAutomationObject {
  public:
    explicit CTestObject(IUnknown* outer = nullptr)
        : CAutomationObject(outer), events_(this, IID_ITestEvents) {
        ++g_liveObjects;
    }
    ~CTestObject() override { --g_liveObjects; }

    const CDispatchMap* GetDispatchMap() const override {
        static const CDispatchMap map{
            DispMethod(1, L"Add", &CTestObject::Add),   DispMethod(2, L"Describe", &CTestObject::Describe),
            DispMethod(3, L"Fill", &CTestObject::Fill), DispMethod(4, L"Swap", &CTestObject::Swap),
            DispMethod(5, L"Fail", &CTestObject::Fail), DispMethod(6, L"Fire", &CTestObject::Fire),
        };
        return &map;
    }

    double Add(LONG a, double b) { return a + b; }
    CString Describe(LPCTSTR name, short count) {
        CString s;
        s.Format(L"%s x%d", name, count);
        return s;
    }
    // Writes an answer into a request array passed by reference.
    void Fill(VARIANT* request) {
        SAFEARRAY* psa = (request->vt & VT_BYREF) ? *request->pparray : request->parray;
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_R8;
        v.dblVal = 99.5;
        LONG idx[2] = {1, 1};
        SafeArrayPutElement(psa, idx, &v);
    }
    short Swap(BSTR* text, double* value) {
        SysFreeString(*text);
        *text = SysAllocString(L"OK");
        *value *= 2;
        return 0;
    }
    void Fail() { AfxThrowOleDispatchException(0, L"Bad symbol"); }
    LONG Fire(short code) {
        static BYTE params[] = VTS_I2 VTS_BSTR;
        return events_.FireEvent(1, params, static_cast<int>(code), L"joveng exit");
    }

    CConnectionPoint events_;
};

class CTestSink : public CAutomationObject {
  public:
    explicit CTestSink(bool fail = false) : fail_(fail) {}
    const CDispatchMap* GetDispatchMap() const override {
        static const CDispatchMap map{DispMethod(1, L"FireEventOne", &CTestSink::OnEvent)};
        return &map;
    }
    void* GetInterfaceHook(REFIID iid) override {
        return iid == IID_ITestEvents ? GetIDispatch(FALSE) : nullptr;
    }
    void OnEvent(short code, LPCTSTR text) {
        if (fail_) AfxThrowOleDispatchException(0, L"sink broke");
        lastCode = code;
        lastText = text;
        ++calls;
    }
    bool fail_;
    short lastCode = 0;
    CString lastText;
    int calls = 0;
};

TEST(AutomationObject, InvokeConvertsArgumentsAndResult) {
    auto* object = new CTestObject;
    COleDispatchDriver driver(object->GetIDispatch(FALSE));
    double sum = 0;
    static BYTE addParams[] = VTS_I4 VTS_R8;
    driver.InvokeHelper(1, DISPATCH_METHOD, VT_R8, &sum, addParams, LONG(2), 0.5);
    EXPECT_EQ(sum, 2.5);

    // Arguments of other types are converted as Automation converts them.
    static BYTE textParams[] = VTS_BSTR VTS_R8;
    CString description;
    driver.InvokeHelper(2, DISPATCH_METHOD, VT_BSTR, &description, textParams, L"AAPL", 3.0);
    EXPECT_EQ(description, CString(L"AAPL x3"));

    static BYTE wrong[] = VTS_BSTR VTS_R8;
    try {
        driver.InvokeHelper(1, DISPATCH_METHOD, VT_R8, &sum, wrong, L"not a number", 1.0);
        FAIL();
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
        e->Delete();
    }
    EXPECT_EQ(object->RefCount(), 1);
}

TEST(AutomationObject, ByReferenceParametersWriteThrough) {
    auto* object = new CTestObject;
    COleDispatchDriver driver(object->GetIDispatch(FALSE));
    BSTR text = SysAllocString(L"in");
    double value = 4;
    short result = -1;
    static BYTE params[] = VTS_PBSTR VTS_PR8;
    driver.InvokeHelper(4, DISPATCH_METHOD, VT_I2, &result, params, &text, &value);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(text, L"OK");
    EXPECT_EQ(value, 8);
    SysFreeString(text);

    SAFEARRAYBOUND b[2] = {{15, 0}, {2, 0}};
    SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 2, b);
    VARIANT holder;
    VariantInit(&holder);
    holder.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
    holder.pparray = &psa;
    static BYTE fillParams[] = VTS_PVARIANT;
    driver.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, fillParams, &holder);
    VARIANT got;
    VariantInit(&got);
    LONG idx[2] = {1, 1};
    SafeArrayGetElement(psa, idx, &got);
    EXPECT_EQ(got.vt, VT_R8);
    EXPECT_EQ(got.dblVal, 99.5);
    SafeArrayDestroy(psa);
}

TEST(AutomationObject, ExceptionsBecomeExcepInfo) {
    auto* object = new CTestObject;
    IDispatch* dispatch = object->GetIDispatch(FALSE);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXCEPINFO info{};
    EXPECT_EQ(dispatch->Invoke(5, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &info, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_STREQ(info.bstrDescription, L"Bad symbol");
    SysFreeString(info.bstrDescription);

    COleDispatchDriver driver(dispatch);
    try {
        driver.InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        FAIL();
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_strDescription, CString(L"Bad symbol"));
        e->Delete();
    }
}

TEST(AutomationObject, NamesAndErrorsOfTheDispatchFace) {
    auto* object = new CTestObject;
    CComPtr<IDispatch> dispatch;
    dispatch.Attach(object->GetIDispatch(FALSE));
    LPOLESTR names[1] = {const_cast<LPOLESTR>(L"describe")};
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 2);
    names[0] = const_cast<LPOLESTR>(L"Nothing");
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(dispatch->Invoke(77, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(dispatch->Invoke(1, IID_IDispatch, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST(AutomationObject, ReferenceCountingAndIdentity) {
    const int before = g_liveObjects;
    auto* object = new CTestObject;
    IUnknown* unknown = object->GetInterface();
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    CComPtr<IUnknown> again;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again.p(), unknown) << "one identity for all faces";
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(unknown->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(object->RefCount(), 3);
    unknown->Release();  // the creator's reference
    dispatch.Release();
    EXPECT_EQ(g_liveObjects, before + 1);
    again.Release();
    EXPECT_EQ(g_liveObjects, before) << "the last release deletes";
}

TEST(AutomationObject, AggregatedObjectDelegatesToTheOuter) {
    // The outer object: counts its own references and hands out the inner's dispatch.
    struct Outer : IUnknown {
        long refs = 1;
        IUnknown* inner = nullptr;
        HRESULT QueryInterface(REFIID iid, void** ppv) override {
            if (iid == IID_IUnknown) {
                *ppv = this;
                AddRef();
                return S_OK;
            }
            return inner->QueryInterface(iid, ppv);
        }
        ULONG AddRef() override { return ++refs; }
        ULONG Release() override { return --refs; }
    } outer;
    auto* inner = new CTestObject(&outer);
    outer.inner = inner->GetInterface();
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(outer.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    EXPECT_EQ(outer.refs, 2) << "the inner's faces count on the outer";
    CComPtr<IUnknown> identity;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity.p(), static_cast<IUnknown*>(&outer));
    identity.Release();
    dispatch.Release();
    EXPECT_EQ(outer.refs, 1);
    inner->InternalRelease();
}

TEST(ConnectionPoint, EveryAdvisedSinkGetsTheEventAndAFailingOneIsSkipped) {
    auto* object = new CTestObject;
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(object->GetInterface()->QueryInterface(IID_IConnectionPointContainer,
                                                     reinterpret_cast<void**>(&container)),
              S_OK);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_ITestEvents, &point), S_OK);
    CComPtr<IConnectionPoint> none;  // an out-parameter takes an empty pointer, or a reference is lost
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &none), CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(none);

    auto* first = new CTestSink;
    auto* broken = new CTestSink(true);
    auto* last = new CTestSink;
    DWORD cookies[3] = {};
    ASSERT_EQ(point->Advise(first->GetInterface(), &cookies[0]), S_OK);
    ASSERT_EQ(point->Advise(broken->GetInterface(), &cookies[1]), S_OK);
    ASSERT_EQ(point->Advise(last->GetInterface(), &cookies[2]), S_OK);
    EXPECT_EQ(first->RefCount(), 2) << "the point holds the sink";

    COleDispatchDriver driver(object->GetIDispatch(TRUE));
    LONG delivered = 0;
    static BYTE params[] = VTS_I2;
    driver.InvokeHelper(6, DISPATCH_METHOD, VT_I4, &delivered, params, 99);
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(first->lastCode, 99);
    EXPECT_EQ(first->lastText, CString(L"joveng exit"));
    EXPECT_EQ(last->calls, 1);

    // A sink without the event interface cannot connect.
    auto* plain = new CTestObject;
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(plain->GetInterface(), &cookie), CONNECT_E_CANNOTCONNECT);
    plain->InternalRelease();

    CComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(&connections), S_OK);
    CONNECTDATA data[4];
    ULONG fetched = 0;
    EXPECT_EQ(connections->Next(4, data, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();
    connections.Release();  // its snapshot holds the sinks too

    for (DWORD c : cookies) EXPECT_EQ(point->Unadvise(c), S_OK);
    EXPECT_EQ(point->Unadvise(cookies[0]), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(first->RefCount(), 1);
    first->InternalRelease();
    broken->InternalRelease();
    last->InternalRelease();
    point.Release();
    container.Release();
    object->InternalRelease();
}

TEST(DispatchDriver, WithoutADispatchCallsDoNothing) {
    COleDispatchDriver driver;
    LONG result = 7;
    driver.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &result, nullptr);
    EXPECT_EQ(result, 7);
}

}  // namespace
