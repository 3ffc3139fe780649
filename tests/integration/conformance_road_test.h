#pragma once
// The ground of the conformance roads: the engine started by COM on a market-day clock with the
// quote poll at one second, a fake provider on 127.0.0.1 answering from the provider's
// documented shapes in tests/data/<provider>, and what to print when a cell shows something else.

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/integration/com_engine_road_test.h"
#include "tests/integration/conformance_watch.h"
#include "tests/support/peers/fake_http_server.h"

namespace jov::test {

class ConformanceRoadTest : public ComEngineRoadTest {
  protected:
    // provider: the folder of the provider's answers in tests/data; scheme: the fake's.
    explicit ConformanceRoadTest(std::string provider, FakeHttpServer::Scheme scheme = FakeHttpServer::Scheme::Http)
        : provider_(std::move(provider)), server_(scheme) {}

    // Stores the settings `store` writes on the market-day clock, with the poll at one second
    // (users' shortest is a minute), then registers the engine for COM.
    void StartConformanceEngine(const std::function<void(CGlobalOptions&)>& store) {
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(UseMarketHoursClock());
            store(options);
        });
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        ComEngineRoadTest::TearDown();
    }

    // A file of the provider's answers.
    std::string ReadData(const std::string& name) const {
        return ReadTextFile(std::filesystem::path(JOV_TEST_DATA_DIR) / provider_ / name);
    }
    std::string Diagnosis(ConformanceWatch& watch) const {
        std::string targets;
        for (const auto& request : server_.Requests()) targets += request.target + "\n";
        return "cells:\n" + watch.Mismatches() + "\njovsheet:\n" + watch.Sheet().OutputSoFar() + "\n[stderr]\n" +
               watch.Sheet().ErrorSoFar() + "\nengine:\n" + EngineLog() + "\nrequests:\n" + targets;
    }

    std::string provider_;
    FakeHttpServer server_;
};

}  // namespace jov::test
