#pragma once

#include "flows/MessageView.h"

#include <cstdint>
#include <string>

// Shows the box that an error token of a web exchange calls for and returns its code: -1
// for "<BAD LOG>", -2 for "<SERVER ERROR>" and "<CONNEXION ERROR>", -3 for "<ERROR WEB>".
// Any other result (a body, "<PROCESS OK>", the empty text) shows nothing and returns 0.
int32_t ReportWebError(MessageView& view, const std::string& result);

// The box of an answer nobody expected, the same for the login and the console.
void ShowUnexpectedError(MessageView& view);
