// The program itself: NQRun starts, shows its main window (whose start-up makes the
// LOG folder beside the program) and keeps running until it is ended.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(NQRunProgram, StartsAndShowsItsMainWindow)
{
    QTemporaryDir folder;
    const QString program = folder.filePath("NQRun");
    ASSERT_TRUE(QFile::copy(QStringLiteral(NQ_BINARY_DIR "/bin/NQRun"), program));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    run.setProcessEnvironment(env);
    run.start(program, {});
    ASSERT_TRUE(run.waitForStarted(5000));
    for (int i = 0; i < 100 && !QDir(folder.filePath("LOG")).exists(); ++i)
        run.waitForFinished(50); // returns false while it keeps running
    EXPECT_TRUE(QDir(folder.filePath("LOG")).exists());
    EXPECT_EQ(run.state(), QProcess::Running) << run.readAllStandardError().toStdString();
    run.kill();
    run.waitForFinished(5000);
}
