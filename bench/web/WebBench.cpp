// The cost of one web exchange against service-sim on loopback, which is mostly its TLS
// set-up, beside the same request made the way every exchange used to be made: libcurl
// reading the system's certificate store afresh, then the extra bundle added. Both run
// alternately in one benchmark; the counters give each one's mean and their ratio.
#include "ServiceSim.h"
#include "TestCertificates.h"
#include "web/WebExchange.h"
#include "web/WebGlobal.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// A throwaway folder with generated certificates and one account, and a service-sim serving TLS
// from it with the leaf certificate and key.
struct Service
{
    std::filesystem::path folder;
    TestCertificates certificates;
    std::unique_ptr<ServiceSim> sim;

    Service()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dadudez-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the pattern in place, so the buffer holds the created
        // path.
        folder = mkdtemp(pattern.data());
        certificates = MakeTestCertificates((folder / "certs").string()).value();
        // The one account the benchmark logs in with, in both kinds of request.
        std::ofstream(folder / "accounts.txt") << "marie;secret\n";
        sim = std::make_unique<ServiceSim>(ServiceSim::Options{
            .dataDir = folder.string(), .certFile = certificates.leafCert, .keyFile = certificates.leafKey});
        // Without a running service no benchmark can run, so the whole process stops.
        if (!sim->Start()) {
            std::fprintf(stderr, "service-sim: %s\n", sim->Error().c_str());
            std::exit(EXIT_FAILURE);
        }
    }

    ~Service()
    {
        // Stops the service before its folder's files are deleted.
        sim.reset();
        std::filesystem::remove_all(folder);
    }
};

// Built on the first benchmark call, shared by all repetitions, destroyed at program exit.
Service& TheService()
{
    static Service service;
    return service;
}

// Called by libcurl on each new TLS context: loads the bundle into the context's store on top of
// the system certificates; a failed load ends the transfer with CURLE_SSL_CACERT_BADFILE.
CURLcode AddBundle(CURL*, void* sslContext, void* bundle)
{
    return X509_STORE_load_file(SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext)),
                                static_cast<const char*>(bundle))
                   == 1
               ? CURLE_OK
               : CURLE_SSL_CACERT_BADFILE;
}

// Accepts every byte; returning less would make libcurl fail the transfer.
size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// The request as every exchange made it before the store was shared.
bool StoreReadEachTime(const std::string& url, const std::string& bundle)
{
    // A new easy handle per call, cleaned up at the end, so each request sets up its own
    // connection.
    CURL* handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The peer's chain is still verified against the store and the bundle; only the host name is
    // not checked.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &AddBundle);
    // The text must outlive curl_easy_perform; the caller holds it for the whole call.
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, const_cast<char*>(bundle.c_str()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Discard);
    const bool ok = curl_easy_perform(handle) == CURLE_OK;
    curl_easy_cleanup(handle);
    return ok;
}

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

void BM_ExchangeTlsSetUp(benchmark::State& state)
{
    Service& service = TheService();
    const Endpoints endpoints = SimEndpoints(service.sim->Port(), service.certificates.caCert);
    const std::string url = endpoints.production + "/apps2/index.php4?p=21&login=marie&password=secret";
    double shared = 0;
    double readEachTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const std::string result = WebExchange(endpoints, false, OpCheckLogin, "marie", "secret", "", "");
        const auto middle = std::chrono::steady_clock::now();
        const bool ok = StoreReadEachTime(url, service.certificates.caCert);
        const auto end = std::chrono::steady_clock::now();
        // A failure ends the run at once rather than being timed.
        if (result != Token::kGoodLog || !ok) {
            state.SkipWithError("an exchange failed");
            return;
        }
        shared += Seconds(middle - start);
        readEachTime += Seconds(end - middle);
        // The manual time reports only the shared-store exchange; the old way shows up in the
        // counters alone.
        state.SetIterationTime(Seconds(middle - start));
    }
    // Example: 40 iterations with 0.4 s shared and 2.0 s read each time give 10 ms, 50 ms and a
    // ratio of 5.
    const auto count = static_cast<double>(state.iterations());
    state.counters["shared_ms"] = 1000 * shared / count;
    state.counters["read_each_time_ms"] = 1000 * readEachTime / count;
    state.counters["read_each_time/shared"] = readEachTime / shared;
}

// 40 iterations in each of 5 repetitions.
BENCHMARK(BM_ExchangeTlsSetUp)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(5);

}  // namespace

int main(int argc, char** argv)
{
    // Lives until main returns, so it spans every benchmark.
    const WebGlobalInit web;
    benchmark::Initialize(&argc, argv);
    // An unknown argument stops the program before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
