/*
 * Exercises the file helpers in a throwaway program folder: memo text saved and loaded in code
 * page 949 with CRLF line ends, plain list files, folder listings by wildcard mask, help pages
 * opened through a recording shell service, and COM server registration failures. Paths are passed
 * with mixed case and backslashes, and the helpers still reach the files, which sit on disk in
 * lower or mixed case. MessageRecorder and RecordingShellService are constructed before the calls
 * whose message boxes and shell requests they record.
 */
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "platform/shell_service.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace nq;

TEST(RoutinesFiles, MemoFilesRoundTripInCodePage949WhateverTheCaseOfTheirPath)
{
    test::TempProgramFolder root;
    QDir(root.path()).mkdir("memo");
    QPlainTextEdit memo;
    memo.setPlainText("첫째 줄\n똠방각하 abc");
    // The path names the folder in upper case with a backslash, while the folder on disk is
    // "memo". Every line in the saved bytes ends with CRLF, the last line included.
    EXPECT_TRUE(SaveMemoFile(memo, root.path() + "MEMO\\M0001.TXT").ok());
    EXPECT_EQ(root.readFile("memo/M0001.TXT"), QByteArray("\xC3\xB9\xC2\xB0 \xC1\xD9\r\n\x8C\x63\xB9\xE6\xB0\xA2\xC7\xCF abc\r\n"));

    QPlainTextEdit loaded;
    // Loading through yet another spelling of the same path must find the file and give back the
    // same text.
    EXPECT_TRUE(LoadMemoFile(loaded, root.path() + "Memo/m0001.txt"));
    EXPECT_EQ(loaded.toPlainText(), memo.toPlainText());

    // A memo that is cleared stays cleared.
    memo.clear();
    // Saving an empty memo removes the file instead of writing an empty one. Loading the missing
    // memo then still succeeds, with empty text.
    EXPECT_TRUE(SaveMemoFile(memo, root.path() + "MEMO\\M0001.TXT").ok());
    EXPECT_FALSE(QFile::exists(root.path() + "memo/M0001.TXT"));
    EXPECT_TRUE(LoadMemoFile(loaded, root.path() + "MEMO\\M0001.TXT"));
    EXPECT_EQ(loaded.toPlainText(), "");

    // The file's folder is made when it is missing.
    EXPECT_TRUE(SaveMemoFile(QStringList{"x"}, root.path() + "IMAGE/note.txt").ok());
    EXPECT_EQ(root.readFile("IMAGE/note.txt"), "x\r\n");

    // A character code page 949 cannot hold is refused, the old file kept whole.
    const xb::Status emoji = SaveMemoFile(QStringList{"새 줄", "웃음 \U0001F600"}, root.path() + "IMAGE/note.txt");
    EXPECT_EQ(emoji.kind(), xb::ErrorKind::BadInput);
    EXPECT_EQ(QString::fromStdString(emoji.message()), QString::fromUtf8(kMemoNotStorable));
    EXPECT_EQ(root.readFile("IMAGE/note.txt"), "x\r\n");

    // A memo that cannot be written, and a cleared one whose old text cannot be
    // taken away (it would come back), say which file and why.
    QDir(root.path()).mkpath("memo/M0002.TXT/x");   // folders where the files would go
    // Both the non-empty save and the empty one, which would delete the file, fail on the
    // directory standing in the way. Each gives an IO error whose message names the file.
    for (const QStringList& lines : {QStringList{"y"}, QStringList{}}) {
        const xb::Status s = SaveMemoFile(lines, root.path() + "MEMO/M0002.TXT");
        EXPECT_EQ(s.kind(), xb::ErrorKind::IO) << lines.size();
        EXPECT_TRUE(QString::fromStdString(s.message()).contains("M0002.TXT")) << s.message();
    }
}

TEST(RoutinesFiles, ListFiles)
{
    test::TempProgramFolder root;
    // LIST.TXT finds list.txt and the CRLF ends are split into lines. A failed load leaves the
    // list empty; it does not keep "old".
    root.writeFile("list.txt", "a\r\nb\r\n");
    QStringList lines{"old"};
    EXPECT_TRUE(LoadListFile(lines, root.path() + "LIST.TXT"));
    EXPECT_EQ(lines, (QStringList{"a", "b"}));
    EXPECT_FALSE(LoadListFile(lines, root.path() + "missing.txt"));
    EXPECT_TRUE(lines.isEmpty());
}

TEST(RoutinesFiles, ListsAFolderByMask)
{
    test::TempProgramFolder root;
    root.writeFile("data/a.dbf", "1234");
    root.writeFile("data/B.DBF", "12");
    root.writeFile("data/empty.dbf", "");
    root.writeFile("data/c.txt", "1");
    QDir(root.path() + "data").mkdir("sub.dbf");
    aDirectory entries;
    // The mask matches the extension regardless of case and includes the sub.dbf directory (kind
    // D), but leaves out the zero-byte file. Each name is padded to 32 characters, each date to 10
    // and each time to 5.
    ListDirectory(root.path() + "DATA\\*.DBF", entries);
    QStringList names;
    for (const DirectoryEntry& e : entries) {
        names << e.Name.trimmed() + ":" + e.Kind + ":" + QString::number(e.Size);
        EXPECT_EQ(e.Name.size(), 32);
        EXPECT_EQ(e.Date.size(), 10);
        EXPECT_EQ(e.Time.size(), 5);
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"B.DBF:F:2", "a.dbf:F:4", "sub.dbf:D:0"}));
    // With "*" every entry is listed, the dot entries included, and the result replaces the list
    // from the previous call instead of extending it.
    ListDirectory(root.path() + "data/*", entries);
    EXPECT_EQ(entries.size(), 6); // ".", "..", a, B, c and sub; the empty file is left out
}

TEST(RoutinesFiles, HelpPagesOpenThroughTheShell)
{
    test::TempProgramFolder root;
    MessageRecorder messages;
    RecordingShellService shell;
    // With no help site in the settings, no page is opened, yet the call returns true after one
    // message box.
    EXPECT_TRUE(OpenHelpPage("/guide.htm", "h"));
    EXPECT_TRUE(shell.requests.isEmpty()); // no site set: the box says so
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("인터넷을 통한 도움말자료실에 연결이 안됩니다.\r\r"));

    // The site comes from the WEB section of KVUSER.INI. A target starting with "/" goes under
    // manualRoom, and a bare name gets a folder path and ".htm" appended.
    root.writeFile("LOG/KVUSER.INI", "[WEB]\r\nHelpSite=http://help.test/\r\n");
    OpenHelpPage("/guide.htm", "h");
    OpenHelpPage("point", "x");
    ASSERT_EQ(shell.requests.size(), 2);
    EXPECT_EQ(shell.requests[0].target, "http://help.test/manualRoom/guide.htm");
    EXPECT_EQ(shell.requests[1].target, "http://help.test/zivaDizu/upgrade/co/point.htm");
    EXPECT_EQ(messages.count(), 1);
    // When the shell reports failure, one more message box is shown.
    shell.result = false;
    OpenHelpPage("point", "x");
    EXPECT_EQ(messages.count(), 2);
}

TEST(RoutinesFiles, ComponentRegistrationReportsWhatItCannotDo)
{
    test::TempProgramFolder root;
    MessageRecorder messages;
    // A missing DLL and one that cannot be registered give two different messages, each naming the
    // path as it was given.
    EXPECT_FALSE(RegisterComServer(root.path() + "SMSCall.DLL"));
    EXPECT_EQ(messages.lastText(), root.path() + "SMSCall.DLL을 찾을수가 없습니다\r"
                                                 "프로그램이 설치된 폴더안에 반드시 이 파일이 있어야만 합니다");
    // The file exists only in lower case, yet it is found; registering this two-byte stub then
    // fails.
    root.writeFile("smscall.dll", "MZ");
    EXPECT_FALSE(RegisterComServer(root.path() + "SMSCall.DLL"));
    EXPECT_EQ(messages.lastText(), root.path() + "SMSCall.DLL를 레지스터에 등록할 수 없습니다.");
}
