// Entry of every test program: one QApplication under the offscreen platform
// (set before it starts, so widget tests never need a display), and a configuration
// folder of its own (the user's secret store lies there), shared with the seats the
// program starts as child processes and gone when it ends.
//
// Every test fails on a read of an entry box while it holds typing not yet finished
// or refused (tx_edit.h: SetUnfinishedReadCheck): the box logs such a read to its
// category, turned on here; a test that reads so on purpose sets a check of its own.
// The engine's lock-order check is on too: a test whose path takes two tables' locks
// against the one order (xbase/lock_order.h), or against an order this process took
// before, fails.
#include "xbase/lock_order.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

QtMessageHandler earlierHandler = nullptr;

void failOnUnfinishedRead(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && std::strcmp(context.category, "nq.unfinished.read") == 0) {
        ADD_FAILURE() << "an entry box read before it was finished: " << message.toStdString();
        return;
    }
    if (earlierHandler)
        earlierHandler(type, context, message);
}

} // namespace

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
    earlierHandler = qInstallMessageHandler(failOnUnfinishedRead);
    QLoggingCategory::setFilterRules(QStringLiteral("nq.unfinished.read.critical=true"));
    ::testing::InitGoogleTest(&argc, argv);
    xb::setLockOrderCheck([](const std::string& report) {
        std::fprintf(stderr, "%s\n", report.c_str());
        ADD_FAILURE() << report;
    });
    return RUN_ALL_TESTS();
}
