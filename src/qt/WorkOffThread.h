#pragma once

#include <functional>
#include <string>

class QWidget;

// Runs `work` on a worker thread while the busy dialog, owned by `owner`, waits modally
// for it on the calling (UI) thread; returns what `work` returned. The UI keeps painting;
// the operator cannot end the wait. `work` must not touch any widget.
std::string RunBusy(QWidget* owner, std::function<std::string()> work);

// Runs `work` on a worker thread while the calling (UI) thread goes on handling its events
// with no dialog of its own: windows repaint and timers run, but the operator's input
// (keys, clicks, the wheel, closing a window) is refused until the work is done, as
// behind the busy dialog. For the exchanges that run in the middle of a handler or of the
// terminal's dialogue. `work` must not touch any widget.
std::string RunQuiet(std::function<std::string()> work);
