#pragma once

#include "TerminalSim.h"
#include "TestService.h"

#include <array>
#include <string>
#include <vector>

// The data both flows run on in every flow test, with or without a window: an event, one of
// its performances and that performance's base as the service holds them, and the checks a
// terminal holds.
inline const std::string EventEntry = "Op\xE9ra;2";
inline const std::string PerformanceEntry = "010320252030;77";
inline const std::vector<std::string> Checks = {"A1;0", "B2;1", "C3;0"};
// Folded on the way to the terminal: the header loses its first field.
inline const std::vector<std::string> BaseSent = {"Opera 1 mars", "T1;Elise;A1", "T2;Zoe;B2"};

enum class Flow
{
    Evenement,
    Vidange
};

// The service's events, performances and base as above; its faults and records cleared.
void ResetServiceData(TestService& service);

// A terminal of the version, holding the checks or none, with its faults.
TerminalSimOptions Terminal(int version, bool withChecks, int errAt = 0, int silenceFrom = 0);

// The identifiers of the checks marked "0", as the service receives them.
std::vector<std::string> Forwarded(const std::vector<std::string>& checks);
// The base a terminal of the version holds after a complete run of the flow.
ReceivedBase ExpectedBase(Flow flow, int version);
bool Holds(const TerminalSim& terminal, const ReceivedBase& expected);

// The checks of the second terminal, on COM8, of the change-of-port cases.
inline const std::vector<std::string> SecondChecks = {"D4;0", "E5;1"};

// Nothing lost after a run of the flow on `terminal` (holding `checks`) and maybe `second`
// (holding SecondChecks): every check a terminal let go of (it was told "<UPLOADOK>") was
// accepted by the service; and the operator was told the terminal is updated (success box,
// third lamp) only when a terminal holds the base.
void ExpectNothingLost(TestService& service, Flow flow, const TerminalSim& terminal,
                       const TerminalSimOptions& options, const TerminalSim* second, bool toldSuccess,
                       bool updatedLamp);

// How many of this process's descriptors are open on the file, gone or not.
int DescriptorsOn(const std::string& path);
// Whether the process holds no descriptor on the terminal's port (the simulator keeps one
// of its own until it hangs up).
bool PortClosed(const TerminalSim& terminal);

// The operations the service was asked for, in order, with their id ("41 2"); probes (no
// operation) aside.
std::vector<std::string> Requests(TestService& service);

// Lines the terminal sends, counted from 1, for a version-1 terminal holding Checks in a
// dadudeznisation: 1 "<SYNOK>", 2 "<VERIFOK>", 3 "<UPLOAD>", 4 the count, 5 to 7 the
// checks; then the acknowledgements of the download, 8 the count, 9 the header, 10 and 11
// the records; 12 the echo of "<FINOK>". In a drain 8 and 9 acknowledge "0" and "empty",
// 10 echoes "<FINOK>".
inline constexpr int SynOk = 1, VerifOk = 2, UploadAnswer = 3, CountLine = 4, SecondCheck = 6, CountAck = 8,
                     HeaderAck = 9, RecordAck = 10, FinOkEcho = 12, DrainFinOkEcho = 10;

inline const std::vector<std::string> UntilUpload = {"31", "41 2"};
inline const std::vector<std::string> UntilBatch = {"31", "41 2", "61 A1_C3"};
inline const std::vector<std::string> UntilBase = {"31", "41 2", "61 A1_C3", "51 77"};
// How far the three lamps got.
inline constexpr std::array<bool, 3> Off{false, false, false};
inline constexpr std::array<bool, 3> Greeted{true, false, false};
inline constexpr std::array<bool, 3> Uploaded{true, true, false};
inline constexpr std::array<bool, 3> AllGreen{true, true, true};

inline TerminalSimOptions WithChecks(int version = 1)
{
    return Terminal(version, true);
}

template <class Setter>
TerminalSimOptions Fault(Setter set, int version = 1)
{
    TerminalSimOptions options = WithChecks(version);
    set(options);
    return options;
}

// A cradle at a speed the console never tries does not answer the probe.
inline TerminalSimOptions DeafCradle()
{
    return Fault([](auto& o) { o.cradleSpeed = 4800; });
}
