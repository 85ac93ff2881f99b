#pragma once

#include "terminal/PumpMessages.h"

#include <windows.h>

#include <functional>
#include <string>

// Handles the thread's pending window messages and returns; installed as the terminal
// layer's pump hook. While the key shield is up, keys are dropped: during a flow a key
// would reach whatever control the focus fell to, and Enter would end the console.
void PumpPending();

// The terminal layer's blocking wait: sleeps until the port's received-character event
// fires, a message is there or ms have passed, then handles the messages.
void WaitForMessagesOrPort(WaitHandle handle, uint32_t ms);
void RaiseKeyShield();
void LowerKeyShield();

// Runs work on another thread while window keeps painting with its input refused; returns
// what work returned. The work must not touch a window.
std::string RunQuiet(HWND window, std::function<std::string()> work);
