#pragma once

#include "ServiceSim.h"
#include "web/Endpoints.h"

#include <memory>
#include <string>

// A service-sim over a temporary fixture folder, with certificates made for this run, plus
// fresh temporary folders for settings files. Everything is removed when it ends.
class TestService
{
public:
    // The fixture's account.
    static inline const std::string Login = "guichet";
    static inline const std::string Password = "s3cret";

    TestService();
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    ServiceSim& Sim() { return *m_sim; }
    // The simulator's endpoints; a probe gives up after one second.
    Endpoints GetEndpoints() const;

    // Stops answering: connections to the port are refused. Resume answers again on the
    // same port.
    void Suspend();
    void Resume();

    // Writes bytes to a file of the fixture folder (path relative to it).
    void WriteData(const std::string& relativePath, const std::string& bytes);
    // A new empty folder, ending with "/".
    std::string NewFolder();

private:
    std::string m_root;
    std::string m_caFile;
    std::string m_certFile;
    std::string m_keyFile;
    int m_port = 0;
    int m_folders = 0;
    std::unique_ptr<ServiceSim> m_sim;
};
