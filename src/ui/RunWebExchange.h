#pragma once

#include "web/Endpoints.h"

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

// Runs `work` on a worker thread while the busy dialog, owned by `owner`, waits modally
// for it on the calling (UI) thread; returns what `work` returned. The UI keeps painting;
// the operator cannot end the wait. `work` must not touch any widget.
std::string RunBusy(QWidget* owner, std::function<std::string()> work);

// One WebExchange behind the busy dialog: the result token or the body, byte for byte.
std::string RunWebExchange(QWidget* owner, const Endpoints& endpoints, bool testMode,
                           int32_t operation, const std::string& login,
                           const std::string& password, const std::string& id,
                           const std::string& extraQuery);
