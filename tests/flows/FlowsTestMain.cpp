#include "web/WebGlobal.h"

#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv)
{
    // A simulator writing to a client that has gone must see an error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const WebGlobalInit web;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
