/*
 * Every test runs with the web library's global setup held for the whole run.
 */
#include "web/WebGlobal.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const WebGlobalInit web;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
