#include "web/WebGlobal.h"

#include <gtest/gtest.h>

#include <openssl/conf.h>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    // A test server writing to a client that has gone must see an error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // The tests run under a system configuration that allows everything, so that only the
    // program's own TLS rules stand between them and an old protocol. OpenSSL was set up
    // before main (by the test server's library), so the file is loaded here, not named in
    // OPENSSL_CONF.
    if (CONF_modules_load_file(PERMISSIVE_OPENSSL_CONF, nullptr, 0) != 1) {
        std::fprintf(stderr, "cannot load %s\n", PERMISSIVE_OPENSSL_CONF);
        return 1;
    }
    const WebGlobalInit web;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
