// Growth of SplitLines and SortEntries with the list's length, and SortEntries against
// the quadratic selection it replaces. Prints the time ratios of one run at the end.
#include "web/ResponseLists.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Performance entries "ddmmyyyyhhmm;id" over a few dates, so that many compare equal.
Lines PerformanceEntries(std::size_t count)
{
    // Fixed seed, so every run and the order check see the same entries. The fields are day 1–28,
    // month 1–12, year 2006–2008, hour 14–21 and minute 0, 15, 30 or 45, which gives only 32,256
    // date-times, so 100,000 entries repeat many of them; the id i keeps every line distinct.
    std::mt19937 generator(20061225);
    const auto random = [&generator] { return static_cast<unsigned>(generator()); };
    Lines entries;
    entries.reserve(count);
    // 64 bytes hold the 12 digits, the ';' and a size_t of at most 20 digits.
    char text[64];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "%02u%02u%04u%02u%02u;%zu", 1 + random() % 28, 1 + random() % 12,
                      2006 + random() % 3, 14 + random() % 8, 15 * (random() % 4), i);
        entries.emplace_back(text);
    }
    return entries;
}

// Event entries "label;id" with accented labels.
Lines EventEntries(std::size_t count)
{
    // Fixed seed; each label is two of the six words and a number below 1000, such as "Gala
    // Concert 512;3".
    std::mt19937 generator(1252);
    const auto random = [&generator] { return static_cast<unsigned>(generator()); };
    static const char* const Words[] = {"Gala",      "Th\xE9\xE2tre", "Concert",
                                        "\xC9t\xE9", "Op\xE9ra",      "Salle B"};
    Lines entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        entries.push_back(std::string(Words[random() % 6]) + " " + Words[random() % 6] + " "
                          + std::to_string(random() % 1000) + ";" + std::to_string(i));
    }
    return entries;
}

// Every entry, the last included, ends with '\n'.
std::string Body(const Lines& entries)
{
    std::string body;
    for (const auto& entry : entries) {
        body += entry;
        body += '\n';
    }
    return body;
}

bool StrictlySmaller(const std::string& a, const std::string& b, int32_t mode)
{
    // Text mode compares bytes with std::string::compare; any other mode asks CompareDateTime and
    // takes only -1 as smaller.
    return mode == CFileStringList::SortByText ? a.compare(b) < 0 : CompareDateTime(a, b) == -1;
}

// The selection the sort replaces: the head is the smallest so far, and only a strictly
// smaller entry takes its place. Work grows with the square of the length.
Lines SelectionSort(Lines list, int32_t mode)
{
    // The list arrives by value, so the caller's entries stay untouched. For 10,000 entries the
    // scans make about 50 million comparisons, and each erase shifts the rest of the list; equal
    // entries come out in their input order.
    Lines sorted;
    sorted.reserve(list.size());
    while (!list.empty()) {
        std::size_t smallest = 0;
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (StrictlySmaller(list[i], list[smallest], mode)) {
                smallest = i;
            }
        }
        sorted.push_back(std::move(list[smallest]));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(smallest));
    }
    return sorted;
}

CFileStringList ListOf(const Lines& entries, int32_t mode)
{
    CFileStringList list;
    list.SetSortMode(mode);
    for (const auto& entry : entries) {
        list.Append(entry);
    }
    return list;
}

void BM_SplitLines(benchmark::State& state)
{
    const std::string body = Body(EventEntries(static_cast<std::size_t>(state.range(0))));
    CFileStringList list;
    for (auto _ : state) {
        // The same list is refilled on every iteration; the bytes processed let the report show
        // input bytes per second.
        SplitLines(body, list, kMaxTicketBaseLines);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void SortBench(benchmark::State& state, const Lines& entries, int32_t mode)
{
    for (auto _ : state) {
        // SortEntries sorts in place, so a fresh unsorted list is built outside the timing each
        // time; otherwise later iterations would time input that is already sorted.
        state.PauseTiming();
        CFileStringList list = ListOf(entries, mode);
        state.ResumeTiming();
        list.SortEntries();
        benchmark::DoNotOptimize(list.Lines().data());
    }
}

void BM_SortEntriesText(benchmark::State& state)
{
    SortBench(state, EventEntries(static_cast<std::size_t>(state.range(0))), CFileStringList::SortByText);
}

void BM_SortEntriesDateTime(benchmark::State& state)
{
    SortBench(state, PerformanceEntries(static_cast<std::size_t>(state.range(0))),
              CFileStringList::SortByDateTime);
}

void BM_SelectionSortDateTime(benchmark::State& state)
{
    const Lines entries = PerformanceEntries(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SelectionSort(entries, CFileStringList::SortByDateTime).data());
    }
}

BENCHMARK(BM_SplitLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortEntriesText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortEntriesDateTime)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectionSortDateTime)->Arg(10000)->Unit(benchmark::kMillisecond);

// Keeps each run's real time per iteration, in seconds, by name.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Keeps only per-iteration runs with at least one iteration, not the aggregate rows. Names
    // look like "BM_SplitLines/1000", and a later run of the same name replaces the earlier one.
    // The console reporter still prints every run.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                m_seconds[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const char* what, const std::string& numerator, const std::string& denominator) const
    {
        const auto n = m_seconds.find(numerator);
        const auto d = m_seconds.find(denominator);
        // Prints nothing when either run is missing, for instance after --benchmark_filter, or
        // when the denominator is zero.
        if (n != m_seconds.end() && d != m_seconds.end() && d->second > 0) {
            std::printf("%-52s %8.2f\n", what, n->second / d->second);
        }
    }

private:
    std::map<std::string, double> m_seconds;
};

// The fast sort must give exactly the selection's order, ties included.
bool SameOrderAsSelection(std::size_t count)
{
    bool same = true;
    // Both modes are checked and each mismatch is reported, instead of stopping at the first; the
    // two vectors must match element by element.
    for (const int32_t mode : {CFileStringList::SortByText, CFileStringList::SortByDateTime}) {
        const Lines entries =
            mode == CFileStringList::SortByText ? EventEntries(count) : PerformanceEntries(count);
        CFileStringList list = ListOf(entries, mode);
        list.SortEntries();
        if (list.Lines() != SelectionSort(entries, mode)) {
            std::fprintf(stderr, "SortEntries differs from the selection order in mode %d\n", mode);
            same = false;
        }
    }
    return same;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Unknown flags stop the program before the slow order check.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    // A mismatch ends the program with failure before any benchmark runs.
    if (!SameOrderAsSelection(10000)) {
        return EXIT_FAILURE;
    }
    std::printf("SortEntries gives the selection's order on 10000 entries, both modes.\n");

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // From 1,000 to 10,000 entries, n log n grows by 10 × log 10000 / log 1000 = 10 × 4 / 3, about
    // 13.3, while linear work grows by exactly 10.
    std::printf("\nTime ratios of this run (linear: 10; n log n: about 13 for 10x):\n");
    for (const char* name : {"BM_SplitLines", "BM_SortEntriesText", "BM_SortEntriesDateTime"}) {
        const std::string base = name;
        reporter.PrintRatio((base + "  10k / 1k").c_str(), base + "/10000", base + "/1000");
        reporter.PrintRatio((base + " 100k / 10k").c_str(), base + "/100000", base + "/10000");
    }
    reporter.PrintRatio("selection sort / SortEntries, 10k by date and time",
                        "BM_SelectionSortDateTime/10000", "BM_SortEntriesDateTime/10000");
    return EXIT_SUCCESS;
}
