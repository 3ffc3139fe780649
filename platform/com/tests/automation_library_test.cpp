// libjov_automation, the C interface scripts call automation objects through, against the test
// server in a process of its own; and how jovcall reads its arguments and prints answers.

#include <signal.h>

#include <gtest/gtest.h>

#include "platform/com/automation/jov_automation.h"
#include "platform/com/automation/value_text.h"
#include "platform/com/com_runtime.h"
#include "platform/com/tests/fixtures/child_process.h"
#include "platform/com/tests/fixtures/home_files.h"
#include "tests/support/test_home.h"

namespace {

using namespace jov::com::test;

class AutomationLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ChildProcess reg(COM_TEST_SERVER, {"/RegServer"});
        ASSERT_EQ(reg.Wait(), 0);
        object_ = jov_create("JovTest.ComServer");
        ASSERT_NE(object_, nullptr) << jov_last_error();
    }
    void TearDown() override {
        jov_release(object_);
        for (pid_t pid : ServerPids()) ::kill(pid, SIGKILL);
    }
    // Calls with the arguments (taken over, and given back as the method left them).
    int Call(const char* method, std::vector<jov_value*>& arguments, jov_value** result = nullptr) {
        return jov_call(object_, method, static_cast<int>(arguments.size()), arguments.data(), result);
    }
    static void FreeAll(std::vector<jov_value*>& values) {
        for (jov_value* v : values) jov_value_free(v);
        values.clear();
    }

    jov_object* object_ = nullptr;
};

TEST_F(AutomationLibraryTest, MethodsAreCalledByNameAndByReferenceAnswersComeBack) {
    std::vector<jov_value*> arguments = {jov_value_text("handle"), jov_value_empty(), jov_value_empty()};
    jov_value* result = nullptr;
    ASSERT_EQ(Call("getmiscinfo", arguments, &result), 0) << jov_last_error();  // names compare without case
    EXPECT_EQ(jov_value_kind(result), JOV_INTEGER);
    EXPECT_EQ(jov_value_number_of(result), 0);
    EXPECT_EQ(jov_value_kind(arguments[1]), JOV_TEXT);
    EXPECT_STREQ(jov_value_text_of(arguments[1]), "OK handle");
    EXPECT_EQ(jov_value_number_of(arguments[2]), 42.5);
    jov_value_free(result);
    FreeAll(arguments);
}

TEST_F(AutomationLibraryTest, ATwoDimensionalArrayIsAnsweredInPlace) {
    // A request array as the engine's clients lay it out: 15 cells (the first index) by rows.
    jov_value* request = jov_value_array(15, 3);
    ASSERT_NE(request, nullptr);
    jov_array_put(request, 1, 0, jov_value_text("IBM"));
    std::vector<jov_value*> arguments = {request};
    ASSERT_EQ(Call("GetGroupInfo", arguments), 0) << jov_last_error();
    const jov_value* answered = arguments[0];
    ASSERT_EQ(jov_value_kind(answered), JOV_ARRAY);
    EXPECT_EQ(jov_array_rows(answered), 15);
    EXPECT_EQ(jov_array_columns(answered), 3);
    EXPECT_STREQ(jov_value_text_of(jov_array_get(answered, 1, 0)), "IBM") << "cells not answered stay";
    EXPECT_EQ(jov_value_kind(jov_array_get(answered, 1, 1)), JOV_NUMBER);
    EXPECT_STREQ(jov_value_text_of(jov_array_get(answered, 1, 2)), "IBM:2");
    EXPECT_EQ(jov_value_number_of(jov_array_get(answered, 4, 0)), 0) << "the status the server reset";
    FreeAll(arguments);
}

TEST_F(AutomationLibraryTest, FailuresSayWhatWentWrong) {
    const struct {
        const char* method;
        std::vector<jov_value*> arguments;
        const char* reason;
    } cases[] = {
        {"NoSuchMethod", {}, "JovTest.ComServer has no method NoSuchMethod"},
        {"GetMiscInfo",
         {jov_value_text("handle")},
         "GetMiscInfo of JovTest.ComServer does not take 1 argument"},
        {"GetMiscInfo",
         {jov_value_array(2, 2), jov_value_empty(), jov_value_empty()},
         "argument 1 of GetMiscInfo is not of the kind the method takes"},
        {"Fail", {}, "raised an error: no such symbol"},
    };
    for (auto c : cases) {
        EXPECT_EQ(Call(c.method, c.arguments), -1) << c.method;
        EXPECT_NE(std::string(jov_last_error()).find(c.reason), std::string::npos) << jov_last_error();
        FreeAll(c.arguments);
    }
    EXPECT_EQ(jov_create("Nobody.Here"), nullptr);
    EXPECT_STREQ(jov_last_error(), "no class is registered as Nobody.Here");
    EXPECT_EQ(jov_create(""), nullptr);
}

TEST_F(AutomationLibraryTest, AServerThatWentAwaySaysSo) {
    for (pid_t pid : ServerPids()) ::kill(pid, SIGKILL);
    std::vector<jov_value*> arguments;
    // A call may be on its way when the server dies; later ones find it gone.
    Call("Calls", arguments);
    EXPECT_EQ(Call("Calls", arguments), -1);
    EXPECT_NE(std::string(jov_last_error()).find("went away"), std::string::npos) << jov_last_error();
}

TEST(AutomationValueText, ArgumentsAreReadAsTypedAndAnswersPrintedAsLines) {
    const struct {
        const char* typed;
        int kind;
        const char* printed;
    } cases[] = {
        {"45352", JOV_NUMBER, "45352\n"},
        {"-2.5", JOV_NUMBER, "-2.5\n"},
        {"AAPL", JOV_TEXT, "AAPL\n"},
        {"text:45352", JOV_TEXT, "45352\n"},
        {"date:2024-03-01", JOV_DATE, "2024-03-01\n"},
        {"date:2024-03-01T10:30:00", JOV_DATE, "2024-03-01T10:30:00\n"},
        {"true", JOV_BOOL, "TRUE\n"},
        {"?", JOV_EMPTY, "\n"},
        {"[1,a;2,b]", JOV_ARRAY, "1\ta\n2\tb\n"},
    };
    for (const auto& c : cases) {
        std::string why;
        jov_value* value = jov::automation::ParseArgument(c.typed, why);
        ASSERT_NE(value, nullptr) << c.typed << ": " << why;
        EXPECT_EQ(jov_value_kind(value), c.kind) << c.typed;
        EXPECT_EQ(jov::automation::ValueText(value), c.printed) << c.typed;
        jov_value_free(value);
    }
    for (const char* bad : {"date:2024-13-01", "date:yesterday", "[1,2;3]"}) {
        std::string why;
        EXPECT_EQ(jov::automation::ParseArgument(bad, why), nullptr) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

}  // namespace
