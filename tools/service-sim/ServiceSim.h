#pragma once

#include "RecordedRequest.h"
#include "SimFault.h"
#include "web/Endpoints.h"

#include <memory>
#include <string>
#include <vector>

// An HTTPS stand-in for the ticketing web service, serving one organiser's data from a
// fixture folder (see README.md). It answers on a background thread pool; every accessor
// is safe to call from any thread while it runs.
class ServiceSim
{
public:
    struct Options
    {
        std::string dataDir{};
        std::string certFile{};  // PEM chain of the server
        std::string keyFile{};
        std::string host = "127.0.0.1";
        int port = 0;           // 0: any free port, see Port()
        std::string logFile{};  // one line a request; empty: none, "-": standard output
        bool control = false;   // answer the control routes of SimControl.h (tests only)
    };

    explicit ServiceSim(Options options);
    ~ServiceSim();
    ServiceSim(const ServiceSim&) = delete;
    ServiceSim& operator=(const ServiceSim&) = delete;

    // Binds and starts answering. False, with Error() telling why, when the certificate
    // cannot be loaded or the port cannot be bound.
    bool Start();
    // Ends every pending delay at once and waits for the answering threads.
    void Stop();
    int Port() const;
    const std::string& Error() const;

    // Faults are tried in the order added; the first that matches a request applies.
    void AddFault(const SimFault& fault);
    void ClearFaults();

    std::vector<RecordedRequest> Requests() const;
    // Identifiers received with operation 61 in answers that were "text/ok", in order.
    std::vector<std::string> UploadedIds() const;
    // Forgets the requests, the identifiers and the per-operation request counts.
    void ClearRecords();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Endpoints whose three hosts are this simulator ("https://localhost:<port>"), trusting
// caFile. The probe's pw and lg are the fixed test values "0123456789ABCDEF0123456789ABCDEF"
// and "sonde".
Endpoints SimEndpoints(int port, const std::string& caFile);
