// The small shared dialogs: they open with their proposals, answer through their
// public fields and modal result, and keep their places and colours in the settings.
#include "common/windows/form_kv_calendar.h"
#include "common/windows/form_kv_scope92.h"
#include "common/widgets/form_font_change.h"
#include "common/settings/messages.h"
#include "common/windows/form_change_no.h"
#include "common/widgets/form_progress.h"
#include "common/data/qt_table.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "support/qt_print.h"
#include "support/table_fixture.h"
#include "xbase/table.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// Each dialog test runs in a fresh data folder with the clock fixed at 2024-03-15 10:00, so dates
// the dialogs propose from today have fixed expected texts.
class DialogTest : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        clock = std::make_unique<nq::ScopedFixedClock>(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    }

    // Reads a position a dialog wrote under its key in LOG/KVPOSITION.INI of the program folder;
    // an empty string means nothing was stored.
    QString storedPlace(const QString& key, const QString& name) const
    {
        return nq::IniFile(programDir() + QStringLiteral("/LOG/KVPOSITION.INI")).readString(key, name, QString());
    }

    // Runs code on the modal dialog once it is up.
    static void whenModal(std::function<void(QWidget*)> act)
    {
        // A zero-delay timer fires only once an event loop runs, which the modal dialog's own loop
        // does, so whenModal is called before the blocking call; a failed ASSERT here returns only
        // from this lambda.
        QTimer::singleShot(0, [act] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
    }

    nq::MessageRecorder messages;
    std::unique_ptr<nq::ScopedFixedClock> clock;
};

// Today drives every proposal: the day and the range end are 2024.03.15, the month is 2024.03 and
// the range starts on the month's first day; choice 3 swaps the day edit for the range edits.
TEST_F(DialogTest, DateScopeProposesAndAnswers)
{
    nq::FormKVScope92 scope;
    scope.show();
    scope.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scope));
    EXPECT_EQ(scope.dayEdit()->text(), QStringLiteral("2024.03.15"));
    EXPECT_EQ(scope.monthEdit()->text(), QStringLiteral("2024.03"));
    EXPECT_EQ(scope.fromEdit()->text(), QStringLiteral("2024.03.01"));
    EXPECT_EQ(scope.toEdit()->text(), QStringLiteral("2024.03.15"));
    EXPECT_TRUE(scope.dayEdit()->isVisible());
    EXPECT_FALSE(scope.fromEdit()->isVisible());
    EXPECT_EQ(scope.palette().color(QPalette::Window), nq::GetFormColor());

    scope.choiceButton(3)->click();
    EXPECT_TRUE(scope.fromEdit()->isVisible());
    EXPECT_FALSE(scope.dayEdit()->isVisible());
    // F12 accepts and hands the choice back through the public fields, and the stored TOP is the
    // dialog's y at that moment.
    QTest::keyClick(&scope, Qt::Key_F12);
    EXPECT_EQ(scope.result(), QDialog::Accepted);
    EXPECT_EQ(scope.ScopeKind, 3);
    EXPECT_EQ(scope.ScopeFrom, QStringLiteral("2024.03.01"));
    EXPECT_EQ(scope.ScopeTo, QStringLiteral("2024.03.15"));
    EXPECT_EQ(storedPlace(QStringLiteral("KVScope92"), QStringLiteral("TOP")), QString::number(scope.y()));

    // Cancel leaves the kind at 0 whatever was chosen; a half-typed date is refused as
    // leaving the box refuses it, and nothing is chosen.
    scope.show();
    scope.choiceButton(2)->click();
    QTest::keyClick(&scope, Qt::Key_Escape);
    EXPECT_EQ(scope.result(), QDialog::Rejected);
    EXPECT_EQ(scope.ScopeKind, 0);

    scope.show();
    scope.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scope));
    scope.choiceButton(1)->click();
    scope.dayEdit()->selectAll();
    QTest::keyClicks(scope.dayEdit(), QStringLiteral("2023"));
    QTest::keyClick(scope.dayEdit(), Qt::Key_Return);   // Enter refuses it at once, the caret kept
    EXPECT_EQ(QApplication::focusWidget(), scope.dayEdit());
    // F12 with the refused date leaves ScopeKind at the 0 the cancel left, and the focus stays in
    // the day edit.
    QTest::keyClick(&scope, Qt::Key_F12);
    EXPECT_EQ(scope.ScopeKind, 0);
    EXPECT_EQ(QApplication::focusWidget(), scope.dayEdit());
}

// The lunar year is the solar year plus 2333, so 2024 gives 4357 and 1984 gives 4317; 평달 marks an
// ordinary month and 윤달 a leap one.
TEST_F(DialogTest, CalendarShowsMonthAndLunarDate)
{
    nq::FormKVCalendar calendar;
    calendar.show();
    EXPECT_EQ(calendar.dateLabel()->text(), QStringLiteral("2024.03.15"));
    EXPECT_EQ(calendar.lunarLabel()->text(), QStringLiteral("4357년 02월 06일 (평달)"));
    EXPECT_EQ(calendar.yearNameLabel()->text(), QStringLiteral("갑진(甲辰)년 / 용"));
    // 1 March 2024 is a Friday: the grid opens with the last days of February.
    EXPECT_EQ(calendar.dayCell(1)->text(), QStringLiteral("25"));
    // Cells count from 1 and weeks start on Sunday: cells 1 to 5 are 25 to 29 February, disabled
    // as another month's, cell 6 is 1 March, and cell 20, fourteen further on, is today marked
    // yellow.
    EXPECT_FALSE(calendar.dayCell(1)->isEnabled());
    EXPECT_EQ(calendar.dayCell(6)->text(), QStringLiteral("1"));
    EXPECT_TRUE(calendar.dayCell(6)->isEnabled());
    EXPECT_TRUE(calendar.dayCell(20)->styleSheet().contains(QStringLiteral("yellow")));

    QTest::keyClick(&calendar, Qt::Key_Right);
    QTest::keyClick(&calendar, Qt::Key_Down);
    // Right then Down moves one day and one week, 15 + 1 + 7 = 23; Up and Left undo both.
    EXPECT_EQ(calendar.CurrentDateText(), QStringLiteral("2024.03.23"));
    QTest::keyClick(&calendar, Qt::Key_Up);
    QTest::keyClick(&calendar, Qt::Key_Left);
    EXPECT_EQ(calendar.CurrentDateText(), QStringLiteral("2024.03.15"));

    calendar.setCurrentDate(QDate(2024, 1, 31));
    calendar.monthBox()->setValue(2);
    // Changing the month keeps the day where it can: 31 January becomes 29 February in this leap
    // year, and the 29 is kept as month 0 wraps to December 2023 and month 13 to January 2024.
    EXPECT_EQ(calendar.CurrentDateText(), QStringLiteral("2024.02.29"));
    calendar.monthBox()->setValue(0);
    EXPECT_EQ(calendar.CurrentDateText(), QStringLiteral("2023.12.29"));
    calendar.monthBox()->setValue(13);
    EXPECT_EQ(calendar.CurrentDateText(), QStringLiteral("2024.01.29"));
    calendar.yearBox()->setValue(2100);
    EXPECT_EQ(calendar.CurrentDateText(), QStringLiteral("2100.01.29"));
    EXPECT_FALSE(calendar.lunarLabel()->text().isEmpty());   // the whole year box converts

    // A month that begins on a Sunday shows the whole week before it first.
    calendar.setCurrentDate(QDate(2024, 9, 1));
    // 1 September 2024 is a Sunday, so cell 1 is 25 August and cell 8, a week on, is the first.
    EXPECT_EQ(calendar.dayCell(1)->text(), QStringLiteral("25"));
    EXPECT_EQ(calendar.dayCell(8)->text(), QStringLiteral("1"));

    calendar.setCurrentDate(QDate(1984, 11, 23));
    EXPECT_EQ(calendar.lunarLabel()->text(), QStringLiteral("4317년 10월 01일 (윤달)"));

    calendar.setCurrentDate(QDate(2024, 3, 15));
    // Accepting records the window's LEFT under xCalendar.
    calendar.done(QDialog::Accepted);
    EXPECT_EQ(storedPlace(QStringLiteral("xCalendar"), QStringLiteral("LEFT")), QString::number(calendar.x()));
}

TEST_F(DialogTest, PickDateKeepsTheCallersDateOnCancel)
{
    QString date = QStringLiteral("1999.12.31");
    whenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_FALSE(nq::PickDate(date));
    EXPECT_EQ(date, QStringLiteral("1999.12.31"));

    whenModal([](QWidget* dialog) {
        QTest::keyClick(dialog, Qt::Key_Right);
        QTest::keyClick(dialog, Qt::Key_F12);
    });
    EXPECT_TRUE(nq::PickDate(date));
    // The accepted date is the fixed clock's day plus one, not 1999.12.31 plus one, so the
    // calendar opened on today rather than on the passed date.
    EXPECT_EQ(date, QStringLiteral("2024.03.16"));
}

TEST_F(DialogTest, ProgressWindows)
{
    nq::FormProgressTerm term;
    term.show();
    EXPECT_EQ(term.pos(), QPoint(100, 100));
    term.SetTitle(QStringLiteral("  고객자료  "));
    term.SetCounter(10);
    term.SetMaximum(50);
    for (int i = 0; i < 3; ++i)
        term.StepIt();
    // SetCounter starts the count at 10 and each StepIt adds one, so three steps give 13, shown
    // against the maximum.
    EXPECT_EQ(term.counterText(), QStringLiteral("13 / 50"));
    EXPECT_EQ(term.position(), 13);
    EXPECT_FALSE(term.Cancelled);
    term.stopButton()->click();
    // The stop button sets Cancelled and also hides the window.
    EXPECT_TRUE(term.Cancelled);
    EXPECT_FALSE(term.isVisible());

    nq::FormProgress plain;
    plain.show();
    plain.SetMaximum(80);
    plain.SetPosition(40);
    // The plain window shows no count with a maximum of 80 but does with 500.
    EXPECT_TRUE(plain.counterText().isEmpty());
    plain.SetMaximum(500);
    plain.SetPosition(250);
    EXPECT_EQ(plain.counterText(), QStringLiteral("250"));
}

TEST_F(DialogTest, FontDialog)
{
    nq::FormFontChange untitled;
    untitled.FontName = QStringLiteral("NanumGothicCoding");
    untitled.FontSize = QStringLiteral("10");
    untitled.show();
    // Without a Title the window title is the bare label with its leading blank; with one, the
    // title follows " : ".
    EXPECT_EQ(untitled.windowTitle(), QStringLiteral(" 폰트(Font)지정"));
    EXPECT_EQ(untitled.sample()->text(), QStringLiteral("현재 지정된 글씨체와 크기입니다"));
    // FontSize is text: the size box takes it as a number, and F12 writes the changed size back as
    // text, "12".
    EXPECT_EQ(untitled.sizeBox()->value(), 10);
    EXPECT_EQ(untitled.fontBox()->currentText(), QStringLiteral("NanumGothicCoding"));

    nq::FormFontChange titled;
    titled.Title = QStringLiteral("고객목록");
    titled.FontSize = QStringLiteral("9");
    titled.show();
    EXPECT_EQ(titled.windowTitle(), QStringLiteral(" 폰트(Font)지정 : 고객목록"));
    titled.sizeBox()->setValue(12);
    EXPECT_EQ(titled.sample()->font().pointSize(), 12);
    QTest::keyClick(&titled, Qt::Key_F12);
    EXPECT_EQ(titled.result(), QDialog::Accepted);
    EXPECT_EQ(titled.FontSize, QStringLiteral("12"));
}

// A numbered table: numbers 1 to 4 in record order, number 2 marked deleted.
class NumberChangeTest : public DialogTest {
protected:
    // The table is created through the xbase engine, and the test is skipped if that fails;
    // numbers go through ManagementNumber so each fills NO's ten characters, and names carry
    // blanks the dialog must trim.
    void SetUp() override
    {
        DialogTest::SetUp();
        const auto created = xb::Table::create(dataFile(QStringLiteral("NUMS.DBF")).toStdString(),
                                               {{"NO", xb::FieldType::Character, 10, 0},
                                                {"NAME", xb::FieldType::Character, 20, 0}});
        if (!created.ok())
            GTEST_SKIP() << "the table engine cannot create tables yet: " << created.message();
        table.setFolder(dataDir());
        table.setTableName(QStringLiteral("NUMS.DBF"));
        // NO is indexed and ordered by, and goTop leaves number 1 as the current record for
        // open().
        ASSERT_TRUE(table.openIndexed({{"NO", "NO", false}}, false).ok());
        for (int n = 1; n <= 4; ++n) {
            ASSERT_TRUE(table.append().ok());
            ASSERT_TRUE(table.setText(QStringLiteral("NO"), nq::ManagementNumber(QString::number(n))).ok());
            ASSERT_TRUE(table.setText(QStringLiteral("NAME"), QStringLiteral("  이름%1 ").arg(n)).ok());
            // Record 2 is marked deleted before its commit, so it is stored but marked.
            if (n == 2) {
                ASSERT_TRUE(table.deleteRecord().ok());
            }
            ASSERT_TRUE(table.commit().ok());
        }
        ASSERT_TRUE(table.setOrder(QStringLiteral("NO")).ok());
        ASSERT_TRUE(table.goTop().ok());
    }

    // Copies the current record's number and name into the dialog's public fields before it is
    // shown.
    void open(nq::FormChangeNo& dialog)
    {
        dialog.DataSet = &table;
        dialog.NumberField = QStringLiteral("NO");
        dialog.CurrentNumber = table.text(QStringLiteral("NO"));
        dialog.HasName = true;
        dialog.CurrentName = table.text(QStringLiteral("NAME"));
        dialog.show();
    }

    void typeNumber(nq::FormChangeNo& dialog, const QString& number)
    {
        dialog.newNumberEdit()->clear();
        QTest::keyClicks(dialog.newNumberEdit(), number);
        // F12 is the accept key; a refusal leaves the dialog up with its text in resultText.
        QTest::keyClick(&dialog, Qt::Key_F12);
    }

    nq::QtTable table;
};

TEST_F(NumberChangeTest, ChangeNoRefusesEmptyAndUsedNumbers)
{
    nq::FormChangeNo dialog;
    open(dialog);
    EXPECT_EQ(dialog.CurrentRecNo, 1u);
    EXPECT_EQ(dialog.NextRecNo, 3u);   // the deleted record is skipped
    EXPECT_EQ(dialog.newNameEdit()->text(), QStringLiteral("이름1"));

    struct Case {
        const char* typed;
        const char* refusal;   // nullptr: accepted
    };
    // A blank number, and any number a live record holds, its own included, are refused; 2 is free
    // because only the deleted record has it, and the answer comes back padded with the name
    // trimmed.
    const Case cases[] = {
        {"   ", "변경후 고유번호가 공백이므로 작업이 불가능합니다."},
        {"1", "변경후 고유번호가 이미 존재하므로 작업이 불가능합니다."},   // its own number
        {"3", "변경후 고유번호가 이미 존재하므로 작업이 불가능합니다."},
        {"2", nullptr},   // only a deleted record has it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeNumber(dialog, QString::fromUtf8(c.typed));
        if (c.refusal) {
            EXPECT_EQ(dialog.resultText(), QString::fromUtf8(c.refusal));
            EXPECT_TRUE(dialog.isVisible());
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.NewNumber, QStringLiteral("         2"));
            EXPECT_EQ(dialog.NewName, QStringLiteral("이름1"));
        }
        // The table's order is checked after every attempt, refused or not.
        EXPECT_EQ(table.order(), 1);
    }
    EXPECT_FALSE(storedPlace(QStringLiteral("xChangeNo"), QStringLiteral("TOP")).isEmpty());
}

TEST_F(NumberChangeTest, ChangeNoOnTheLastRecordAndItsCheckBox)
{
    // On the last record there is no next, so NextRecNo equals CurrentRecNo, 4; the choice 1
    // stored under xChangeNo beforehand comes back as MoveToNextAfterChange.
    ASSERT_TRUE(table.goBottom().ok());
    ASSERT_TRUE(nq::WriteFoundChoice(QStringLiteral("xChangeNo"), 1).ok());
    nq::FormChangeNo dialog;
    open(dialog);
    EXPECT_EQ(dialog.CurrentRecNo, 4u);
    EXPECT_EQ(dialog.NextRecNo, 4u);
    typeNumber(dialog, QStringLiteral("123"));
    EXPECT_EQ(dialog.NewNumber, QStringLiteral("       123"));
    EXPECT_TRUE(dialog.MoveToNextAfterChange);
}

TEST_F(DialogTest, ChangeNoAutoReturnsThePaddedStartNumber)
{
    nq::FormChangeNoAuto dialog;
    dialog.CurrentNumber = QStringLiteral("        17");
    dialog.show();
    // F12 on the empty edit gets the same blank refusal as FormChangeNo and keeps the dialog up;
    // "100" then comes back padded to ten characters.
    QTest::keyClick(&dialog, Qt::Key_F12);
    EXPECT_EQ(dialog.resultText(), QStringLiteral("변경후 고유번호가 공백이므로 작업이 불가능합니다."));
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClicks(dialog.newNumberEdit(), QStringLiteral("100"));
    QTest::keyClick(&dialog, Qt::Key_F12);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.StartNumber, QStringLiteral("       100"));
    EXPECT_FALSE(storedPlace(QStringLiteral("xChangeNoAuto"), QStringLiteral("LEFT")).isEmpty());
}

} // namespace
