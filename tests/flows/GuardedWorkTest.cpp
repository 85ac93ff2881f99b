// Work run off the window's thread: its answer passes as it stands, and whatever it throws
// is the unexpected-error token, in both editions.
#include "flows/GuardedWork.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace {

TEST(GuardedWork, answerPassesAndAnyThrowIsTheUnexpectedErrorToken)
{
    const struct
    {
        const char* name;
        std::function<std::string()> work;
        std::string result;
    } cases[] = {
        {"answer", [] { return std::string("Zoo;1\nAbba;3\n"); }, "Zoo;1\nAbba;3\n"},
        {"emptyAnswer", [] { return std::string(); }, ""},
        {"runtimeError", []() -> std::string { throw std::runtime_error("cut"); }, "<ERROR WEB>"},
        {"outOfMemory", []() -> std::string { throw std::bad_alloc(); }, "<ERROR WEB>"},
        {"notAnException", []() -> std::string { throw 42; }, "<ERROR WEB>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GuardedWork(c.work), c.result) << c.name;
    }
}

}  // namespace
