#include "platform/win/library.h"

#include <gtest/gtest.h>

#include "platform/win/cstring.h"
#include "platform/win/folders.h"

namespace {

using AddFunction = int (*)(int, int);

TEST(LibraryTest, WindowsNamesMapToSharedLibraryNames) {
    struct Case {
        const wchar_t* name;
        const char* file;
    } cases[] = {
        {L"jovXtras.dll", "libjovXtras.so"},       {L"jovpdu.DLL", "libjovpdu.so"},
        {L"libjovXtras.so", "libjovXtras.so"},     {L"jovXtras", "libjovXtras.so"},
        {L"c:\\jov\\bin\\jov2.dll", "libjov2.so"}, {L"libfoo.so.1", "libfoo.so.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(jov::SharedLibraryFileName(c.name).string(), c.file);
}

TEST(LibraryTest, LoadsByAnyFormOfTheNameFromTheProgramFolder) {
    for (const wchar_t* name : {L"jovWinTestLib.dll", L"libjovWinTestLib.so", L"jovWinTestLib"}) {
        HMODULE module = LoadLibrary(name);
        ASSERT_NE(module, nullptr) << jov::SharedLibraryFileName(name);
        auto add = reinterpret_cast<AddFunction>(GetProcAddress(module, "jov_test_add"));
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add(2, 3), 5);
        EXPECT_TRUE(FreeLibrary(module));
    }
    // A Windows-style path to the library.
    std::wstring folder = CString(jov::ProgramFolder().string()).str();
    HMODULE module = LoadLibraryW((folder + L"\\jovWinTestLib.dll").c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(LibraryTest, FailuresSetTheirErrors) {
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(L"jovNoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    HMODULE module = LoadLibrary(L"jovWinTestLib.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, "jov_no_such_function"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_NE(GetProcAddress(module, "jov_test_count_calls"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace

namespace {

TEST(LibraryTest, ModuleHandlesNameLoadedLibrariesOnly) {
    EXPECT_EQ(GetModuleHandle(L"jovWinTestLib.dll"), nullptr);
    HMODULE loaded = LoadLibrary(L"jovWinTestLib.dll");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(GetModuleHandle(L"jovWinTestLib.dll"), loaded);
    auto add = reinterpret_cast<AddFunction>(GetProcAddress(loaded, "jov_test_add"));
    EXPECT_EQ(jov::ModuleFileOf(reinterpret_cast<const void*>(add)).filename(), "libjovWinTestLib.so");
    EXPECT_TRUE(FreeLibrary(loaded));
    EXPECT_EQ(GetModuleHandle(L"jovWinTestLib.dll"), nullptr);
}

}  // namespace
