#pragma once

#include "RecordedRequest.h"
#include "SimFault.h"

#include <winsock2.h>

#include <cstddef>
#include <string>
#include <vector>

// On Windows the tests run under Wine and the simulators and raw servers run on Linux beside
// them, in wine_web_driver, which names the simulators' ports in DADUDEZ_SIM_PORTS
// ("trusted=N expired=N ..."), its control port in DADUDEZ_TEST_CONTROL and the test CA's
// file in DADUDEZ_SIM_CA.

// One of the driver's simulators, driven through the driver, with the accessors of
// ServiceSim.
class RemoteSim
{
public:
    // The simulator started with the named certificate; the test fails when there is none.
    explicit RemoteSim(const std::string& name);

    int Port() const { return m_port; }
    void AddFault(const SimFault& fault);
    void ClearFaults();
    void ClearRecords();
    std::vector<RecordedRequest> Requests() const;
    std::vector<std::string> UploadedIds() const;

private:
    std::string Control(const std::string& pathAndQuery) const;

    std::string m_name;
    int m_port = 0;
};

// A raw server of the driver's, alive as long as its control connection.
class RemoteRaw
{
public:
    explicit RemoteRaw(const std::string& scriptLine);
    ~RemoteRaw();
    RemoteRaw(const RemoteRaw&) = delete;
    RemoteRaw& operator=(const RemoteRaw&) = delete;

    int Port() const { return m_port; }
    std::size_t Sent() const;

private:
    std::string Ask(const std::string& line) const;

    SOCKET m_control = INVALID_SOCKET;
    int m_port = 0;
};

using TestSim = RemoteSim;
using RawService = RemoteRaw;
