/*
 * Sets the terminal layer's pump hook to process Qt's pending events.
 */
#include "ui/MessagePump.h"

#include "terminal/PumpMessages.h"

#include <QCoreApplication>

void InstallMessagePump()
{
    SetPumpHook([] { QCoreApplication::processEvents(); });
}
