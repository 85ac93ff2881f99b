#pragma once

#include "RecordedRequest.h"
#include "SimFault.h"
#include "web/Endpoints.h"

#include <memory>
#include <string>
#include <vector>

// On Windows the tests run under Wine and the simulators run on Linux beside them, started
// by wine_web_driver, which names their ports in DADUDEZ_SIM_PORTS ("trusted=N expired=N
// ...") and has put their CA in the prefix's Root store. RemoteSim drives one of them
// through its control routes (SimControl.h), with the accessors of ServiceSim.
class RemoteSim {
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

    int m_port = 0;
};

using TestSim = RemoteSim;

std::unique_ptr<TestSim> StartTrustedSim();
// The simulator's origin for all three hosts; trust is the prefix's Root store.
Endpoints TrustedEndpoints(const TestSim& sim);

// A loopback port that nothing listens on: bound, then released.
int ClosedLoopbackPort();
