#include "web/WebGlobal.h"

#include <QApplication>

#include <gtest/gtest.h>

// The dialogs need a QApplication and the web client libcurl's one-time set-up. Tests run without a display: CTest sets the offscreen
// platform for each test, and test discovery, which runs without that setting, gets it here.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const WebGlobalInit web;
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
