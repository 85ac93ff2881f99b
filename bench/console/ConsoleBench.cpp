// A full dadudeznisation ("&Evenement": lists, choices, upload, ticket base, download)
// through the console, against service-sim on loopback and terminal-sim at 115200 bit/s,
// next to the line-rate bound: every byte that crossed the line, both ways, at 10 bits.
// The one-ticket run shows the fixed part: the protocol's pauses (1.5 s around the
// greeting), the line-speed negotiation and the three web exchanges.
// Each figure is repeated; read the mean with its spread (stddev, cv).
// Run it from an optimised build:  console_bench --benchmark_counters_tabular=true

#include "ServiceSim.h"
#include "TerminalSim.h"
#include "TestCertificates.h"
#include "qt/DlListClick.h"
#include "qt/DlMenu.h"
#include "qt/CTransparentBitmapButton.h"
#include "qt/MessageBox.h"
#include "qt/MessagePump.h"
#include "web/WebGlobal.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// Line rate in bit/s for the simulated terminal, and the divisor of the line-rate bound: at 10
// bits a byte, 11,520 bytes take one second.
constexpr uint32_t kLineRate = 115200;
constexpr int kChecks = 120;

// Creates any missing parent folders first, so fixture files can land in folders that do not exist
// yet; the temporary stream is flushed and closed at the end of the statement, and binary mode
// keeps "\r\n" as written.
void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// One header line plus one line per record, so records + 1 lines; record k gets the ids 100000 + k
// and 4000000000 + k and the rang k % 40, so k = 41 gives T100041 and rang 1. The header's leading
// 77 matches bases/77.txt.
std::string TicketBase(int records)
{
    std::string base = "77;Op\xE9ra 1 mars 2025\n";
    for (int k = 0; k < records; ++k) {
        base += "T" + std::to_string(100000 + k) + ";\xC9lise Dupr\xE9;Orchestre rang "
                + std::to_string(k % 40) + ";Plein tarif;" + std::to_string(4000000000LL + k) + "\n";
    }
    return base;
}

// service-sim over a fixture with one event, one performance and its ticket base.
class Service
{
public:
    explicit Service(int records)
    {
        // mkdtemp replaces the trailing XXXXXX in the writable buffer, so root then holds the
        // created folder's real name.
        std::string root = (fs::temp_directory_path() / "dadudez-console-bench-XXXXXX").string();
        if (mkdtemp(root.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        m_root = root;
        const auto certificates = MakeTestCertificates(root + "/certs");
        if (!certificates) {
            throw std::runtime_error("no certificates");
        }
        // The fixture files refer to each other by number: the 2 in events.txt names
        // performances/2.txt, whose 77 names bases/77.txt.
        Write(m_root / "data/accounts.txt", "guichet;s3cret\n");
        Write(m_root / "data/events.txt", "Op\xE9ra;2\n");
        Write(m_root / "data/performances/2.txt", "010320252030;77\n");
        Write(m_root / "data/bases/77.txt", TicketBase(records));
        m_sim = std::make_unique<ServiceSim>(ServiceSim::Options{.dataDir = (m_root / "data").string(),
                                                                 .certFile = certificates->leafCert,
                                                                 .keyFile = certificates->leafKey});
        if (!m_sim->Start()) {
            throw std::runtime_error("service-sim: " + m_sim->Error());
        }
        m_endpoints = SimEndpoints(m_sim->Port(), certificates->caCert);
        // The port file names COM7, the same name each iteration's terminal links as.
        Write(m_root / "settings" / ConsoleFlow::kDefaultPortFileName, "COM7\r\n");
    }

    ~Service()
    {
        // The simulator is destroyed before its data folder is removed beneath it.
        m_sim.reset();
        fs::remove_all(m_root);
    }

    const Endpoints& GetEndpoints() const { return m_endpoints; }
    std::string SettingsFolder() const { return (m_root / "settings").string() + "/"; }
    std::string PortsFolder() const { return (m_root / "ports").string(); }

private:
    fs::path m_root;
    std::unique_ptr<ServiceSim> m_sim;
    Endpoints m_endpoints;
};

// Picks the only line of the next list dialog as soon as it shows.
void AnswerNextList()
{
    // Polls every 5 ms until a DlListClick is the active modal widget. Timers fire only while an
    // event loop runs, so the dialogs are answered from inside their own loops while OnEvenement
    // is still running; each answer picks row 0 and clicks OK.
    QTimer::singleShot(5, [] {
        auto* dialog = qobject_cast<DlListClick*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            AnswerNextList();
            return;
        }
        dialog->findChild<QListWidget*>(QStringLiteral("entryList"))->setCurrentRow(0);
        dialog->findChild<CTransparentBitmapButton*>(QStringLiteral("okButton"))->click();
        // The dialog with this title is the last one answered; every other list re-arms the watch
        // for the next dialog.
        if (dialog->windowTitle() != QStringLiteral("Choix de la représentation")) {
            AnswerNextList();
        }
    });
}

void BM_Dadudeznisation(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    Service service(records);
    fs::create_directories(service.PortsFolder());
    setenv("DADUDEZ_PORTS_DIR", service.PortsFolder().c_str(), 1);
    int successes = 0;
    // Counts every Information box across all iterations; the total is divided by the run count at
    // the end.
    SetMessageBoxInterceptor([&successes](const MessageBoxRequest& box) {
        successes += box.icon == MessageIcon::Information ? 1 : 0;
    });

    double flowSeconds = 0;
    double boundSeconds = 0;
    for (auto _ : state) {
        TerminalSimOptions options;
        options.version = 2;
        options.lineRate = kLineRate;
        for (int k = 0; k < kChecks; ++k) {
            // Check k ends ";1" when k is a multiple of 3, so k = 0 gives "47111000;1" and k = 1
            // gives "47111001;0"; 40 of the 120 end ";1".
            options.checks.push_back("4711" + std::to_string(1000 + k) + (k % 3 == 0 ? ";1" : ";0"));
        }
        TerminalSim terminal(options);
        std::string error;
        if (!terminal.Start(error) || !terminal.LinkAs(service.PortsFolder(), "COM7", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        DlMenu console(
            ConsoleSession{service.SettingsFolder(), "guichet", "s3cret", false, service.GetEndpoints()});
        console.show();
        AnswerNextList();

        const auto start = std::chrono::steady_clock::now();
        console.OnEvenement();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        state.SetIterationTime(elapsed.count());
        flowSeconds += elapsed.count();
        // Every byte sent and heard counts 10 bits, so 23,040 bytes at 115200 bit/s give 2.0 s.
        boundSeconds += static_cast<double>(terminal.BytesSent() + terminal.BytesHeard()) * 10.0 / kLineRate;
        const auto base = terminal.Base();
        // The terminal must hold records + 3 lines, which is 4 for one record and 1003 for a
        // thousand; any other count skips the run.
        if (!base || base->lines.size() != static_cast<std::size_t>(records) + 3) {
            state.SkipWithError("the base did not reach the terminal");
            return;
        }
        terminal.Stop();
    }
    // Cleared so that the interceptor no longer refers to the local successes after this function
    // returns.
    SetMessageBoxInterceptor({});
    // Each repetition runs one iteration, so these are that run's own values; flow_over_bound is a
    // ratio of sums, not a mean of ratios.
    const double runs = static_cast<double>(state.iterations());
    state.counters["flow_s"] = flowSeconds / runs;
    state.counters["line_bound_s"] = boundSeconds / runs;
    state.counters["flow_over_bound"] = flowSeconds / boundSeconds;
    state.counters["successes"] = successes / runs;
}

BENCHMARK(BM_Dadudeznisation)
    ->Arg(1)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform so that the console can be shown without a display; a
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const WebGlobalInit web;
    QApplication application(argc, argv);
    InstallMessagePump();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
