/*
 * Records everything the console flow shows into the fake's public fields so a test can check them
 * afterwards, and answers each list choice from `picks`, looked up by the list's title. Busy and
 * quiet work both go through RunElsewhere, which runs the work on a new thread and joins it before
 * returning, and each path counts its own calls. The progress calls from the ProgressSink side
 * only set the progress fields. Describe renders recorded boxes for failure messages.
 */
#include "FakeConsoleView.h"

#include "settings/CFileStringList.h"

#include <gtest/gtest.h>

#include <algorithm>

// Writes one line per box as "[caption] text" and leaves the icon out, so a failed box comparison
// shows every box recorded; {"Erreur", "x"} gives "[Erreur] x\n", and no boxes give an empty
// string.
std::string Describe(const std::vector<Box>& boxes)
{
    std::string text;
    for (const Box& box : boxes) {
        text += "[" + box.caption + "] " + box.text + "\n";
    }
    return text;
}

void FakeConsoleView::ShowStatus(const std::string& text)
{
    // `statuses` keeps every status in order, while `statusShown` only tells whether the last call
    // was a show rather than HideStatus.
    statuses.push_back(text);
    statusShown = true;
}

void FakeConsoleView::ShowPorts(const std::vector<std::string>& names, std::size_t selectedRow)
{
    ports = names;
    // A row past the end, which is any row of an empty list, leaves nothing selected, so
    // SelectedPort returns empty instead of reading out of range; two names and row 2 give "".
    selected = selectedRow < ports.size() ? ports[selectedRow] : std::string();
}

void FakeConsoleView::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    boxes.push_back({caption, text, icon});
}

std::optional<std::size_t> FakeConsoleView::ChooseFromList(const std::string& title,
                                                           const std::vector<std::string>& lines)
{
    // Title and lines are recorded before answering, so a list the test left unanswered or
    // abandoned can still be checked.
    listTitles.push_back(title);
    listLines.push_back(lines);
    const auto pick = picks.find(title);
    if (pick == picks.end()) {
        // A list with no pick fails the test but still returns no choice, so the flow carries on
        // as if the operator gave up.
        ADD_FAILURE() << "no answer for the list \"" << title << "\"";
        return std::nullopt;
    }
    if (pick->second.empty()) {
        return std::nullopt;
    }
    // The pick is matched by its text, so the row returned is where that line sits after the
    // flow's own sorting: lines {"Abba", "Zoo"} with pick "Zoo" give row 1, and a line not offered
    // fails the test and gives no row.
    const auto found = std::find(lines.begin(), lines.end(), pick->second);
    EXPECT_NE(found, lines.end()) << pick->second << " is not offered";
    return found == lines.end() ? std::nullopt : std::optional<std::size_t>(found - lines.begin());
}

std::string FakeConsoleView::RunElsewhere(const std::function<std::string()>& work)
{
    // The window thread is taken as the caller's, and the flag is only ever set, so one run on
    // that thread stays visible for the rest of the test.
    const std::thread::id window = std::this_thread::get_id();
    std::string result;
    std::thread worker([&] {
        workOnWindowThread = workOnWindowThread || std::this_thread::get_id() == window;
        result = work();
    });
    // The join comes before the return, so `result` is written before it is read, and the lambda's
    // references stay valid while the worker runs.
    worker.join();
    return result;
}

std::string FakeConsoleView::RunBusy(std::function<std::string()> work)
{
    // Busy and quiet runs are counted apart, so a test can tell which kind of wait the flow asked
    // for.
    ++busyRuns;
    return RunElsewhere(work);
}

std::string FakeConsoleView::RunQuiet(std::function<std::string()> work)
{
    ++quietRuns;
    return RunElsewhere(work);
}

void FakeConsoleView::Begin(int maximum)
{
    // Begin restarts the position at 0; the -1 defaults show that Begin was never called.
    progressShown = true;
    progressMaximum = maximum;
    progressPosition = 0;
}
