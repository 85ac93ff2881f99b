#pragma once

#include <cstdint>
#include <string>

class QWidget;

// Shows the box that an error token of a web exchange calls for, owned by `owner`, and
// returns its code: -1 for "<BAD LOG>", -2 for "<SERVER ERROR>" and "<CONNEXION ERROR>",
// -3 for "<ERROR WEB>". Any other result (a body, "<PROCESS OK>", the empty text) shows
// nothing and returns 0.
int32_t ReportWebError(QWidget* owner, const std::string& result);
