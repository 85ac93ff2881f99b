#pragma once

// Makes the terminal layer's waits run the UI's event loop: they sleep until the line has a
// byte, the UI has an event or their time is up, so the console keeps painting and its
// close box and port list stay live during an exchange at no cost while nothing happens.
void InstallMessagePump();
