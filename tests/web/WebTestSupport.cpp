/*
 * Builds, once per process, a temporary folder holding generated test certificates and a data
 * fixture (accounts, events, performances, one ticket base), and hands out paths into it. Folder()
 * holds it as a function-local static, so whichever of Certificates, FixtureFolder,
 * CertificateFiles or StartSim runs first creates it, and its destructor removes it at program
 * exit. CertificateFiles maps the short names tests use to a (chain, key) pair of paths. StartSim
 * starts a ServiceSim over the data folder, reports a failed start as a test failure and still
 * returns the simulator.
 */
#include "WebTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // Parents are made first, so nested paths such as performances/42.txt need no folder made by
    // hand.
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps "\r\n" as written; a failed write is not reported.
    std::ofstream(path, std::ios::binary) << bytes;
}

struct TestFolder
{
    std::filesystem::path root;
    TestCertificates certificates;

    TestFolder()
    {
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "dadudez-web-XXXXXX").string();
        root = mkdtemp(pattern.data());
        const auto made = MakeTestCertificates((root / "certs").string());
        // Every test needs these files, so the whole program stops here rather than each test
        // failing.
        if (!made) {
            std::abort();
        }
        certificates = *made;
        const std::filesystem::path data = root / "data";
        // The two account lines end differently, CRLF then LF, so the fixture holds both line
        // endings.
        WriteFile(data / "accounts.txt",
                  kLogin + ";" + kPassword + "\r\n" + kOddLogin + ";" + kOddPassword + "\n");
        WriteFile(data / "events.txt", "Gala;Salle B;42\nF\xEAte;7\n");
        // The 42 matches the event in events.txt, and 981 matches the base file written next.
        WriteFile(data / "performances" / "42.txt", "251220062030;981\n241220062030;982\n");
        WriteFile(data / "bases" / "981.txt", "2\nT1;Dupont\nT2;L\xE9on\n");
    }

    ~TestFolder()
    {
        // The error_code overload keeps a failed removal at exit from throwing.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

TestFolder& Folder()
{
    static TestFolder folder;
    return folder;
}

}  // namespace

const TestCertificates& Certificates()
{
    return Folder().certificates;
}

const std::string& FixtureFolder()
{
    static const std::string data = (Folder().root / "data").string();
    return data;
}

namespace {

std::vector<std::pair<std::string, std::pair<std::string, std::string>>> NamedCertificates()
{
    const TestCertificates& c = Certificates();
    return {
        {"trusted", {c.leafCert, c.leafKey}},
        {"expired", {c.expiredCert, c.expiredKey}},
        {"notyet", {c.notYetValidCert, c.notYetValidKey}},
        {"wrongname", {c.wrongNameCert, c.wrongNameKey}},
        {"untrusted", {c.untrustedCert, c.untrustedKey}},
        {"forged", {c.forgedCert, c.forgedKey}},
        {"expiredintermediate", {c.expiredIntermediateCert, c.expiredIntermediateKey}},
        {"nonca", {c.nonCaIssuerCert, c.nonCaIssuerKey}},
        {"clientonly", {c.clientOnlyCert, c.clientOnlyKey}},
    };
}

}  // namespace

std::pair<std::string, std::string> CertificateFiles(const std::string& name)
{
    for (const auto& [known, files] : NamedCertificates()) {
        if (known == name) {
            return files;
        }
    }
    // ADD_FAILURE fails the current test without stopping it; the empty pair is returned to the
    // caller.
    ADD_FAILURE() << "no test certificate named " << name;
    return {};
}

std::vector<std::string> CertificateNames()
{
    std::vector<std::string> names;
    for (const auto& named : NamedCertificates()) {
        names.push_back(named.first);
    }
    return names;
}

std::unique_ptr<ServiceSim> StartSim(const std::string& certFile, const std::string& keyFile)
{
    auto sim = std::make_unique<ServiceSim>(
        ServiceSim::Options{.dataDir = FixtureFolder(), .certFile = certFile, .keyFile = keyFile});
    EXPECT_TRUE(sim->Start()) << sim->Error();
    return sim;
}
