// Runs a Windows web test program under Wine against simulators in this (Linux) process:
// one per test certificate, with their control routes open, and the test CA added to the
// prefix's Root store first by add_root_certificate.exe.
// Usage: wine_web_driver WINE_RUN STATE WINE ADD_ROOT_CERTIFICATE_EXE TEST_EXE [ARGS...]
#include "WebTestSupport.h"

#include "../windows/ShellQuote.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

int Run(const std::vector<std::string>& words)
{
    std::string command;
    for (const std::string& word : words) {
        command += ShellQuoted(word) + " ";
    }
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fputs("usage: wine_web_driver WINE_RUN STATE WINE ADD_ROOT_CERTIFICATE_EXE TEST_EXE [ARGS...]\n",
                   stderr);
        return 2;
    }
    const std::vector<std::string> wine = {argv[1], argv[2], argv[3]};
    const TestCertificates& certs = Certificates();
    const std::pair<const char*, std::pair<std::string, std::string>> named[] = {
        {"trusted", {certs.leafCert, certs.leafKey}},
        {"expired", {certs.expiredCert, certs.expiredKey}},
        {"notyet", {certs.notYetValidCert, certs.notYetValidKey}},
        {"wrongname", {certs.wrongNameCert, certs.wrongNameKey}},
        {"untrusted", {certs.untrustedCert, certs.untrustedKey}},
        {"forged", {certs.forgedCert, certs.forgedKey}},
    };
    std::vector<std::unique_ptr<ServiceSim>> sims;
    std::string ports;
    for (const auto& [name, files] : named) {
        auto& sim = sims.emplace_back(std::make_unique<ServiceSim>(ServiceSim::Options{
            .dataDir = FixtureFolder(), .certFile = files.first, .keyFile = files.second, .control = true}));
        if (!sim->Start()) {
            std::fprintf(stderr, "wine_web_driver: %s\n", sim->Error().c_str());
            return 1;
        }
        ports += std::string(name) + "=" + std::to_string(sim->Port()) + " ";
    }
    setenv("DADUDEZ_SIM_PORTS", ports.c_str(), 1);
    // Long fault bodies come through files here (see RemoteSim::AddFault).
    const std::string share = FixtureFolder() + "/../share";
    std::filesystem::create_directories(share);
    setenv("DADUDEZ_SIM_SHARE", share.c_str(), 1);

    std::vector<std::string> addCa = wine;
    addCa.insert(addCa.end(), {argv[4], "Z:" + certs.caCert});
    if (Run(addCa) != 0) {
        std::fputs("wine_web_driver: the test CA could not be added to the Root store\n", stderr);
        return 1;
    }
    std::vector<std::string> test = wine;
    test.insert(test.end(), argv + 5, argv + argc);
    return Run(test);
}
