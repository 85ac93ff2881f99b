/*
 * Turns a run record into the journal's labelled fields: helpers render an item with its id, the
 * lamp states and one combined cause, and RunRecordFields lays them out in a fixed order, with "-"
 * or a none-word for unset values.
 */
#include "flows/RunRecord.h"

#include <cstdio>

namespace {

// An empty id means no item, so the label is never printed alone; label "Concert" with id "42"
// gives "Concert (42)".
std::string Named(const std::string& label, const std::string& id, const char* none)
{
    return id.empty() ? std::string(none) : label + " (" + id + ")";
}

std::string YesNo(bool on)
{
    return on ? "oui" : "non";
}

std::string Cause(const RunRecord& record)
{
    std::string cause;
    const LinkReport& terminal = record.terminal;
    if (!terminal.step.empty()) {
        cause = "terminal, " + terminal.step;
        if (terminal.line > 0) {
            cause += ", ligne " + std::to_string(terminal.line);
        }
        cause += " : " + terminal.cause;
    }
    if (!record.webCause.empty()) {
        cause += (cause.empty() ? "" : " ; ") + std::string("service, ") + record.webCause;
    }
    if (!record.otherCause.empty()) {
        cause += (cause.empty() ? "" : " ; ") + record.otherCause;
    }
    return cause.empty() ? "aucune" : cause;
}

}  // namespace

std::vector<JournalField> RunRecordFields(const RunRecord& record)
{
    const LinkReport& terminal = record.terminal;
    char duration[32] = {};
    // Milliseconds to seconds with one decimal: 12345 ms gives "12.3 s".
    std::snprintf(duration, sizeof duration, "%.1f s", static_cast<double>(record.duration.count()) / 1000.0);
    const std::string lamps = "connexion au terminal " + YesNo(record.lamps[0]) + ", base distante "
                              + YesNo(record.lamps[1]) + ", terminal " + YesNo(record.lamps[2]);
    return {
        {"d\xE9roulement", record.flow},
        {"op\xE9rateur", record.login},
        {"\xE9v\xE9nement", Named(record.eventLabel, record.eventId, "aucun")},
        {"repr\xE9sentation", Named(record.performanceDate, record.performanceId, "aucune")},
        {"port", terminal.port.empty() ? "-" : terminal.port},
        {"vitesse", terminal.speed == 0 ? "-" : std::to_string(terminal.speed) + " bit/s"},
        {"version du terminal", terminal.version == 0 ? "-" : std::to_string(terminal.version)},
        {"contr\xF4les lus", std::to_string(terminal.checksRead)},
        {"contr\xF4les accept\xE9s", std::to_string(terminal.checksAccepted)},
        {"lignes \xE9"
         "crites",
         std::to_string(terminal.linesWritten)},
        {"lignes acquitt\xE9"
         "es",
         std::to_string(terminal.linesAcknowledged)},
        {"dur\xE9"
         "e",
         duration},
        {"message", record.box.empty() ? "aucun" : record.box},
        {"voyants", lamps},
        {"cause", Cause(record)},
    };
}
