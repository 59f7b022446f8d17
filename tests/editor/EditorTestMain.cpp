// The editor's widget tests run headless on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // What the editor keeps between runs (recovery copies, recent skins, the desktop's recent
    // files) goes to a home folder of the run's own, whichever base folders a test unsets.
    // Caches stay where they are: fontconfig's takes long to build.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME")) {
        qputenv("XDG_CACHE_HOME", qgetenv("HOME") + "/.cache");
    }
    qputenv("HOME", home.path().toUtf8());
    for (const char* variable : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        qunsetenv(variable);
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
