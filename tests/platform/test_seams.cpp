#include "platform/clock.h"
#include "platform/shell_service.h"

#include <gtest/gtest.h>

using namespace nq;

TEST(Clock, AFixedClockHoldsUntilItGoes)
{
    const QDateTime moment(QDate(2100, 2, 28), QTime(23, 59, 30));
    {
        ScopedFixedClock fixed(moment);
        EXPECT_EQ(currentDateTime(), moment);
        fixed.set(moment.addSecs(60));
        EXPECT_EQ(currentDate(), QDate(2100, 3, 1));
    }
    EXPECT_EQ(currentDate(), QDate::currentDate());
}

TEST(ShellService, ARecorderCapturesWhatWouldBeOpened)
{
    ShellService* desktop = &shellService();
    {
        RecordingShellService recorder;
        EXPECT_EQ(&shellService(), &recorder);
        EXPECT_TRUE(shellService().openWebPage(QUrl("https://example.invalid/a?b=1")));
        recorder.result = false;
        EXPECT_FALSE(shellService().startProgram("NQCaller", {"-x", "a b"}, "/tmp"));
        ASSERT_EQ(recorder.requests.size(), 2);
        EXPECT_EQ(recorder.requests[0].kind, RecordingShellService::Request::WebPage);
        EXPECT_EQ(recorder.requests[0].target, "https://example.invalid/a?b=1");
        EXPECT_EQ(recorder.requests[1].arguments, QStringList({"-x", "a b"}));
    }
    EXPECT_EQ(&shellService(), desktop);
}
