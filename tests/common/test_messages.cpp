/*
 * Tests message boxes: how big each box is for its text, how the box routines report to a recorder
 * instead of showing anything, and which keys close each box with which answer. messageBoxGeometry
 * is compared with a table of sizes and button positions, and one real FormKVMessage is checked
 * against the same numbers. A MessageRecorder must be alive while boxes are shown; recorders can
 * nest, and the death test stops at once when none is alive.
 */
#include "common/settings/messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace nq;

namespace {

// sendEvent delivers both events straight to the box, without waiting on the event loop or on
// focus, so the box's own key handling decides the answer.
void pressKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

TEST(Messages, BoxesSizeThemselvesToTheirText)
{
    // A forty-character middle line is the widest line, so it sets the width; the three lines
    // separated by \r make the box 156 high instead of 132.
    const QString forty(40, u'x');
    struct Case { MessageKind kind; QString text; int width, height, first, second; };
    // Against the empty text (290 wide, button at 90), "abc" grows the width by 15 (2h) and moves
    // the button by 8 (h rounded), so the button stays centred.
    const Case cases[] = {
        {MessageKind::Information, "a\r" + forty + "\rb", 490, 156, 190, 0},
        {MessageKind::Information, "", 290, 132, 90, 0},
        {MessageKind::Information, "가나다", 320, 132, 105, 0},   // 6 bytes: h = 15
        {MessageKind::Information, "abc", 305, 132, 98, 0},       // h = 7.5 rounds to 8 (even)
        {MessageKind::Information, "abcde", 315, 132, 102, 0},    // h = 12.5 rounds to 12 (even)
        {MessageKind::Question, "a\r" + forty + "\rb", 540, 156, 132, 260},
        {MessageKind::Question, "", 340, 132, 32, 160},
    };
    for (const Case& c : cases) {
        const MessageBoxGeometry g = messageBoxGeometry(c.kind, c.text);
        EXPECT_EQ(g.width, c.width) << c.text.toStdString();
        EXPECT_EQ(g.height, c.height) << c.text.toStdString();
        EXPECT_EQ(g.firstButtonLeft, c.first) << c.text.toStdString();
        // Only a question has a second button.
        if (c.kind == MessageKind::Question) {
            EXPECT_EQ(g.secondButtonLeft, c.second);
        }
    }
    // The widget must apply the calculated geometry: the same text gives 490×156 with the button
    // at 190, as in the first case.
    FormKVMessage box("a\r" + forty + "\rb");
    EXPECT_EQ(box.size(), QSize(490, 156));
    EXPECT_EQ(box.okButton()->x(), 190);
    EXPECT_EQ(box.windowTitle(), " 확인");
    EXPECT_EQ(box.okButton()->text(), "     확인[Esc]");
}

TEST(Messages, RoutinesGoThroughTheSink)
{
    // While this recorder lives, every box routine records its box here and takes queued answers
    // instead of showing a window.
    MessageRecorder messages;
    EXPECT_TRUE(ShowMessageOK("C:\\DATA\\MEMO 폴더"));
    messages.queueAnswer(true);
    messages.queueAnswer(false);
    EXPECT_TRUE(AskYesNo("C:\\DATA 삭제?"));
    EXPECT_FALSE(AskYesNo("두번째"));
    EXPECT_FALSE(AskYesNo("세번째")); // the queue is empty: answered no, counted
    // Four entries: the information box and all three questions, including the one no queued
    // answer was left for.
    ASSERT_EQ(messages.count(), 4);
    EXPECT_EQ(messages.at(0).kind, MessageKind::Information);
    EXPECT_EQ(messages.at(0).caption, " 확인");
    EXPECT_EQ(messages.at(0).text, "C:/DATA/MEMO 폴더"); // slashes in the information box only
    EXPECT_EQ(messages.at(1).kind, MessageKind::Question);
    EXPECT_EQ(messages.at(1).text, "C:\\DATA 삭제?");
    // Only the third question found the queue empty.
    EXPECT_EQ(messages.unansweredQuestions(), 1);
    EXPECT_EQ(messages.lastText(), "세번째");
}

TEST(Messages, RecordersNestAndRestoreTheirPredecessor)
{
    MessageRecorder outer;
    {
        // The inner recorder takes boxes while it lives; when it goes out of scope the outer one
        // gets them again, so "inner" never reaches it.
        MessageRecorder inner;
        ShowMessageOK("inner");
        EXPECT_EQ(inner.count(), 1);
    }
    ShowMessageOK("outer");
    EXPECT_EQ(outer.texts(), QStringList{"outer"});
}

TEST(Messages, KeysAnswerTheBoxes)
{
    FormKVMessage info("알림");
    info.show();
    pressKey(&info, Qt::Key_Escape);
    // Escape closes the information box as accepted, the same answer as its one button.
    EXPECT_EQ(info.result(), QDialog::Accepted);
    EXPECT_FALSE(info.isVisible());

    for (const auto& [key, expect] : {std::pair{Qt::Key_Y, QDialog::Accepted}, std::pair{Qt::Key_N, QDialog::Rejected}}) {
        FormKVMessageYN question("계속할까요?");
        question.show();
        pressKey(&question, key);
        EXPECT_EQ(question.result(), expect);
        EXPECT_FALSE(question.isVisible());
    }
    FormKVMessageYN closed("닫기");
    closed.show();
    closed.close(); // the window's close box answers no
    EXPECT_EQ(closed.result(), QDialog::Rejected);
}

// Enter, pressed on the focused button as a user does, answers with that button:
// 예 as the box opens, 아니오 after Tab; the keypad's Enter as well.
TEST(Messages, EnterAnswersWithTheFocusedButton)
{
    struct Case { int key; bool tab; QDialog::DialogCode answer; };
    for (const Case c : {Case{Qt::Key_Return, false, QDialog::Accepted}, Case{Qt::Key_Enter, false, QDialog::Accepted},
                         Case{Qt::Key_Return, true, QDialog::Rejected}, Case{Qt::Key_Enter, true, QDialog::Rejected}}) {
        SCOPED_TRACE(testing::Message() << c.key << (c.tab ? " after Tab" : ""));
        FormKVMessageYN question("저장하지 않고 취소하겠습니까?");
        question.show();
        question.activateWindow();
        // focusWidget is only reported for the active window, so the test waits for activation
        // before checking that 예 has focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&question));
        ASSERT_EQ(QApplication::focusWidget(), question.yesButton());
        if (c.tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), c.tab ? question.noButton() : question.yesButton());
        // keyClick goes to the focused button, so Enter is handled as a user's press on that
        // button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(c.key));
        EXPECT_FALSE(question.isVisible());
        EXPECT_EQ(question.result(), c.answer);
    }
}

TEST(MessagesDeathTest, ABoxNobodyRecordsStopsTheTestAtOnce)
{
    // The threadsafe style runs the test binary again from the start for the dying child instead
    // of only forking, since the Qt application may already be running threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ShowMessageOK("forgotten box"), "without a MessageRecorder: forgotten box");
}
