/*
 * Runs a service simulator for UI tests from a fresh temporary folder. The constructor makes the
 * folder, generates certificates, writes the fixture's account and event list, and starts the
 * simulator. Suspend destroys the simulator. Resume builds a new one on the port saved from the
 * first start, so endpoints taken earlier stay valid. The destructor stops the simulator before
 * deleting the folder.
 */
#include "TestService.h"

#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TestService::TestService()
{
    std::string pattern = (fs::temp_directory_path() / "dadudez-ui-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the folder's path. Without the
    // folder nothing else can run, hence the abort.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder";
        std::abort();
    }
    m_root = pattern;
    const auto certificates = MakeTestCertificates(m_root + "/certs");
    if (!certificates) {
        ADD_FAILURE() << "cannot make test certificates";
        std::abort();
    }
    m_caFile = certificates->caCert;
    m_certFile = certificates->leafCert;
    m_keyFile = certificates->leafKey;
    WriteData("accounts.txt", Login + ";" + Password + "\r\n");
    WriteData("events.txt", "Zoo;1\nOp\xE9ra;2\nAbba;3\n");
    Resume();
}

TestService::~TestService()
{
    // The simulator is stopped first, so it no longer uses the files that remove_all deletes.
    m_sim.reset();
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

Endpoints TestService::GetEndpoints() const
{
    // The probe keeps the program's own time-out: a shorter one makes a loaded machine's slow
    // handshake read as "Non connecté". A stopped service refuses at once anyway.
    return SimEndpoints(m_port, m_caFile);
}

void TestService::Suspend()
{
    m_sim.reset();
}

void TestService::Resume()
{
    // On the first start m_port is still 0. Later starts pass the port read back below.
    m_sim = std::make_unique<ServiceSim>(ServiceSim::Options{
        .dataDir = m_root + "/data", .certFile = m_certFile, .keyFile = m_keyFile, .port = m_port});
    if (!m_sim->Start()) {
        ADD_FAILURE() << "service-sim does not start: " << m_sim->Error();
        return;
    }
    // Not reached when Start fails, so m_port keeps its previous value.
    m_port = m_sim->Port();
}

void TestService::WriteData(const std::string& relativePath, const std::string& bytes)
{
    const fs::path path = fs::path(m_root) / "data" / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string TestService::NewFolder()
{
    // Names run folder1, folder2 and so on; the counter is never reset, so no name repeats within
    // one service.
    const fs::path folder = fs::path(m_root) / ("folder" + std::to_string(++m_folders));
    fs::create_directories(folder);
    // The trailing "/" lets callers append a file name directly, as JournalLines does with folder
    // + name.
    return folder.string() + "/";
}
