/*
 * Runs an HTTPS server on its own thread that answers the client's routes from a SimFixture,
 * records every request, and can bend chosen answers with injected faults. Each request passes
 * through Record, then fault matching under m_mutex, then an optional delay, the fixture's normal
 * answer, the fault's overrides, and finally sending, either whole or cut off partway. m_mutex
 * guards the faults, records, counters, uploaded ids and log, which the server's handler threads
 * share with the public methods; when control is enabled, routes under /sim/ give the same access
 * over HTTP. Start must succeed before Port means anything, and Stop wakes delayed handlers, stops
 * and joins the server, then closes the log.
 */
#include "ServiceSim.h"

#include "QueryParser.h"
#include "SimControl.h"
#include "SimFixture.h"

#include <httplib.h>

#include <sys/socket.h>

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Which registered pattern matched a request; Unknown is the catch-all answered with 404.
enum class Route
{
    Exchange,
    Probe,
    TicketList,
    Moved,
    Unknown,
};

// Probe requests are counted under this fixed operation number when faults are matched.
constexpr int kProbeOperation = 11;
constexpr int kListenBacklog = 128;
// Requests with no usable operation are counted under -1, so a fault aimed at a real operation
// never matches them.
constexpr int kNoOperation = -1;

// With no "?" in the target, substr(0, npos) keeps the whole target as the path and rawQuery stays
// empty.
RecordedRequest Record(const httplib::Request& request)
{
    RecordedRequest record;
    const size_t question = request.target.find('?');
    record.path = request.target.substr(0, question);
    if (question != std::string::npos) {
        record.rawQuery = request.target.substr(question + 1);
    }
    record.params = ParseQuery(record.rawQuery);
    record.version = request.version;
    // The library files the connection's addresses among the headers; they were not sent.
    for (const auto& [name, value] : request.headers) {
        if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT") {
            record.headers.emplace_back(name, value);
        }
    }
    return record;
}

// Only an Exchange whose p holds 1 to 9 digits yields a number; the 9-digit limit keeps std::stoi
// inside int, since 999999999 is below 2^31.
int OperationOf(Route route, const RecordedRequest& record)
{
    if (route == Route::Probe) {
        return kProbeOperation;
    }
    const std::string* p = record.Param("p");
    if (route != Route::Exchange || p == nullptr || p->empty() || p->size() > 9
        || p->find_first_not_of("0123456789") != std::string::npos) {
        return kNoOperation;
    }
    return std::stoi(*p);
}

// The HTTP library listens with a backlog of 5: a sixth client connecting at once loses its
// SYN and waits a second for the retry. This opens the listening socket to a longer queue.
class SimServer : public httplib::SSLServer
{
public:
    using SSLServer::SSLServer;

    // Calls listen again on the socket that is already bound, with a queue of kListenBacklog; it
    // must run after binding and before listen_after_bind.
    void WidenBacklog() { ::listen(svr_sock_, kListenBacklog); }
};

}  // namespace

class ServiceSim::Impl
{
public:
    // m_fixture is built from m_options after the move; this works because m_options is declared
    // before m_fixture.
    explicit Impl(Options options)
        : m_options(std::move(options))
        , m_fixture(m_options.dataDir)
    { }

    // Stopping here joins the server thread; a std::thread still joinable when it is destroyed
    // would terminate the program.
    ~Impl() { Stop(); }

    bool Start();
    void Stop();

    Options m_options;
    SimFixture m_fixture;
    std::unique_ptr<SimServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::string m_error;
    std::FILE* m_log = nullptr;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopSignal;
    // Set by Stop under m_mutex; delayed handlers wait on m_stopSignal for it.
    bool m_stopping = false;
    std::vector<SimFault> m_faults;
    std::vector<RecordedRequest> m_requests;
    std::vector<std::string> m_uploadedIds;
    // Request counts per operation, with m_count as the count over all requests;
    // ClearRecordsLocked resets both.
    std::map<int, int> m_countByOperation;
    int m_count = 0;

    void ClearRecordsLocked();
    void AddControlRoutes();

private:
    void Handle(Route route, const httplib::Request& request, httplib::Response& response);
    std::optional<SimFault> MatchFault(int operation);
    SimAnswer NormalAnswer(Route route, const RecordedRequest& record) const;
    void Log(const std::string& target, int status, const std::string& contentType, size_t bodySize,
             bool cut);
};

// The caller holds m_mutex. The request is counted overall and for its operation, then the first
// fault in insertion order matches if its operation is 0 (any) or equal, and its nth is 0 (every
// time) or equal to the count. Faults for operation 0 use the overall count, the others that
// operation's count: a fault for operation 5 with nth 2 fires on the second request with p=5,
// however many other requests came between.
std::optional<SimFault> ServiceSim::Impl::MatchFault(int operation)
{
    ++m_count;
    const int countOfOperation = ++m_countByOperation[operation];
    for (const SimFault& fault : m_faults) {
        const bool operationMatches = fault.operation == 0 || fault.operation == operation;
        const int count = fault.operation == 0 ? m_count : countOfOperation;
        if (operationMatches && (fault.nth == 0 || fault.nth == count)) {
            return fault;
        }
    }
    return std::nullopt;
}

SimAnswer ServiceSim::Impl::NormalAnswer(Route route, const RecordedRequest& record) const
{
    switch (route) {
    case Route::Exchange:
        return m_fixture.Exchange(record);
    case Route::Probe:
        return m_fixture.Probe(record);
    case Route::TicketList:
        return m_fixture.TicketList(record);
    // A plain 302 with a small body; Handle adds the Location header.
    case Route::Moved: {
        SimAnswer answer;
        answer.status = 302;
        answer.contentType = "text/html";
        answer.body = "<html><body>Moved</body></html>\n";
        return answer;
    }
    case Route::Unknown:
        break;
    }
    SimAnswer answer;
    answer.status = 404;
    answer.contentType = "text/html";
    answer.body = "<html><body>Not Found</body></html>\n";
    return answer;
}

void ServiceSim::Impl::Handle(Route route, const httplib::Request& request, httplib::Response& response)
{
    const RecordedRequest record = Record(request);
    std::optional<SimFault> fault;
    {
        std::lock_guard lock(m_mutex);
        // The request is recorded before faults are matched, so delayed or cut requests still
        // appear among the records.
        m_requests.push_back(record);
        fault = MatchFault(OperationOf(route, record));
    }
    if (fault && fault->delay.count() > 0) {
        std::unique_lock lock(m_mutex);
        // The lock is released while waiting, and the wait ends early once Stop sets m_stopping,
        // so Stop never waits out a long delay.
        m_stopSignal.wait_for(lock, fault->delay, [this] { return m_stopping; });
    }

    // The fixture is asked even when a fault replaces parts of its answer, so fields the fault
    // leaves alone, such as uploadedIds, still come from it.
    SimAnswer answer = NormalAnswer(route, record);
    if (route == Route::Moved) {
        // "/moved/rest?query" sends the client on to "/rest?query".
        response.set_header("Location", request.target.substr(std::string("/moved").size()));
    }
    bool sendContentType = true;
    SimCut cut = SimCut::None;
    if (fault) {
        // A fault's location forces a 302, but a nonzero fault status, applied next, replaces that
        // 302.
        if (!fault->location.empty()) {
            answer.status = 302;
            response.set_header("Location", fault->location);
        }
        if (fault->status != 0) {
            answer.status = fault->status;
        }
        if (fault->contentType) {
            answer.contentType = *fault->contentType;
        }
        sendContentType = !fault->noContentType;
        if (fault->body) {
            answer.body = *fault->body;
        }
        // With the Content-Type suppressed, no content is set at all and any cut is dropped.
        cut = sendContentType ? fault->cut : SimCut::None;
    }
    response.status = answer.status;

    if (cut == SimCut::None) {
        if (sendContentType) {
            response.set_content(answer.body, answer.contentType);
        } else {
            // Cleared so that the log reports 0 bytes for an answer sent without content.
            answer.body.clear();
        }
        // The fixture's uploaded ids are kept only when the answer goes out whole with the content
        // type text/ok.
        if (answer.contentType == "text/ok" && sendContentType) {
            std::lock_guard lock(m_mutex);
            m_uploadedIds.insert(m_uploadedIds.end(), answer.uploadedIds.begin(), answer.uploadedIds.end());
        }
    } else {
        // An empty body becomes 64 'x' characters so there is something to cut, and half is at
        // least one byte.
        auto body = std::make_shared<std::string>(answer.body.empty() ? std::string(64, 'x') : answer.body);
        const size_t half = std::max<size_t>(1, body->size() / 2);
        if (cut == SimCut::ContentLength) {
            // The header declares one byte more than the body, the provider writes only half, and
            // returning false ends the response: a 64-byte body is announced as 65 and sends 32.
            response.set_content_provider(body->size() + 1, answer.contentType,
                                          [body, half](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset == 0) {
                                                  sink.write(body->data(), half);
                                              }
                                              return false;
                                          });
        } else {
            // Half the body, then a failure: the chunked body misses its last chunk, the
            // unframed one its close_notify.
            const auto halfThenFail = [body, half](size_t offset, httplib::DataSink& sink) {
                if (offset == 0) {
                    sink.write(body->data(), half);
                    return true;
                }
                return false;
            };
            if (cut == SimCut::Close) {
                response.set_content_provider(answer.contentType, halfThenFail);
            } else {
                response.set_chunked_content_provider(answer.contentType, halfThenFail);
            }
        }
    }
    // The log reports the full size of the body, not the part that a cut actually sent.
    Log(request.target, answer.status, sendContentType ? answer.contentType : "-", answer.body.size(),
        cut != SimCut::None);
}

void ServiceSim::Impl::Log(const std::string& target, int status, const std::string& contentType,
                           size_t bodySize, bool cut)
{
    // Handler threads log at the same time, and Stop closes the file under this same lock.
    std::lock_guard lock(m_mutex);
    if (m_log == nullptr) {
        return;
    }
    // An empty content type is printed as "" so the field stays visible in the log line.
    std::fprintf(m_log, "GET %s -> %d %s %zu bytes%s\n", target.c_str(), status,
                 contentType.empty() ? "\"\"" : contentType.c_str(), bodySize, cut ? " (cut)" : "");
    std::fflush(m_log);
}

// The caller must hold m_mutex; faults are left as they are.
void ServiceSim::Impl::ClearRecordsLocked()
{
    m_requests.clear();
    m_uploadedIds.clear();
    m_countByOperation.clear();
    m_count = 0;
}

void ServiceSim::Impl::AddControlRoutes()
{
    // Wraps an action so that it runs under m_mutex and its returned string becomes a text/plain
    // body.
    const auto answer = [this](std::function<std::string()> act) {
        return [this, act](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            response.set_content(act(), "text/plain");
        };
    };
    m_server->Get("/sim/fault", [this](const httplib::Request& request, httplib::Response& response) {
        // A query that FaultFromQuery rejects gets a 400, and no fault is added.
        const std::optional<SimFault> fault = FaultFromQuery(Record(request).params);
        if (!fault) {
            response.status = 400;
            return;
        }
        std::lock_guard lock(m_mutex);
        m_faults.push_back(*fault);
        response.set_content("added", "text/plain");
    });
    m_server->Get("/sim/clear-faults", answer([this] {
                      m_faults.clear();
                      return std::string("cleared");
                  }));
    m_server->Get("/sim/clear-records", answer([this] {
                      ClearRecordsLocked();
                      return std::string("cleared");
                  }));
    m_server->Get("/sim/requests", answer([this] { return RequestsText(m_requests); }));
    m_server->Get("/sim/uploaded", answer([this] { return IdsText(m_uploadedIds); }));
}

bool ServiceSim::Impl::Start()
{
    // A log file of "-" means standard output; an empty one means no log.
    if (m_options.logFile == "-") {
        m_log = stdout;
    } else if (!m_options.logFile.empty()) {
        m_log = std::fopen(m_options.logFile.c_str(), "a");
        if (m_log == nullptr) {
            m_error = "cannot open the log file " + m_options.logFile;
            return false;
        }
    }
    m_server = std::make_unique<SimServer>(m_options.certFile.c_str(), m_options.keyFile.c_str());
    if (!m_server->is_valid()) {
        m_error = "cannot load the certificate " + m_options.certFile + " or the key " + m_options.keyFile;
        return false;
    }
    // The first request may come seconds after the handshake: a client that checks the
    // certificate chain for the first time in its process (Windows, and Wine's first look at
    // the system's roots) takes that long on a busy machine, and a service gives it more. The
    // limits stay short enough for Stop() to return soon.
    m_server->set_keep_alive_timeout(5);
    // Both limits are in seconds.
    m_server->set_read_timeout(5);
    const auto route = [this](Route which) {
        return [this, which](const httplib::Request& request, httplib::Response& response) {
            Handle(which, request, response);
        };
    };
    // httplib tries handlers in the order they were registered, so the control routes and the
    // known paths go before the ".*" catch-all.
    if (m_options.control) {
        AddControlRoutes();
    }
    // Each pattern is a regular expression matched against the path, so literal dots are escaped.
    m_server->Get("/apps2/index\\.php4", route(Route::Exchange));
    m_server->Get("/apps3/", route(Route::Probe));
    m_server->Get("/web/getListeBilletsPdf\\.php4", route(Route::TicketList));
    m_server->Get("/moved/.*", route(Route::Moved));
    m_server->Get(".*", route(Route::Unknown));

    if (m_options.port == 0) {
        // Port 0 asks for any free port; the call returns the port it bound, or a value the next
        // check rejects.
        m_port = m_server->bind_to_any_port(m_options.host);
    } else if (m_server->bind_to_port(m_options.host, m_options.port)) {
        m_port = m_options.port;
    } else {
        m_port = -1;
    }
    if (m_port <= 0) {
        m_error = "cannot listen on " + m_options.host + ":" + std::to_string(m_options.port);
        return false;
    }
    m_server->WidenBacklog();
    // listen_after_bind blocks and serves on this thread until stop() is called.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only acts on a running server, so Start() returns once it runs.
    while (!m_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A second call, such as the destructor's after an explicit Stop, finds the thread already joined
// and the log null, and does nothing more.
void ServiceSim::Impl::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    if (m_thread.joinable()) {
        // After a failed Start no thread was created, so this branch, and with it the call on a
        // possibly null m_server, is skipped.
        m_server->stop();
        m_thread.join();
    }
    std::lock_guard lock(m_mutex);
    // Standard output is never closed.
    if (m_log != nullptr && m_log != stdout) {
        std::fclose(m_log);
    }
    m_log = nullptr;
}

ServiceSim::ServiceSim(Options options)
    : m_impl(std::make_unique<Impl>(std::move(options)))
{ }

ServiceSim::~ServiceSim() = default;

bool ServiceSim::Start()
{
    return m_impl->Start();
}

void ServiceSim::Stop()
{
    m_impl->Stop();
}

int ServiceSim::Port() const
{
    // 0 before Start; a failed bind leaves it at 0 or below.
    return m_impl->m_port;
}

const std::string& ServiceSim::Error() const
{
    return m_impl->m_error;
}

void ServiceSim::AddFault(const SimFault& fault)
{
    std::lock_guard lock(m_impl->m_mutex);
    // Takes the same lock as the handlers, so faults can be added while the server is running.
    m_impl->m_faults.push_back(fault);
}

void ServiceSim::ClearFaults()
{
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_faults.clear();
}

std::vector<RecordedRequest> ServiceSim::Requests() const
{
    std::lock_guard lock(m_impl->m_mutex);
    // Returns a copy taken under the lock, so the caller can read it while requests keep arriving.
    return m_impl->m_requests;
}

std::vector<std::string> ServiceSim::UploadedIds() const
{
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_uploadedIds;
}

void ServiceSim::ClearRecords()
{
    std::lock_guard lock(m_impl->m_mutex);
    // The same reset that the /sim/clear-records route performs.
    m_impl->ClearRecordsLocked();
}
