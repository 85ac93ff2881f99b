#pragma once

// Makes the terminal layer's waits handle the UI's pending events on every turn, so the
// console keeps painting and its close box and port list stay live during an exchange.
void InstallMessagePump();
