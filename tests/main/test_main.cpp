// Entry of every test program: one QApplication under the offscreen platform
// (set before it starts, so widget tests never need a display), and a configuration
// folder of its own (the user's secret store lies there), shared with the seats the
// program starts as child processes and gone when it ends.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::unique_ptr<QTemporaryDir> config;
    if (!std::getenv("NQ_TEST_CONFIG_HOME")) {
        config = std::make_unique<QTemporaryDir>();
        setenv("NQ_TEST_CONFIG_HOME", "1", 1);
        setenv("XDG_CONFIG_HOME", config->path().toLocal8Bit().constData(), 1);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
