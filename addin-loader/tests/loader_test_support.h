#pragma once
// Fixtures of the loader's tests: a scripted engine client, an add-in object attached to the
// host's Application object, and a record of the message boxes shown.

#include <functional>
#include <memory>
#include <vector>

#include "addin-loader/addin_common.h"
#include "common/settings/global_options_lite.h"
#include "platform/excel/excel_application_object.h"
#include "platform/excel/excel_host.h"
#include "platform/win/message_box.h"

namespace jov::loadertest {

// An engine that answers GetGroupInfo with a script and records what it was sent.
struct FakeEngineState {
    bool reachable = true;
    bool gone = false;
    int connects = 0;
    std::vector<long> messages;
    std::vector<CString> messageTexts;
    std::vector<LONG> requestCodes;
    std::vector<LONG> fieldIds;
    std::vector<LONG> sourceIds;
    std::vector<CString> symbols;
    std::function<void(CRequestArray&)> answer;
};

class FakeEngineClient : public CAddinEngineClient {
  public:
    explicit FakeEngineClient(std::shared_ptr<FakeEngineState> state) : state_(std::move(state)) {}
    bool Connect(CSinkCallBack*) override {
        ++state_->connects;
        connected_ = state_->reachable;
        return connected_;
    }
    bool IsConnected() const override { return connected_; }
    bool IsEngineGone() const override { return state_->gone; }
    short PassMessage(long code, const CString& text, CString& text2, double& value) override {
        if (!connected_) return 0;
        state_->messages.push_back(code);
        state_->messageTexts.push_back(text);
        text2 = L"OK";
        if (code != 2040) value = 31;
        return 0;
    }
    void GetGroupInfo(CRequestArray& request) override {
        request.SetStatus(0);
        if (!connected_ || state_->gone) return;
        state_->requestCodes.push_back(request.GetRequestCode());
        state_->fieldIds.push_back(request.GetCellInt(1, 0));
        state_->sourceIds.push_back(request.GetSourceId());
        state_->symbols.push_back(request.GetSymbol());
        if (state_->answer) state_->answer(request);
    }
    void Disconnect() override { connected_ = false; }

  private:
    std::shared_ptr<FakeEngineState> state_;
    bool connected_ = false;
};

// The add-in object on the host's Application object, with its options and a fake engine.
class LoaderFixture {
  public:
    explicit LoaderFixture(const std::string& excelVersion = "16.0")
        : host(MakeOptions(excelVersion)), application(host), engine(std::make_shared<FakeEngineState>()) {
        options.Initialize();
        addin.SetOptions(&options);
        auto state = engine;
        SetEngineClientFactory([state] { return std::make_unique<FakeEngineClient>(state); });
        previousBoxes = SetMessageBoxHandler([this](const MessageBoxRequest& box) {
            boxes.push_back(box.text);
            return IDOK;
        });
        addin.SetLoaderPath(L"/opt/jov/libjov2init.so");
        addin.AttachExcel(&application);
    }
    ~LoaderFixture() {
        SetEngineClientFactory(nullptr);
        SetMessageBoxHandler(previousBoxes);
    }

    static jov::excel::ExcelHost::Options MakeOptions(const std::string& version) {
        jov::excel::ExcelHost::Options o;
        o.excelVersion = version;
        return o;
    }

    jov::excel::ExcelHost host;
    jov::excel::ExcelApplicationObject application;
    CGlobalOptionsLite options;
    std::shared_ptr<FakeEngineState> engine;
    CAddinCommonJOV2 addin{L"jov2.dll", L"jov2Bridge.Bridge", L"jov2init.rtd2"};
    std::vector<CString> boxes;
    MessageBoxHandler previousBoxes;
};

}  // namespace jov::loadertest
