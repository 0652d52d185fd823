// TxEdit with real key, mouse and input-method events under the offscreen platform:
// the masked text (dates, save-literals on and off, Hangul in character positions,
// paste, a paste that would not fit refused), phones typed with their separators, dates as people type and paste them, the
// number display and pasted numbers, focus moves, the focus colour and Esc; what is
// typed or pasted after a click at a box's left edge, middle or right edge (a value
// put in ahead replaced whole, a number kept whole, a phone's prefix kept or replaced).
#include "common/settings/messages.h"
#include "common/text/routines_phones.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/tx_edit_number.h"
#include "support/box_probe.h"
#include "support/qt_print.h"
#include "support/window_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

namespace {

using nq::test::Edge;
// How a box is entered: by a click at one of its edges, or by Tab (nothing).
using Entry = std::optional<Edge>;

// A window with three fields in tab order; the middle one is the field under test.
class TxEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        for (auto** e : {&before, &edit, &after}) {
            *e = new nq::TxEdit(window.get());
            layout->addWidget(*e);
        }
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        edit->setFocus(Qt::MouseFocusReason);
        // The box's own tests read it as it is typed, on purpose.
        nq::SetUnfinishedReadCheck([](const nq::TxEdit&) {});
    }
    void TearDown() override { nq::SetUnfinishedReadCheck({}); }

    // Key presses as a keyboard sends them; a Hangul syllable comes as key text.
    void type(const QString& keys)
    {
        for (QChar ch : keys) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(edit, char(ch.unicode()));
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
    }

    void sendInputMethod(const QString& preedit, const QString& commit)
    {
        QInputMethodEvent e(preedit, {});
        e.setCommitString(commit);
        QApplication::sendEvent(edit, &e);
    }

    // Ctrl+V of pasted into the box with this format, entered from the next box: over
    // the whole of initial, or with the caret on its start when it is empty (nullptr).
    void pasteInto(const char* format, const char* initial, const char* pasted)
    {
        after->setFocus(Qt::TabFocusReason);
        edit->setTextFormat(QString::fromLatin1(format));
        edit->setText(initial ? QString::fromUtf8(initial) : QString());
        edit->setFocus(Qt::MouseFocusReason);
        if (initial)
            edit->selectAll();
        else
            QTest::keyClick(edit, Qt::Key_Home);
        QApplication::clipboard()->setText(QString::fromUtf8(pasted));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

    // The box, with this format and value (put in ahead, or stored), entered from the
    // next box by Tab or by a click, what is typed or else pasted, the box left: its text.
    QString enteredAndLeft(const char* format, const char* value, bool suggested, Entry where, const char* typed,
                           const char* pasted)
    {
        after->setFocus(Qt::TabFocusReason);
        edit->setTextFormat(QString::fromLatin1(format));
        if (suggested)
            edit->suggest(QString::fromUtf8(value));
        else
            edit->setText(QString::fromUtf8(value));
        if (where) {
            nq::test::clickAt(edit, *where);
        } else {
            before->setFocus(Qt::TabFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
        }
        EXPECT_TRUE(edit->hasFocus());
        if (typed) {
            type(QString::fromUtf8(typed));
        } else {
            QApplication::clipboard()->setText(QString::fromUtf8(pasted));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        }
        after->setFocus(Qt::TabFocusReason);
        return nq::test::BoxProbe::typed(*edit);
    }

    std::unique_ptr<QWidget> window;
    nq::TxEdit* before = nullptr;
    nq::TxEdit* edit = nullptr;
    nq::TxEdit* after = nullptr;
};

struct MaskCase {
    const char* format;
    const char* initial;    // set through setText before typing (nullptr: none)
    const char* typed;
    const char* text;       // text() afterwards
    const char* shown;      // editText() afterwards
};

TEST_F(TxEditTest, MaskCasesWithTypedKeys)
{
    const MaskCase cases[] = {
        {"9999.99.99", nullptr, "", "    .  .  ", "____.__.__"},
        {"####.##.##", nullptr, "20241", "2024.1 .  ", "2024.1_.__"},
        {"9999.99.99", nullptr, "20240115", "2024.01.15", "2024.01.15"},
        {"9999.99.99", nullptr, "2024.1.5", "2024.01.5 ", "2024.01.5_"},   // a point after one digit pads it
        {"9999.99.99", nullptr, "12a34", "1234.  .  ", "1234.__.__"},      // a letter is refused
        {"9999.99.99;0;_", nullptr, "20240115", "20240115", "2024.01.15"},
        {"9999.99.99;0;_", nullptr, "2024", "2024", "2024.__.__"},
        {"9999.99.99;0;_", "20240115", "", "20240115", "2024.01.15"},
        {"9999.99.99", "2024.1.5", "", "2024.1 .5 ", "2024.1_.5_"},
        {"9999.99.99", "20240115", "", "2024.01.15", "2024.01.15"},
        {"999-99-99999;0; ", nullptr, "1234567890", "1234567890", "123-45-67890"},
        {"##:##", nullptr, "930", "93:0 ", "93:0_"},
        {"99:99:99", "12:30:45", "", "12:30:45", "12:30:45"},
        {">LLL", nullptr, "abc", "ABC", "ABC"},
        {"LLLL;0;*", nullptr, "한글", "한글", "한글"},
        {"CCC;0;_", nullptr, "한글", "한", "한_"},            // the second syllable would be split: refused
        {"CCCC;0;_", nullptr, "a한b", "a한b", "a한b"},
        {"999-999", "123-456", "", "123-456", "123-456"},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.format);
        edit->setTextFormat(QString());
        edit->setTextFormat(QString::fromUtf8(c.format));
        edit->setText(c.initial ? QString::fromUtf8(c.initial) : QString());
        edit->setFocus(Qt::MouseFocusReason);
        edit->setSelection(0, 1);
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QString::fromUtf8(c.text));
        EXPECT_EQ(edit->QLineEdit::text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(TxEditTest, PhonesTypedWithTheirDashesKeepEveryDigitShownAgainAndEdited)
{
    struct PhoneCase {
        const char* format;
        const char* initial;   // the stored value the box shows first (nullptr: an empty box)
        const char* typed;     // from the box's first position
        const char* text;
        const char* shown;
    };
    const PhoneCase cases[] = {
        {"####-#########", nullptr, "02-1234-5678", "02  -1234-5678", "02__-1234-5678"},
        {"####-#########", nullptr, "031-123-4567", "031 -123-4567 ", "031_-123-4567_"},
        {"####-#########", nullptr, "0505-1234-5678", "0505-1234-5678", "0505-1234-5678"},
        {"####-#########", nullptr, "010-1234-5678", "010 -1234-5678", "010_-1234-5678"},
        {"####-#########", nullptr, "0212345678", "0212-345678   ", "0212-345678___"},
        {"###-##########", nullptr, "010-1234-5678", "010-1234-5678 ", "010-1234-5678_"},
        {"###-##########", nullptr, "02-1234-5678", "02 -1234-5678 ", "02_-1234-5678_"},
        // Other separators end the area code as its dash does; "(" takes no place.
        {"####-#########", nullptr, "(02) 1234-5678", "02  -1234-5678", "02__-1234-5678"},
        {"####-#########", nullptr, "02) 1234-5678", "02  -1234-5678", "02__-1234-5678"},
        {"####-#########", nullptr, "02 1234 5678", "02  -1234 5678", "02__-1234 5678"},
        {"###-##########", nullptr, "(010) 1234-5678", "010-1234-5678 ", "010-1234-5678_"},
        // A new number typed over a shown one: the dash ends the old area code.
        {"####-#########", "031 -123-4567", "02-1234-5678", "02  -1234-5678", "02__-1234-5678"},
        {"####-#########", "02  -1234-5678", "", "02  -1234-5678", "02__-1234-5678"},
        {"####-#########", "02-1234-5678", "", "02  -1234-5678", "02__-1234-5678"},
    };
    for (const PhoneCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + (c.initial ? c.initial : "") + " " + c.typed);
        edit->setTextFormat(QString());
        edit->setTextFormat(QString::fromUtf8(c.format));
        edit->setText(c.initial ? QString::fromUtf8(c.initial) : QString());
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(edit, Qt::Key_Home);
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QString::fromUtf8(c.text));
        EXPECT_EQ(edit->QLineEdit::text(), QString::fromUtf8(c.shown));
        // Stored and shown again, then edited: a digit overwritten in the last group
        // changes that digit only.
        const QString stored = nq::test::BoxProbe::typed(*edit);
        after->setFocus(Qt::MouseFocusReason);
        edit->setText(stored);
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), stored);
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Left);
        const int last = edit->caretPosition();
        type(QStringLiteral("9"));
        QString edited = stored;
        edited[last] = u'9';
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), edited);
    }
    // Pasted with its dashes, as typed.
    edit->setTextFormat(QStringLiteral("####-#########"));
    edit->setText(QString());
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_Home);
    QApplication::clipboard()->setText(QStringLiteral("02-1234-5678"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("02  -1234-5678"));
}

TEST_F(TxEditTest, BackspaceDeleteAndCaretNeverSplitHangul)
{
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    type(QStringLiteral("2024"));
    EXPECT_EQ(edit->caretPosition(), 5);   // behind the literal
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("202 .  .  "));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral(" 02 .  .  "));

    edit->setTextFormat(QStringLiteral("CCCC;0;_"));
    edit->setText(QStringLiteral("한글"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Right);
    EXPECT_EQ(edit->caretPosition(), 2);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("글"));   // the overwrite caret covers the whole syllable
    type(QStringLiteral("x"));                               // overwriting half a syllable blanks the rest of it
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("한x"));
    EXPECT_EQ(edit->GetTextLength(), 4);   // a position left empty is refused: the value held before, 한글
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->caretPosition(), 0);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("  x"));
}

TEST_F(TxEditTest, SwitchingTextFormatMovesLiteralsAndLimits)
{
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    edit->setText(QStringLiteral("2024.01.15"));
    EXPECT_EQ(edit->maxLength(), 10);
    edit->setTextFormat(QString());
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("20240115"));
    EXPECT_EQ(edit->maxLength(), 0);
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2024.01.15"));

    edit->setTextFormat(QStringLiteral("###-###"));
    edit->setText(QStringLiteral("123-456"));
    edit->setTextFormat(QString());
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("123456"));
    edit->setTextFormat(QStringLiteral("###-###"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("123-456"));
}

TEST_F(TxEditTest, PasteAndCutGoThroughTheMask)
{
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    for (const char* clip : {"2024.01.15", "20240115"}) {
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Home);
        QApplication::clipboard()->setText(QString::fromLatin1(clip));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2024.01.15")) << clip;
    }
    // Beside a date (which takes no word: below), a character no position takes is passed over.
    edit->setTextFormat(QStringLiteral("999999"));
    QTest::keyClick(edit, Qt::Key_Home);
    QApplication::clipboard()->setText(QStringLiteral("20x4"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("204   "));
    EXPECT_EQ(edit->caretPosition(), 3);

    edit->setTextFormat(QStringLiteral("9999.99.99"));
    edit->setText(QStringLiteral("2024.01.15"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2024.01.15"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("    .  .  "));

    edit->setTextFormat(QStringLiteral("CCCCCC;0;_"));
    QApplication::clipboard()->setText(QStringLiteral("가나다"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("가나다"));
}

// Pastes with Ctrl+V over phone, date, number and post code masks: what no position
// takes is passed over, separators end their run as typed ones do, blanks and dashes
// of the last run give way to a digit at the end, and a paste that would still lose
// a letter or digit is refused with a message, the box as it was.
TEST_F(TxEditTest, APasteComesInWholeOrNotAtAll)
{
    nq::MessageRecorder messages;
    struct Case {
        const char* format;
        const char* initial;   // the box's value before (nullptr: empty)
        const char* pasted;
        const char* text;      // text() afterwards
        const char* lost;      // nullptr: pasted; otherwise what the refusal names
    };
    const Case cases[] = {
        {"####-#########", nullptr, "(02) 1234-5678", "02  -1234-5678", nullptr},
        {"####-#########", nullptr, "(02)1234-5678", "02  -1234-5678", nullptr},
        {"####-#########", nullptr, "02-1234-5678", "02  -1234-5678", nullptr},
        {"####-#########", nullptr, "0212345678", "02  -1234-5678", nullptr},   // laid out as the number
        {"####-#########", nullptr, " 02-1234-5678\n", "02  -1234-5678", nullptr},
        {"####-#########", nullptr, "( 02 ) 1234 - 5678", "02  -1234-5678", nullptr},
        {"####-#########", nullptr, "02 - 1234 - 5678", "02  -1234-5678", nullptr},
        {"####-#########", nullptr, "(0505) 1234-5678", "0505-1234-5678", nullptr},
        {"####-#########", nullptr, "02-1234-56789", "02  -123456789", nullptr},
        {"####-#########", "031 -123-4567", "(02) 1234-5678", "02  -1234-5678", nullptr},   // over the whole box
        {"###-##########", nullptr, "(010) 1234-5678", "010-1234-5678 ", nullptr},
        {"99:99", nullptr, "9:30", "09:30", nullptr},   // a time padded as typing pads it
        {"99:99", nullptr, "123:45", "  :  ", "5"},
        {"9999", nullptr, "1,234", "1234", nullptr},
        {"9999", "12", "12345", "12  ", "5"},
        {"###-###", nullptr, "(우) 123-456", "123-456", nullptr},
        {"999-999", nullptr, "12345", "123-45 ", nullptr},   // stored as "12345" (masked_value.h)
        // A point or dash of a number that no position takes: joined, the digits
        // would be another number.
        {"9999", nullptr, "1.5", "    ", "."},
        {"9999", nullptr, "-3", "    ", "-"},
        {"9999", nullptr, "1,500-", "    ", "-"},
        {"9999", "12", "3.4", "12  ", "."},
        {"99", nullptr, "- 1", "  ", "-"},
        {"9999", nullptr, "12.", "12  ", nullptr},            // a closing point changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.pasted);
        messages.clear();
        pasteInto(c.format, c.initial, c.pasted);
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QString::fromUtf8(c.text));
        if (!c.lost) {
            EXPECT_EQ(messages.count(), 0);
            continue;
        }
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("붙여넣지 않았습니다: \"") + QString::fromUtf8(c.pasted).trimmed()
                                                + QStringLiteral("\"\r칸에 자리가 모자라 \"") + QString::fromUtf8(c.lost)
                                                + QStringLiteral("\"이(가) 빠지게 됩니다.")});
    }
}

// A phone box reads a paste as one phone number: its groups go in whatever separates
// them (points as on a business card, "+82" for the leading 0), and a text that holds
// more than a number is refused with the rule, the box as it was: its digits joined
// would be another number.
TEST_F(TxEditTest, APhoneBoxTakesAPastedNumberOrRefusesMore)
{
    nq::MessageRecorder messages;
    struct Case {
        const char* format;
        const char* initial;   // the box's value before (nullptr: empty)
        const char* pasted;
        const char* text;      // text() afterwards
        bool refused;
    };
    const Case cases[] = {
        {"####-#########", nullptr, "010.1234.5678", "010 -1234-5678", false},
        {"###-##########", nullptr, "010.1234.5678", "010-1234-5678 ", false},
        {"####-#########", nullptr, "02.123.4567", "02  -123-4567 ", false},
        {"####-#########", "02  -1234-5678", "031.123.4567", "031 -123-4567 ", false},
        {"####-#########", nullptr, "+82-2-123-4567", "02  -123-4567 ", false},
        {"###-##########", nullptr, "+82 10-1234-5678", "010-1234-5678 ", false},
        // The marks of a word processor, a web page, an input method's wide mode, a
        // sheet's cells: read as the plain ones they stand for, the number laid out as
        // the box lays out any number it takes.
        {"####-#########", nullptr, "02\u2013123\u20134567", "02  -123-4567 ", false},
        {"####-#########", nullptr, "02\u00A0123\u00A04567", "02  -123-4567 ", false},
        {"###-##########", nullptr, "\uFF10\uFF11\uFF10-\uFF11\uFF12\uFF13\uFF14-\uFF15\uFF16\uFF17\uFF18",
         "010-1234-5678 ", false},
        {"####-#########", nullptr, "02\t123\t4567", "02  -123-4567 ", false},
        {"####-#########", nullptr, "02.123.4567.", "02  -123-4567 ", false},
        {"####-#########", nullptr, "02\u2013123\u20134567\u2013\uFF18", "    -         ", true},
        {"####-#########", "02  -1234-5678", "(02) 1234-5678 내선 123", "02  -1234-5678", true},
        {"###-##########", nullptr, "010-1234-5678 홍길동", "   -          ", true},
        {"####-#########", nullptr, "+1 212-555-0100", "    -         ", true},
        {"####-#########", nullptr, "02-123-4567-8", "    -         ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.pasted);
        messages.clear();
        pasteInto(c.format, c.initial, c.pasted);
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QString::fromUtf8(c.text));
        if (!c.refused) {
            EXPECT_EQ(messages.count(), 0);
            continue;
        }
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("붙여넣지 않았습니다: \"") + QString::fromUtf8(c.pasted)
                                                + QStringLiteral("\"\r") + QString::fromUtf8(nq::kPhoneNumberRule)
                                                + QLatin1Char('.')});
    }
}

// A click anywhere into an empty box puts the caret on its start, and a paste or
// typing over a selection of a box that holds nothing else starts there: a phone
// comes in whole. On a box that holds something the click stays.
TEST_F(TxEditTest, AnEmptyBoxTakesWhatIsTypedOrPastedFromItsStart)
{
    edit->setTextFormat(QStringLiteral("####-#########"));
    const QPoint middle(edit->width() * 3 / 5, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, {}, middle);
    EXPECT_EQ(edit->caretPosition(), 0);
    QApplication::clipboard()->setText(QStringLiteral("(02) 1234-5678"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("02  -1234-5678"));

    QTest::mouseClick(edit, Qt::LeftButton, {}, middle);
    EXPECT_GT(edit->caretPosition(), 5);
    // A paste over the number part of an empty phone box, as the company window
    // selects it on entering, goes in from the start too.
    edit->clear();
    edit->setSelection(5, 9);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("02  -1234-5678"));
    edit->clear();
    QTest::mouseClick(edit, Qt::LeftButton, {}, middle);
    type(QStringLiteral("031-123-4567"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("031 -123-4567 "));
    edit->clear();
    edit->setSelection(5, 9);
    type(QStringLiteral("010-1234-5678"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("010 -1234-5678"));
}

TEST_F(TxEditTest, KoreanInputMethodComposesWithoutTouchingTheMask)
{
    edit->setTextFormat(QStringLiteral("CCCCCC;1;_"));
    QTest::keyClick(edit, Qt::Key_Home);
    sendInputMethod(QStringLiteral("ㅎ"), QString());
    sendInputMethod(QStringLiteral("하"), QString());
    EXPECT_EQ(edit->QLineEdit::text(), QStringLiteral("______"));   // pre-edit is drawn, not stored
    sendInputMethod(QStringLiteral("ㄱ"), QStringLiteral("한"));
    EXPECT_EQ(edit->QLineEdit::text(), QStringLiteral("한____"));
    sendInputMethod(QString(), QStringLiteral("글"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("한글  "));
    EXPECT_EQ(edit->caretPosition(), 4);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("_"));     // the caret is back on the next position

    // A date field takes a digit committed by the input method, refuses a syllable.
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Home);
    sendInputMethod(QString(), QStringLiteral("2"));
    sendInputMethod(QString(), QStringLiteral("한"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2   .  .  "));

    // A plain field counts bytes: a commit that would pass the limit is refused.
    edit->setTextFormat(QString());
    edit->setMaxLength(4);
    edit->clear();
    sendInputMethod(QString(), QStringLiteral("한글"));
    sendInputMethod(QString(), QStringLiteral("말"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("한글"));
}

TEST_F(TxEditTest, PlainFieldLimitsBytes)
{
    edit->setMaxLength(5);
    type(QStringLiteral("한글ab"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("한글a"));
    EXPECT_EQ(edit->GetTextLength(), 5);
}

TEST(TxEditNumber, DisplayRuleKeepsEveryNumber)
{
    struct Case {
        const char* format;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"999,999,999", "7654321", "  7,654,321"},
        {"999,999,999", "-5678", "     -5,678"},
        {"999,999,999", "", "           "},
        {"999,999,999", "12a3", "        123"},
        {"999,999,999", "0", "          0"},
        {"999,999,999", "  1,234", "      1,234"},
        {"9,999", "1234", "1,234"},
        // Values the format cannot hold widen the text instead of changing the number.
        {"9,999", "987654", "987,654"},
        {"999,999,999", "-999999999", "-999,999,999"},
        {"999,999,999", "12.5", "       12.5"},
        {"999,999,999", "1234.00", "      1,234"},
        {"9,999,999,999,999", "-1234567890123", "-1,234,567,890,123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nq::formatNumberText(QString::fromLatin1(c.value), QString::fromLatin1(c.format)),
                  QString::fromLatin1(c.shown))
            << c.format << " " << c.value;
}

TEST_F(TxEditTest, NumberModeTypingAndExit)
{
    struct Case {
        const char* format;
        const char* typed;
        const char* shownOnExit;
    };
    const Case cases[] = {
        {"999,999,999", "7654321", "  7,654,321"},
        {"999,999,999", "12.5", "        125"},     // '.' is refused as it is typed: an amount has no fraction
        {"9,999", "123456", "1,234"},              // digits beyond the format are refused as typed
        {"9,999", "-1234", "-1,234"},              // the sign widens the text, the last digit stays
        {"999,999", "1,2a3", "    123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setTextFormat(QString::fromLatin1(c.format));
        edit->clear();
        edit->setFocus(Qt::MouseFocusReason);
        type(QString::fromLatin1(c.typed));
        after->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QString::fromLatin1(c.shownOnExit));
        EXPECT_EQ(edit->maxLength(), 0);
    }
    edit->setText(QStringLiteral("0"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("      0"));
}

TEST_F(TxEditTest, ADateTypedOverAShownOneLeavesNothingOfIt)
{
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    edit->setText(QStringLiteral("2024.12.25"));
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_Home);
    type(QStringLiteral("2023.3.5."));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2023.03.05"));
}

// Dates typed and pasted: what the box holds, whether it may be left (a date left
// part-filled or one the calendar lacks brings the focus back with its message), and
// whether a save may store it (masked_value.h: empty or a whole date, never a year
// of two digits taken for 20xx, never "0000.00.00").
TEST_F(TxEditTest, DateFieldsTakeDatesAsTypedAndPasted)
{
    nq::MessageRecorder messages;
    struct Case {
        const char* format;
        const char* typed;   // typed keys, or
        const char* pasted;  // what Ctrl+V pastes at the start of the empty field
        const char* text;    // text() afterwards
        bool leaves;         // leaving the field is allowed; otherwise the focus stays
        bool stores;         // a save may store it
    };
    const Case cases[] = {
        {"9999.99.99", "2024.5.1.", nullptr, "2024.05.01", true, true},   // a point after one digit pads it
        {"9999.99.99", "2024.12.3.", nullptr, "2024.12.03", true, true},
        {"9999.99.99", "20240501", nullptr, "2024.05.01", true, true},
        {"9999.99.99", "0000.00.00", nullptr, "0000.00.00", false, false},  // no day (checkDate below)
        {"9999.99.99", "", nullptr, "    .  .  ", true, true},             // empty
        {"####.##.##", "2024.5.1.", nullptr, "2024.05.01", true, true},
        {"9999.99", "2024.5.", nullptr, "2024.05", true, true},
        {"99.99", "5.1.", nullptr, "05.01", true, true},
        {"99.99", "02.29", nullptr, "02.29", true, true},                  // a yearly day of leap years
        {"99.99", "04.31", nullptr, "04.31", false, false},
        // The day begun after a point is padded as the box is left (and by a save's check).
        {"9999.99.99", "2024.5.1", nullptr, "2024.05.1 ", true, false},
        {"9999.99.99", "202", nullptr, "202 .  .  ", false, false},
        {"9999.99.99", "26-01-05", nullptr, "26  .01.05", false, false},   // whose century?
        {"9999.99.99", "2026/1/5", nullptr, "2026.1 .5 ", false, false},
        {"9999.99.99", "2026.02.30", nullptr, "2026.02.30", false, false},
        {"9999.99.99", "2026.13.01", nullptr, "2026.13.01", false, false},
        {"9999.99.99", "2026.00.10", nullptr, "2026.00.10", false, false},
        {"9999.99.99", "0026.01.05", nullptr, "0026.01.05", false, false},
        {"9999.99.99", "2023.02.29", nullptr, "2023.02.29", false, false},
        {"9999.99.99", "2024.02.29", nullptr, "2024.02.29", true, true},
        {"9999.99", "2026.13", nullptr, "2026.13", false, false},
        {"99.99", "13.01", nullptr, "13.01", false, false},
        {"99.99", "04.32", nullptr, "04.32", false, false},
        {"9999.99.99", nullptr, "2024-05-01", "2024.05.01", true, true},
        {"9999.99.99", nullptr, "2024/05/01", "2024.05.01", true, true},
        {"9999.99.99", nullptr, "20240501", "2024.05.01", true, true},
        {"9999.99.99", nullptr, "2024.5.1", "2024.05.01", true, true},
        {"9999.99.99", nullptr, " 2024. 5. 1. ", "2024.05.01", true, true},
        {"9999.99.99", nullptr, "2026/1/5", "2026.01.05", true, true},
        {"9999.99.99", nullptr, "2026.02.30", "2026.02.30", false, false},
        {"9999.99.99", nullptr, "2026.13.01", "2026.13.01", false, false},
        {"9999.99", nullptr, "2024-05", "2024.05", true, true},
        {"9999.99.99", nullptr, "24-05-01", "24  .05.01", false, false},  // no common form: through the mask, and refused
        {"9999.99.99", nullptr, "26-01-05", "26  .01.05", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + (c.typed ? c.typed : c.pasted));
        messages.clear();
        after->setFocus(Qt::TabFocusReason);
        edit->setTextFormat(QString::fromLatin1(c.format));
        edit->clear();
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(edit, Qt::Key_Home);
        if (c.typed) {
            type(QString::fromLatin1(c.typed));
        } else {
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QString::fromLatin1(c.text));
        EXPECT_EQ(edit->holdsStorableValue(), c.stores);
        after->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (c.leaves) {
            EXPECT_TRUE(after->hasFocus());
            EXPECT_EQ(messages.count(), 0);
            continue;
        }
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(messages.count(), 1);
        EXPECT_TRUE(messages.lastText().endsWith(QString::fromUtf8(nq::kInvalidDateMessage))) << messages.lastText().toStdString();
        QTest::keyClick(edit, Qt::Key_Escape);   // abandons the change; then the field may be left
        after->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(after->hasFocus());
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), nq::MaskedText(nq::EditMask(QString::fromLatin1(c.format))).text());
    }
    // A box whose calendar follows another box asks it at each save: the same text is
    // a day of one and not of the other, and a blank mark takes a day of both. Left,
    // the box takes a day of either, as the other box may still change (a blank mark
    // too); no day of either stays no day.
    auto calendar = nq::DateCalendar::Lunar;
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    edit->setDateCalendar([&calendar] { return calendar; });
    int position = -1;
    for (const auto& [date, lunar, solar, both, leaves] :
         {std::tuple{"2023.02.30", true, false, false, true}, std::tuple{"2023.01.31", false, true, false, true},
          std::tuple{"2023.02.31", false, false, false, false}, std::tuple{"2023.02.15", true, true, true, true}}) {
        SCOPED_TRACE(date);
        edit->setText(QString::fromLatin1(date));   // lunar 2023: 29 days in the 1st month, 30 in the 2nd
        calendar = nq::DateCalendar::Lunar;
        EXPECT_EQ(edit->holdsStorableValue(), lunar);
        calendar = nq::DateCalendar::Solar;
        EXPECT_EQ(edit->holdsStorableValue(), solar);
        calendar = nq::DateCalendar::SolarAndLunar;
        EXPECT_EQ(edit->holdsStorableValue(), both);
        EXPECT_EQ(edit->Validate(position), leaves);
    }
    edit->setDateCalendar({});
}

// The one rule of a date box, for every mask and calendar: what is left and saved.
TEST(TxEditDate, OneRuleDecidesWhatADateBoxHolds)
{
    using C = nq::DateCalendar;
    using F = nq::DateFault;
    struct Case {
        const char* format;
        const char* text;
        C calendar;
        bool required;
        bool zeroCommand;
        F fault;
        int position;
    };
    const Case cases[] = {
        {"9999.99.99", "2024.02.29", C::Solar, false, false, F::None, -1},
        {"9999.99.99", "2023.02.29", C::Solar, false, false, F::NotADay, 8},
        {"9999.99.99", "2026.04.31", C::Solar, false, false, F::NotADay, 8},
        {"9999.99.99", "2026.13.01", C::Solar, false, false, F::NotADay, 5},
        {"9999.99.99", "26  .01.05", C::Solar, false, false, F::NotADay, 2},
        {"9999.99.99", "0026.01.05", C::Solar, false, false, F::NotADay, 0},
        {"9999.99.99", "2026.01.  ", C::Solar, false, false, F::NotADay, 8},
        {"9999.99.99", "0000.00.00", C::Solar, false, false, F::NotADay, 0},
        {"9999.99.99", "0000.00.00", C::Solar, false, true, F::None, -1},     // the family's removal
        {"9999.99.99", "    .  .  ", C::Solar, false, false, F::None, -1},
        {"9999.99.99", "    .  .  ", C::Solar, true, false, F::Missing, 0},
        {"9999.99.99", "    .  .  ", C::Lunar, true, true, F::Missing, 0},
        {"9999.99.99", "2026.02.30", C::Lunar, true, false, F::NotADay, 8},   // lunar 2026/2: 29 days
        {"9999.99.99", "2026.01.30", C::Lunar, false, false, F::None, -1},    // lunar 2026/1: 30 days
        {"9999.99.99", "2023.02.30", C::Lunar, false, false, F::None, -1},    // not its leap 2nd month of 29
        {"9999.99.99", "2023.01.30", C::Lunar, false, false, F::NotADay, 8},
        {"9999.99.99", "2023.01.31", C::Lunar, false, false, F::NotADay, 8},
        {"9999.99.99", "2023.02.30", C::Solar, false, false, F::NotADay, 8},
        {"9999.99.99", "1800.01.30", C::Lunar, false, false, F::None, -1},    // before the lunar table
        {"9999.99.99", "2023.02.30", C::SolarOrLunar, false, false, F::None, -1},
        {"9999.99.99", "2023.01.31", C::SolarOrLunar, false, false, F::None, -1},
        {"9999.99.99", "2023.02.31", C::SolarOrLunar, false, false, F::NotADay, 8},
        // A blank mark: a day of both calendars, else the mark is what to mend.
        {"9999.99.99", "2023.01.29", C::SolarAndLunar, false, false, F::None, -1},
        {"9999.99.99", "2026.01.30", C::SolarAndLunar, false, false, F::None, -1},      // lunar 2026/1: 30 days
        {"9999.99.99", "2023.01.30", C::SolarAndLunar, false, false, F::MarkNeeded, 8}, // solar only
        {"9999.99.99", "2023.01.31", C::SolarAndLunar, false, false, F::MarkNeeded, 8},
        {"9999.99.99", "2023.02.30", C::SolarAndLunar, false, false, F::MarkNeeded, 8}, // lunar only
        {"9999.99.99", "2023.02.31", C::SolarAndLunar, false, false, F::NotADay, 8},
        {"9999.99.99", "2026.02.30", C::SolarAndLunar, false, false, F::NotADay, 8},    // neither
        {"9999.99.99", "2024.02.29", C::SolarAndLunar, false, false, F::None, -1},
        {"9999.99.99", "1800.01.31", C::SolarAndLunar, false, false, F::MarkNeeded, 8}, // before the lunar table
        {"9999.99.99", "2026.13.01", C::SolarAndLunar, false, false, F::NotADay, 5},
        {"9999.99.99", "    .  .  ", C::SolarAndLunar, false, false, F::None, -1},
        {"9999.99.99", "0000.00.00", C::SolarAndLunar, false, true, F::None, -1},
        {"99.99", "02.29", C::Solar, false, false, F::None, -1},
        {"99.99", "02.30", C::Solar, false, false, F::NotADay, 3},
        {"99.99", "04.31", C::Solar, false, false, F::NotADay, 3},
        {"99.99", "01.31", C::Solar, false, false, F::None, -1},
        {"99.99", "02.30", C::Lunar, false, false, F::None, -1},
        {"99.99", "01.31", C::Lunar, false, false, F::NotADay, 3},
        {"99.99", "04.31", C::SolarOrLunar, false, false, F::NotADay, 3},
        {"99.99", "13.01", C::SolarOrLunar, false, false, F::NotADay, 0},
        // A yearly day of both: a solar month's day in some year (02.29) and at most a
        // lunar 30th, which every lunar year places (on the next day where it has 29).
        {"99.99", "02.29", C::SolarAndLunar, false, false, F::None, -1},
        {"99.99", "04.30", C::SolarAndLunar, false, false, F::None, -1},
        {"99.99", "01.30", C::SolarAndLunar, false, false, F::None, -1},
        {"99.99", "01.31", C::SolarAndLunar, false, false, F::MarkNeeded, 3},
        {"99.99", "02.30", C::SolarAndLunar, false, false, F::MarkNeeded, 3},
        {"99.99", "04.31", C::SolarAndLunar, false, false, F::NotADay, 3},
        {"99.99", "13.01", C::SolarAndLunar, false, false, F::NotADay, 0},
        {"99.99", "  .  ", C::Solar, true, false, F::Missing, 0},
        {"9999.99", "2026.13", C::Solar, false, false, F::NotADay, 5},
        {"9999.99", "2026.12", C::Lunar, true, false, F::None, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " \"" + c.text + "\" calendar " + std::to_string(int(c.calendar)));
        nq::MaskedText text{nq::EditMask(QString::fromLatin1(c.format))};
        text.setText(QString::fromLatin1(c.text));
        const nq::DateCheck check = nq::checkDate(text, {c.calendar, c.required, c.zeroCommand});
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.position, c.position);
    }
}

// A click on a button that gives the entry up (cancel, close) throws away what the
// box holds without checking it, however long the button is held down; a press let
// go beside the button checks the box as any other leaving does.
TEST_F(TxEditTest, ACancelClickNeverChecksWhatItThrowsAway)
{
    nq::MessageRecorder messages;
    auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), window.get());
    window->layout()->addWidget(cancel);
    cancel->show();
    nq::MarkAbandonsEntry(cancel);
    int cancelled = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&] {
        ++cancelled;
        edit->setText(QStringLiteral("2024.01.15"));   // what the window shows again
    });
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    edit->setText(QStringLiteral("2024.01.15"));
    for (const bool letGoOnIt : {true, false}) {
        SCOPED_TRACE(letGoOnIt ? "clicked" : "let go beside");
        messages.clear();
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(edit, Qt::Key_Home);
        type(QStringLiteral("2026.02.30"));
        // Press and release come apart, with the window's events between them.
        QTest::mousePress(cancel, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.count(), 0);
        QTest::mouseRelease(cancel, Qt::LeftButton, {}, letGoOnIt ? QPoint(5, 5) : QPoint(-20, -20));
        QCoreApplication::processEvents();
        if (letGoOnIt) {
            EXPECT_EQ(messages.count(), 0);
            EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2024.01.15"));
            EXPECT_FALSE(edit->hasFocus());
            continue;
        }
        EXPECT_EQ(messages.count(), 1);
        EXPECT_TRUE(messages.lastText().endsWith(QString::fromUtf8(nq::kInvalidDateMessage))) << messages.lastText().toStdString();
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2026.02.30"));
    }
    EXPECT_EQ(cancelled, 1);

    // Any other button pressed: the box is checked as the press goes down.
    auto* other = new QPushButton(QStringLiteral("찾기"), window.get());
    window->layout()->addWidget(other);
    other->show();
    messages.clear();
    QTest::mousePress(other, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.count(), 1);
    EXPECT_TRUE(edit->hasFocus());
    QTest::mouseRelease(other, Qt::LeftButton);
}

// The window going behind a message box or a pop-up menu is no leaving of the box:
// no check, and the change stays the box's own (Esc still gives back the value on
// entry, and leaving it later is checked).
TEST_F(TxEditTest, AMessageBoxOverTheWindowDoesNotCheckTheBox)
{
    nq::MessageRecorder messages;
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    edit->setText(QStringLiteral("2024.01.15"));
    after->setFocus(Qt::TabFocusReason);
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_Home);
    type(QStringLiteral("26-"));
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit, &in);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.count(), 0);
    after->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(messages.count(), 1);
        EXPECT_TRUE(messages.lastText().endsWith(QString::fromUtf8(nq::kInvalidDateMessage))) << messages.lastText().toStdString();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2024.01.15"));
}

TEST_F(TxEditTest, NumberFieldsKeepTheDigitsOfAPastedNumberOrRefuseIt)
{
    nq::MessageRecorder messages;
    struct Case {
        const char* format;
        const char* pasted;
        const char* shownOnExit;
        const char* message;   // nullptr: none
    };
    const Case cases[] = {
        {"999,999,999", "1,234,567원", "  1,234,567", nullptr},
        {"999,999,999", "₩1,234", "      1,234", nullptr},
        {"999,999,999", " -1,234 원 ", "     -1,234", nullptr},
        {"999,999,999", "1234567\n", "  1,234,567", nullptr},
        {"999,999,999", "1234.50", "           ", "붙여넣지 않았습니다: \"1234.50\"\r숫자만 남기면 값이 달라집니다 (123,450)"},
        {"999,999,999", "1,5", "           ", "붙여넣지 않았습니다: \"1,5\"\r숫자만 남기면 값이 달라집니다 (15)"},
        {"999,999,999", "12개", "           ", "붙여넣지 않았습니다: \"12개\"\r숫자만 남기면 값이 달라집니다 (12)"},
        {"999,999,999", "없음", "           ", "붙여넣지 않았습니다: \"없음\"\r숫자가 아닙니다."},
        {"9,999", "1,234,567원", "     ", "붙여넣지 않았습니다: \"1,234,567원\"\r이 칸에는 숫자가 4자리까지 들어갑니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        messages.clear();
        edit->setTextFormat(QString::fromLatin1(c.format));
        edit->clear();
        edit->setFocus(Qt::MouseFocusReason);
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        after->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QString::fromUtf8(c.shownOnExit));
        EXPECT_EQ(messages.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }
    // Ctrl+V goes the same way.
    edit->setTextFormat(QStringLiteral("999,999,999"));
    edit->clear();
    edit->setFocus(Qt::MouseFocusReason);
    QApplication::clipboard()->setText(QStringLiteral("12,000원"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    after->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("     12,000"));

    // And so does the pop-up menu's paste.
    edit->clear();
    edit->setFocus(Qt::MouseFocusReason);
    QApplication::clipboard()->setText(QStringLiteral("₩3,000"));
    bool pasted = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("붙여넣기(&P)")) {
                action->trigger();
                pasted = true;
            }
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &menuEvent);
    EXPECT_TRUE(pasted);
    after->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("      3,000"));
}

TEST_F(TxEditTest, EnterAndArrowsMoveTheFocus)
{
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Up);
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_TRUE(before->hasFocus());
    QTest::keyClick(before, Qt::Key_Down);
    EXPECT_TRUE(edit->hasFocus());

    edit->KeyEnter = false;
    edit->KeyArrow = false;
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_TRUE(edit->hasFocus());

    edit->KeyEnter = true;
    edit->setOnKeyDown([](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return)
            key = 0;
    });
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());

    // A key that has no key code, only its text (a syllable some keyboards send so),
    // is typed, not taken for one the handler consumed.
    edit->clear();
    QKeyEvent syllable(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("양"));
    QApplication::sendEvent(edit, &syllable);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("양"));
}

TEST_F(TxEditTest, FocusColourRule)
{
    after->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(after->color(), QColor(Qt::yellow));     // entered with nothing selected
    before->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(after->color(), QColor(Qt::white));

    after->setText(QStringLiteral("abc"));
    after->setFocus(Qt::TabFocusReason);               // tabbing in selects the text
    EXPECT_EQ(after->color(), QColor(Qt::white));

    before->setColor(Qt::cyan);
    edit->setFocus(Qt::MouseFocusReason);
    before->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(before->color(), QColor(Qt::cyan));
}

TEST_F(TxEditTest, EscRestoresTheValueOnEntry)
{
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    edit->setText(QStringLiteral("2024.01.15"));
    after->setFocus(Qt::MouseFocusReason);
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_Home);
    type(QStringLiteral("1999"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("1999.01.15"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2024.01.15"));
}

// Every key of a masked box reaches its model, Shift and Ctrl ones too: what the box
// shows is what it stores, and Esc makes it untouched again. The keys as a shop
// pressed them on a stored date, time and phone.
// Every mouse button goes to the box's model: a middle click (with nothing to paste)
// puts the caret where a left click puts it, entering the box or in it, with Shift
// too; a right click leaves the caret for the menu. No caret of the line edit's own
// runs behind the model (a middle click between 1 and 5 of a date, then 9, was
// 9025.03.15; in a phone, then 7, a twelfth digit).
TEST_F(TxEditTest, EveryMouseButtonPlacesTheCaretThroughTheModel)
{
    QApplication::clipboard()->clear(QClipboard::Selection);
    const struct {
        const char* format;
        const char* value;
        int index;            // the boundary clicked
        const char* typed;
        const char* stored;   // text() once typed (blanks around dropped)
    } cases[] = {
        {"9999.99.99", "2025.03.15", 9, "9", "2025.03.19"},
        {"###-##########", "010-1234-5678", 6, "7", "010-1274-5678"},
        {"99:99", "12:30", 1, "5", "15:30"},
        {"999999-9999999", "801231-1234567", 8, "9", "801231-1934567"},
    };
    for (const auto& c : cases) {
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
            for (const bool entering : {true, false}) {
                SCOPED_TRACE(std::string(c.format) + (button == Qt::LeftButton ? " left" : " middle")
                             + (entering ? " entering" : " inside"));
                after->setFocus(Qt::TabFocusReason);
                edit->setTextFormat(QString::fromLatin1(c.format));
                edit->setText(QString::fromLatin1(c.value));
                if (!entering) {
                    QTest::mouseClick(edit, Qt::LeftButton, {}, nq::test::boundaryPoint(edit, 0));
                    QTest::keyClick(edit, Qt::Key_End);
                }
                QTest::mouseClick(edit, button, {}, nq::test::boundaryPoint(edit, c.index));
                ASSERT_TRUE(edit->hasFocus());
                EXPECT_EQ(edit->caretPosition(), c.index);
                type(QString::fromLatin1(c.typed));
                EXPECT_EQ(nq::test::BoxProbe::typed(*edit).trimmed(), QString::fromLatin1(c.stored));
            }
        }
    }

    // Shift with the middle button selects from the caret, as with the left one.
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    edit->setText(QStringLiteral("2025.03.15"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, nq::test::boundaryPoint(edit, 5));
    QTest::mouseClick(edit, Qt::MiddleButton, Qt::ShiftModifier, nq::test::boundaryPoint(edit, 10));
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->QLineEdit::text(), QStringLiteral("2025.__.__"));

    // A right click leaves the caret where it stood; the menu it opens is closed.
    edit->setText(QStringLiteral("2025.03.15"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, nq::test::boundaryPoint(edit, 2));
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    QTest::mouseClick(edit, Qt::RightButton, {}, nq::test::boundaryPoint(edit, 8));
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->caretPosition(), 2);
    type(QStringLiteral("3"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2035.03.15"));
}

TEST_F(TxEditTest, ShiftCtrlAndUndoKeysEditTheMaskedValue)
{
    nq::MessageRecorder messages;
    using K = std::vector<std::pair<int, Qt::KeyboardModifiers>>;
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    struct Case {
        const char* format;
        const char* value;
        Edge where;        // the click entering the box
        K keys;            // then these keys
        const char* typed; // then these characters
        const char* text;  // text() once left
    };
    const Case cases[] = {
        {"9999.99.99", "2025.03.15", Edge::Right, {{Qt::Key_Backspace, none}, {Qt::Key_Backspace, none}}, "19",
         "2025.03.19"},
        {"99:99", "12:30", Edge::Right, {{Qt::Key_Backspace, none}, {Qt::Key_Backspace, none}}, "45", "12:45"},
        {"9999.99.99", "2025.03.15", Edge::Left, {{Qt::Key_End, none}, {Qt::Key_Left, shift}, {Qt::Key_Left, shift}},
         "19", "2025.03.19"},
        {"9999.99.99", "2025.03.15", Edge::Left, {{Qt::Key_Right, ctrl}, {Qt::Key_Delete, ctrl}}, "04", "2025.04.15"},
        {"9999.99.99", "2025.03.15", Edge::Left, {{Qt::Key_Home, none}}, "2026", "2026.03.15"},
        {"9999.99.99", "2025.03.15", Edge::Left, {{Qt::Key_Home, none}}, "2026\x1a", "2025.03.15"},   // Ctrl+Z
        {"###-##########", "010-1234-5678", Edge::Right, {{Qt::Key_Backspace, none}}, "9", "010-1234-5679 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " \"" + c.value + "\" " + c.typed);
        messages.clear();
        after->setFocus(Qt::TabFocusReason);
        edit->setTextFormat(QString::fromLatin1(c.format));
        edit->setText(QString::fromLatin1(c.value));
        nq::test::clickAt(edit, c.where);
        for (const auto& [key, modifiers] : c.keys)
            QTest::keyClick(edit, Qt::Key(key), modifiers);
        for (char ch : std::string(c.typed)) {
            if (ch == '\x1a')
                QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            else
                QTest::keyClick(edit, ch);
        }
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), edit->QLineEdit::text().replace(u'_', u' '));   // stored as shown
        after->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QString::fromLatin1(c.text));
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
    }

    // Esc: the value on entry back, and nothing touched, so no save judges a stored
    // non-day; a time box refuses an hour that is none as it is left.
    after->setFocus(Qt::TabFocusReason);
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    edit->setText(QStringLiteral("2025.02.30"));
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    type(QStringLiteral("20260105"));
    EXPECT_TRUE(edit->touched());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2025.02.30"));
    EXPECT_FALSE(edit->touched());
    EXPECT_TRUE(edit->holdsStorableValue());
    type(QStringLiteral("x"));   // refused: still untouched
    EXPECT_FALSE(edit->touched());

    after->setFocus(Qt::TabFocusReason);
    edit->setTextFormat(QStringLiteral("99:99"));
    edit->setText(QStringLiteral("12:30"));
    nq::test::clickAt(edit, Edge::Left);
    type(QStringLiteral("92"));
    after->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    // Named with what the box holds.
    EXPECT_TRUE(messages.lastText().endsWith(QString::fromUtf8(nq::kInvalidTimeMessage)));
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("\"92:30\""))) << messages.lastText().toStdString();
}

TEST_F(TxEditTest, InvalidMaskedInputReturnsTheFocus)
{
    nq::MessageRecorder messages;
    edit->setTextFormat(QStringLiteral("0000;1;_"));
    type(QStringLiteral("12"));
    after->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->caretPosition(), 2);
    EXPECT_TRUE(messages.lastText().endsWith(QString::fromUtf8(nq::kInvalidInputMessage)));

    QTest::keyClick(edit, Qt::Key_Escape);   // abandons the change
    after->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(messages.count(), 1);
}

TEST_F(TxEditTest, AHalfDateClearedBeforeItsMessageIsShownIsForgotten)
{
    nq::MessageRecorder messages;
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    QTest::keyClick(edit, Qt::Key_Home);
    type(QStringLiteral("2024.5"));
    after->setFocus(Qt::TabFocusReason);
    edit->clear();   // the window clears the box before the deferred message is due
    QCoreApplication::processEvents();
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(messages.count(), 0);

    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_Home);
    type(QStringLiteral("2024.5"));
    after->setFocus(Qt::TabFocusReason);
    edit->setText(QStringLiteral("2024.05.01"));   // or puts a whole date in it
    QCoreApplication::processEvents();
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(TxEditTest, AMaskedBoxTakingTheFocusStartsOnItsFirstFreePosition)
{
    struct Case {
        const char* initial;
        Qt::FocusReason reason;
        const char* typed;
        const char* text;
    } cases[] = {
        {"", Qt::OtherFocusReason, "2024", "2024.  .  "},          // the window gives the focus
        {"", Qt::ActiveWindowFocusReason, "2024", "2024.  .  "},
        {"2024.05", Qt::OtherFocusReason, "01", "2024.05.01"},     // behind what is there
        {"", Qt::TabFocusReason, "2024", "2024.  .  "},
    };
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        after->setFocus(Qt::TabFocusReason);
        edit->setText(QString::fromLatin1(c.initial));
        edit->setCursorPosition(10);   // where setting the text leaves the cursor of a plain edit
        edit->setFocus(c.reason);
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QString::fromLatin1(c.text));
    }
}

// A value the program put in ahead (a new entry's "0", "1", today's date and time,
// the last counsellor) is replaced whole by what is typed or pasted first, wherever
// the box was clicked; the digits typed into a number box form the number it shows;
// a masked box clicked past its text has its caret behind what it holds (behind the
// last position of a full one, where keys are refused); a paste on its first position
// is the box's value.
TEST_F(TxEditTest, WhatIsTypedOrPastedIsTheValueWhereverTheBoxIsClicked)
{
    nq::MessageRecorder messages;
    struct Case {
        const char* format;
        const char* value;    // the box's value as it is entered
        bool suggested;       // put in ahead (suggest), else stored (setText)
        Edge where;
        const char* typed;    // typed keys, or (nullptr)
        const char* pasted;   // what Ctrl+V pastes
        const char* text;     // text() once the box is left
    };
    const Edge L = Edge::Left, M = Edge::Middle, R = Edge::Right;
    const Case cases[] = {
        {"999,999,999", "0", true, L, "500", nullptr, "        500"},
        {"999,999,999", "0", true, M, "500", nullptr, "        500"},
        {"999,999,999", "0", true, R, nullptr, "1,500원", "      1,500"},
        {"99,999", "1", true, L, "3", nullptr, "     3"},
        {"99,999", "1", true, R, "3", nullptr, "     3"},
        {"9999.99.99", "2025.03.15", true, R, "20260102", nullptr, "2026.01.02"},
        {"9999.99.99", "2025.03.15", true, M, "2026.1.20", nullptr, "2026.01.20"},
        {"9999.99.99", "2025.03.15", true, L, nullptr, "2026-01-02", "2026.01.02"},
        {"99:99:99", "12:30:45", true, R, "091500", nullptr, "09:15:00"},
        {"99:99:99", "12:30:45", true, M, nullptr, "09:15:00", "09:15:00"},
        {"99", "15", true, R, "07", nullptr, "07"},
        {"9999", "2025", true, M, "2026", nullptr, "2026"},
        {"999999", "0", true, R, "12", nullptr, "12    "},
        {"", "김상담", true, M, nullptr, "이상담", "이상담"},
        {"", "김상담", true, R, "lee", nullptr, "lee"},
        // Stored values: typed where the caret goes in, a zero as no number at all.
        {"999,999,999", "1,000", false, L, "5", nullptr, "     51,000"},
        {"999,999,999", "0", false, L, "500", nullptr, "        500"},
        {"999,999,999", "7", false, R, "1 2", nullptr, "        712"},   // a blank joins nothing
        {"999999", "0", false, R, "5", nullptr, "05    "},
        {"9999.99.99", "2025.03.15", false, L, "2026", nullptr, "2026.03.15"},
        {"9999.99.99", "2025.03.15", false, R, "2026", nullptr, "2025.03.15"},   // behind a full date
        {"9999.99.99", "2025.  .  ", false, R, "0315", nullptr, "2025.03.15"},
        {"99:99:99", "12:30:45", false, R, nullptr, "09:15", "09:15:00"},   // a whole time: its seconds 00
        {"99", "15", false, R, nullptr, "07", "07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " \"" + c.value + "\" " + (c.typed ? c.typed : c.pasted) + " at "
                     + std::to_string(int(c.where)));
        messages.clear();
        EXPECT_EQ(enteredAndLeft(c.format, c.value, c.suggested, c.where, c.typed, c.pasted), QString::fromUtf8(c.text));
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
    }
}

// Tab still selects a suggestion and typing replaces it; a second click on it, or a
// key that moves the caret, keeps it as a value to type into; Esc brings it back.
TEST_F(TxEditTest, ASuggestionIsKeptAsAValueOnceTheCaretIsPlaced)
{
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    const auto entered = [this](const std::function<void()>& place, const char* typed) {
        after->setFocus(Qt::TabFocusReason);
        edit->suggest(QStringLiteral("2025.03.15"));
        place();
        type(QString::fromLatin1(typed));
        after->setFocus(Qt::TabFocusReason);
        return nq::test::BoxProbe::typed(*edit);
    };
    EXPECT_EQ(entered([this] {
                  before->setFocus(Qt::TabFocusReason);
                  QTest::keyClick(before, Qt::Key_Tab);
              }, "20260102"),
              QStringLiteral("2026.01.02"));
    EXPECT_EQ(entered([this] {
                  nq::test::clickAt(edit, Edge::Middle);
                  nq::test::clickAt(edit, Edge::Left);
              }, "1"),
              QStringLiteral("1025.03.15"));
    EXPECT_EQ(entered([this] {
                  nq::test::clickAt(edit, Edge::Right);
                  QTest::keyClick(edit, Qt::Key_Home);
              }, "1"),
              QStringLiteral("1025.03.15"));
    // Replaced, then Esc: the suggestion is back, and is replaced again.
    after->setFocus(Qt::TabFocusReason);
    edit->suggest(QStringLiteral("2025.03.15"));
    nq::test::clickAt(edit, Edge::Right);
    type(QStringLiteral("2026"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2025.03.15"));
    type(QStringLiteral("20270101"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2027.01.01"));
    // Set by the program for what the shop did (a pick, an address found), a value is
    // no suggestion: a click puts the caret where it lands.
    after->setFocus(Qt::TabFocusReason);
    edit->setTextFormat(QString());
    edit->setText(QStringLiteral("서울"));
    nq::test::clickAt(edit, Edge::Right);
    type(QStringLiteral("시"));
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("서울시"));
}

// A phone box takes the rest of the number after its prefix ("01", an area code) or a
// whole number in the prefix's place, typed or pasted, however it was entered; a
// number pasted over a stored one replaces it; leaving lays the number out; a box
// left holding no number is refused naming its caption, the focus back on it.
TEST_F(TxEditTest, APhoneBoxTakesTheRestAfterItsPrefixOrAWholeNumber)
{
    nq::MessageRecorder messages;
    using P = nq::TxEdit::PhonePrefix;
    struct Case {
        const char* format;
        P prefix;
        const char* value;   // as a new entry suggests it ("01") or as stored
        bool suggested;
        Entry where;
        const char* typed;
        const char* pasted;
        const char* text;    // once left
    };
    const Entry T = std::nullopt, L = Edge::Left, M = Edge::Middle, R = Edge::Right;
    const char* mobile = "###-##########";
    const char* phone = "####-#########";
    const Case cases[] = {
        {mobile, P::Mobile, "01", true, R, "0-1234-5678", nullptr, "010-1234-5678 "},
        {mobile, P::Mobile, "01", true, M, "010-1234-5678", nullptr, "010-1234-5678 "},
        {mobile, P::Mobile, "01", true, L, "01012345678", nullptr, "010-1234-5678 "},
        {mobile, P::Mobile, "01", true, R, "012345678", nullptr, "010-1234-5678 "},
        {mobile, P::Mobile, "01", true, T, "1-123-4567", nullptr, "011-123-4567  "},
        {mobile, P::Mobile, "01", true, M, nullptr, "010-1234-5678", "010-1234-5678 "},
        {mobile, P::Mobile, "01", true, R, nullptr, "010.1234.5678", "010-1234-5678 "},
        {mobile, P::Mobile, "01", false, M, "02-123-4567", nullptr, "02 -123-4567  "},
        {mobile, P::Mobile, "010-9876-5432", false, T, nullptr, "010-1234-5678", "010-1234-5678 "},
        {mobile, P::Mobile, "010-9876-5432", false, T, "9-8765-4321", nullptr, "019-8765-4321 "},
        {mobile, P::Mobile, "010-9876-5432", false, L, "010-1111-2222", nullptr, "010-1111-2222 "},
        {phone, P::AreaCode, "02  -", false, R, "1234-5678", nullptr, "02  -1234-5678"},
        {phone, P::AreaCode, "02  -", false, M, "031-123-4567", nullptr, "031 -123-4567 "},
        {phone, P::AreaCode, "02  -1234-5678", false, T, nullptr, "02-123-4567", "02  -123-4567 "},
        {phone, P::AreaCode, "02  -1234-5678", false, L, nullptr, "987-6543", "987 -6543     "},
        {phone, P::AreaCode, "031 -123-4567", false, T, nullptr, "02-765-4321", "02  -765-4321 "},
        {phone, P::None, "", false, M, nullptr, "0212345678", "02  -1234-5678"},
        {phone, P::None, "", false, R, "0212345678", nullptr, "02  -1234-5678"},
        // Typed from the first digit of a stored number, a number replaces it whole;
        // clicked past it, the caret stands behind it as End puts it, where a full
        // number takes no more.
        {phone, P::None, "02  -1234-5678", false, L, "031-123-4567", nullptr, "031 -123-4567 "},
        {phone, P::None, "031 -123-4567", false, L, "02-1234-5678", nullptr, "02  -1234-5678"},
        {phone, P::None, "02  -1234-5678", false, R, "031", nullptr, "02  -1234-5678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " \"" + c.value + "\" " + (c.typed ? c.typed : c.pasted) + " at "
                     + (c.where ? std::to_string(int(*c.where)) : std::string("Tab")));
        messages.clear();
        edit->setPhonePrefix(c.prefix);
        EXPECT_EQ(enteredAndLeft(c.format, c.value, c.suggested, c.where, c.typed, c.pasted), QString::fromUtf8(c.text));
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
    }

    // Left holding no number: refused by its caption, the focus back, nothing laid out.
    auto* caption = new QLabel(QStringLiteral("휴 대 폰"), window.get());
    caption->setBuddy(edit);
    edit->setTextFormat(QString::fromLatin1(phone));
    edit->setPhonePrefix(P::None);
    edit->clear();
    edit->setFocus(Qt::MouseFocusReason);
    type(QStringLiteral("02-12-34-56"));
    after->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("02-12-34-56"));   // as typed: the mask would regroup it
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("휴 대 폰 \"02-12-34-56\"은(는) 전화번호가 아닙니다.\r")
                                            + QString::fromUtf8(nq::kPhoneNumberRule)
                                            + QStringLiteral(".\r고쳐 입력하거나 Esc 키로 입력을 취소하십시오.")});
    EXPECT_FALSE(edit->holdsStorableValue());
}

// One table over every kind of box: what it holds (nothing, a suggestion, one the
// program set again as it stands, a stored value, a bare prefix, a stored value the
// mask cannot show) x how the shop reaches it (Tab, a click at an edge or before a
// given character of the text as shown, Ctrl+A, Shift+Home, Home, back from a
// message box) x what is typed or pasted (or nothing) -> what the box holds once it is
// left, or the message that refuses it. The rule of every row: the caret lands on the
// character under the mouse, what is selected is replaced (a prefix too), a value
// typed whole from the first position is that value, a value nobody touched stays as
// it was set, byte for byte.
TEST_F(TxEditTest, EveryBoxKindHoldsWhatTheShopEntered)
{
    nq::MessageRecorder messages;
    using P = nq::TxEdit::PhonePrefix;
    enum class Holds { Stored, Suggested, SuggestedSetAgain };
    enum class Reach { Tab, Left, Middle, Right, Before, CtrlA, ShiftHome, Home, AfterMessage };
    struct Case {
        const char* format;   // "mark": a solar/lunar mark box
        P prefix;
        const char* value;
        Holds holds;
        Reach reach;
        int before;           // Reach::Before: the click lands before this character of the text shown
        const char* typed;    // typed keys ("" for none), or nullptr
        const char* pasted;   // what Ctrl+V pastes
        const char* text;     // text() once left
        const char* refusal;  // what the message says (a part of it), or nullptr for none
    };
    const auto S = Holds::Stored, G = Holds::Suggested, A = Holds::SuggestedSetAgain;
    const char* number = "999,999,999";
    const char* mobile = "###-##########";
    const char* phone = "####-#########";
    const Case cases[] = {
        // Numbers: the caret where the click was, also back from a message box.
        {number, P::None, "1,500", S, Reach::Before, 7, "2", nullptr, "     12,500", nullptr},   // between 1 and ,
        {number, P::None, "1,500", S, Reach::Before, 9, "7", nullptr, "     15,700", nullptr},
        {number, P::None, "1,500", S, Reach::Left, 0, "2", nullptr, "     21,500", nullptr},
        {number, P::None, "1,500", S, Reach::AfterMessage, 0, "2", nullptr, "     21,500", nullptr},
        {number, P::None, "1,500", S, Reach::Right, 0, "0", nullptr, "     15,000", nullptr},
        {number, P::None, "1,500", S, Reach::Home, 0, "9", nullptr, "     91,500", nullptr},
        {number, P::None, "1,500", S, Reach::Tab, 0, "2", nullptr, "          2", nullptr},
        {number, P::None, "1,500", S, Reach::CtrlA, 0, nullptr, "3,000", "      3,000", nullptr},
        {number, P::None, "0", G, Reach::Middle, 0, "500", nullptr, "        500", nullptr},
        {number, P::None, "1,500", S, Reach::Middle, 0, "", nullptr, "      1,500", nullptr},
        // A quantity's 1 worked out again as another box of the row is left.
        {"99,999", P::None, "1", A, Reach::Right, 0, "3", nullptr, "     3", nullptr},
        {"99,999", P::None, "1", A, Reach::Left, 0, "2", nullptr, "     2", nullptr},
        // Dates, month-days and times typed over from the first position: that value, or
        // what the keys changed as it shows.
        {"9999.99.99", P::None, "2025.03.15", S, Reach::Left, 0, "2026.1.2", nullptr, "2026.01.02", nullptr},
        {"9999.99.99", P::None, "2025.03.15", S, Reach::Home, 0, "2026.1.", nullptr, "2026.01.15", nullptr},
        {"9999.99.99", P::None, "2025.03.15", S, Reach::Left, 0, "2026", nullptr, "2026.03.15", nullptr},
        {"9999.99.99", P::None, "2025.03.15", S, Reach::Tab, 0, "2026.1.2", nullptr, "2026.01.02", nullptr},
        {"9999.99.99", P::None, "2025.03.15", S, Reach::AfterMessage, 0, "2026", nullptr, "2026.03.15", nullptr},
        {"99.99", P::None, "03.15", S, Reach::Left, 0, "1.2", nullptr, "01.02", nullptr},
        {"99:99", P::None, "12:30", S, Reach::Left, 0, "9:5", nullptr, "09:05", nullptr},
        {"99:99:99", P::None, "12:30:45", S, Reach::Home, 0, "9:5:7", nullptr, "09:05:07", nullptr},
        {"99", P::None, "15", S, Reach::Left, 0, "2", nullptr, "25", nullptr},
        // Mobiles after "01": what is selected is replaced, the prefix too.
        {mobile, P::Mobile, "01", G, Reach::CtrlA, 0, nullptr, "1588-1234", "1588-1234", nullptr},
        {mobile, P::Mobile, "01", G, Reach::ShiftHome, 0, "1588-1234", nullptr, "1588-1234", nullptr},
        {mobile, P::Mobile, "01", G, Reach::Right, 0, "0-1234-5678", nullptr, "010-1234-5678 ", nullptr},
        {mobile, P::Mobile, "010-1234-5678", S, Reach::Home, 0, "011-123-4567", nullptr, "011-123-4567  ", nullptr},
        {mobile, P::Mobile, "010-1234-5678", S, Reach::Home, 0, "016", nullptr, "016-1234-5678 ", nullptr},
        // Phones with an area code: a bare one selected whole and typed over, a number
        // typed whole from the first position, or its area code only.
        {phone, P::AreaCode, "031 -", S, Reach::CtrlA, 0, "1588-1234", nullptr, "1588-1234     ", nullptr},
        {phone, P::AreaCode, "031 -", S, Reach::Home, 0, nullptr, "1588-1234", "1588-1234     ", nullptr},
        {phone, P::AreaCode, "02  -1234-5678", S, Reach::Home, 0, "031-123-4567", nullptr, "031 -123-4567 ", nullptr},
        {phone, P::AreaCode, "02  -1234-5678", S, Reach::Home, 0, "031", nullptr, "031 -1234-5678", nullptr},
        {phone, P::AreaCode, "02  -1234-5678", S, Reach::Left, 0, "987-6543", nullptr, "987 -6543     ", nullptr},
        // Phones without a prefix: the same from the first position.
        {phone, P::None, "02  -1234-5678", S, Reach::Left, 0, "02-987-6543", nullptr, "02  -987-6543 ", nullptr},
        {phone, P::None, "031 -123-4567", S, Reach::Left, 0, "032", nullptr, "032 -123-4567 ", nullptr},
        // Stored values the mask cannot show: as stored until the shop types over them.
        {phone, P::None, "02-123-4567-8", S, Reach::Tab, 0, "", nullptr, "02-123-4567-8", nullptr},
        {phone, P::None, "02-1-234-5678", S, Reach::Middle, 0, "", nullptr, "02-1-234-5678", nullptr},
        {phone, P::AreaCode, "02-123-4567 내선 5", S, Reach::Middle, 0, "", nullptr, "02-123-4567 내선 5", nullptr},
        {phone, P::AreaCode, "02-123-4567 내선 5", S, Reach::Middle, 0, "02-765-4321", nullptr, "02  -765-4321 ",
         nullptr},
        {phone, P::None, "02-123-4567-8", S, Reach::Right, 0, nullptr, "031-123-4567", "031 -123-4567 ", nullptr},
        // A phone refused as it is left is quoted as the shop entered it.
        {phone, P::None, "", S, Reach::Left, 0, "02-12-34-56", nullptr, "02-12-34-56", "\"02-12-34-56\"은(는) 전화번호가"},
        // The solar/lunar mark: 양, 음 or blank.
        {"mark", P::None, "", S, Reach::Middle, 0, nullptr, "음력", "음", nullptr},
        {"mark", P::None, "양", S, Reach::Tab, 0, nullptr, " 양력 ", "양", nullptr},
        {"mark", P::None, "", S, Reach::Middle, 0, "19", nullptr, "", "양/음 구분에는 양(양력), 음(음력)이나 빈칸"},
        {"mark", P::None, "", S, Reach::Middle, 0, nullptr, "양음", "", "\"양음\"은(는) 넣지 않았습니다"},
        // Plain text.
        {"", P::None, "김상담", G, Reach::Right, 0, "lee", nullptr, "lee", nullptr},
    };
    auto* caption = new QLabel(QStringLiteral("양/음 구분"), window.get());
    caption->setBuddy(edit);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " \"" + c.value + "\" reached " + std::to_string(int(c.reach)) + " "
                     + (c.typed ? c.typed : c.pasted));
        messages.clear();
        after->setFocus(Qt::TabFocusReason);
        const bool mark = QByteArray(c.format) == "mark";
        edit->setSolarLunarMark(mark);
        edit->setTextFormat(mark ? QString() : QString::fromLatin1(c.format));
        edit->setMaxLength(mark ? 2 : 0);
        edit->setPhonePrefix(c.prefix);
        if (c.holds == Holds::Stored) {
            edit->setText(QString::fromUtf8(c.value));
        } else {
            edit->suggest(QString::fromUtf8(c.value));
            if (c.holds == Holds::SuggestedSetAgain)
                edit->setText(QString::fromUtf8(c.value));
        }
        switch (c.reach) {
        case Reach::Tab:
            before->setFocus(Qt::TabFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
            break;
        case Reach::Left: nq::test::clickAt(edit, Edge::Left); break;
        case Reach::Middle: nq::test::clickAt(edit, Edge::Middle); break;
        case Reach::Right: nq::test::clickAt(edit, Edge::Right); break;
        case Reach::Before: {
            // The place of the character as the box shows it before the press.
            const int y = edit->height() / 2;
            int first = -1, last = -1;
            for (int x = 0; x < edit->width(); ++x)
                if (edit->cursorPositionAt(QPoint(x, y)) == c.before) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            ASSERT_GE(first, 0);
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint((first + last) / 2, y));
            break;
        }
        case Reach::CtrlA:
            nq::test::clickAt(edit, Edge::Middle);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            break;
        case Reach::ShiftHome:
            nq::test::clickAt(edit, Edge::Right);
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
            break;
        case Reach::Home:
            nq::test::clickAt(edit, Edge::Right);
            QTest::keyClick(edit, Qt::Key_Home);
            break;
        case Reach::AfterMessage: {
            nq::test::clickAt(edit, Edge::Left);
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(edit, &out);
            QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(edit, &in);
            break;
        }
        }
        ASSERT_TRUE(edit->hasFocus());
        if (c.typed) {
            type(QString::fromUtf8(c.typed));
        } else {
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        }
        after->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QString::fromUtf8(c.text));
        if (c.refusal) {
            ASSERT_FALSE(messages.texts().isEmpty());
            EXPECT_TRUE(messages.texts().join(u'|').contains(QString::fromUtf8(c.refusal)))
                << messages.texts().join(u'|').toStdString();
        } else {
            EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
            EXPECT_TRUE(edit->holdsStorableValue());
        }
        if (edit->hasFocus())
            QTest::keyClick(edit, Qt::Key_Escape);
        messages.clear();
    }
    edit->setSolarLunarMark(false);
}

// A paste that puts nothing of itself in, or no date into a date box, is refused
// with its word and leaves the box as it was: it would only blank what it covered.
TEST_F(TxEditTest, APasteThatIsNoValueLeavesTheBoxAsItWas)
{
    nq::MessageRecorder messages;
    struct Case {
        const char* format;
        const char* pasted;
        const char* why;
    } cases[] = {
        {"9999.99.99", "음",
         "날짜가 아닙니다. 2026.01.05나 20260105처럼 쓴 날짜, 또는 날짜의 숫자만 붙여넣을 수 있습니다."},
        {"9999.99.99", "2024-05-01 12:30",
         "날짜가 아닙니다. 2026.01.05나 20260105처럼 쓴 날짜, 또는 날짜의 숫자만 붙여넣을 수 있습니다."},
        {"9999.99.99", "2월 5일",
         "날짜가 아닙니다. 2026.01.05나 20260105처럼 쓴 날짜, 또는 날짜의 숫자만 붙여넣을 수 있습니다."},
        {"999-99-99999", "음", "이 칸에 들어갈 수 있는 글자가 없습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        messages.clear();
        edit->setTextFormat(QString::fromLatin1(c.format));
        const QString value = c.format[0] == '9' && c.format[4] == '.' ? QStringLiteral("2025.02.30")
                                                                        : QStringLiteral("123-45-67890");
        edit->setText(value);
        edit->setFocus(Qt::MouseFocusReason);
        edit->setSelection(9, 1);
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(nq::test::BoxProbe::typed(*edit), value);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("붙여넣지 않았습니다: \"") + QString::fromUtf8(c.pasted)
                                                + QStringLiteral("\"\r") + QString::fromUtf8(c.why)});
    }
    // The digits of a date still go in where they are pasted; a time that finds no
    // room at the caret is the box's value.
    messages.clear();
    edit->setTextFormat(QStringLiteral("9999.99.99"));
    edit->setText(QStringLiteral("2025.02.30"));
    edit->setSelection(8, 2);
    QApplication::clipboard()->setText(QStringLiteral("28"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("2025.02.28"));
    edit->setTextFormat(QStringLiteral("99:99"));
    edit->setText(QStringLiteral("12:30"));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Left);
    QApplication::clipboard()->setText(QStringLiteral("09:15"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nq::test::BoxProbe::typed(*edit), QStringLiteral("09:15"));
    EXPECT_EQ(messages.count(), 0);
}

TEST(TxEditMask, ParsingAndValidation)
{
    const nq::EditMask date(QStringLiteral("9999.99.99;0;*"));
    EXPECT_EQ(date.size(), 10);
    EXPECT_FALSE(date.saveLiterals());
    EXPECT_EQ(date.blank(), QLatin1Char('*'));
    EXPECT_TRUE(nq::EditMask(QStringLiteral("9;0")).saveLiterals());   // too short for fields
    EXPECT_EQ(nq::EditMask(QStringLiteral("!>LL\\L<>aa")).size(), 5);  // directives take no place

    nq::MaskedText required{nq::EditMask(QStringLiteral("0000;1;_"))};
    required.setText(QStringLiteral("12"));
    EXPECT_EQ(required.firstInvalid(), 2);
    required.setText(QStringLiteral("1234"));
    EXPECT_EQ(required.firstInvalid(), -1);
    nq::MaskedText optional{nq::EditMask(QStringLiteral("9999.99.99"))};
    EXPECT_EQ(optional.firstInvalid(), -1);

    nq::MaskedText right{nq::EditMask(QStringLiteral("!9999;0;_"))};
    right.setText(QStringLiteral("12"));
    EXPECT_EQ(right.display(), QStringLiteral("__12"));
    EXPECT_EQ(right.text(), QStringLiteral("12"));
}

} // namespace

// A masked box squeezed by its layout still shows the whole mask filled in, after its
// font grows and after its mask changes too; a least width of the window's own that
// is wider stays. A box that scrolled would hide the first digits of a phone number.
TEST_F(TxEditTest, MaskedBoxIsNeverNarrowerThanItsFilledMask)
{
    const auto room = [](nq::TxEdit* box) {
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
        const QMargins margins = box->textMargins();
        return box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width() - margins.left()
               - margins.right() - 2 * 2;
    };
    auto* row = new QHBoxLayout;
    static_cast<QVBoxLayout*>(window->layout())->addLayout(row);
    const struct {
        const char* format;
        const char* value;
    } cases[] = {{"!9999-9999-9999;0;_", "02  70000015"}, {"9999.99.99", "20241228"}, {"!aaaaaaaa;0;_", "WWWWWWWW"}};
    std::vector<nq::TxEdit*> boxes;
    for (const auto& c : cases) {
        auto* box = new nq::TxEdit(window.get());
        box->setTextFormat(QString::fromLatin1(c.format));
        box->setText(QString::fromLatin1(c.value));
        row->addWidget(box);
        boxes.push_back(box);
    }
    for (const int pointSize : {11, 16}) {
        for (nq::TxEdit* box : boxes)
            box->setFont(QFont(box->font().family(), pointSize));
        window->resize(20, window->height());
        QTest::qWait(0);
        for (nq::TxEdit* box : boxes)
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->QLineEdit::text()), room(box))
                << box->TextFormat().toStdString() << " at " << pointSize << " points: " << box->width();
    }

    boxes[1]->setTextFormat(QStringLiteral("9999.99.99 99:99"));
    boxes[1]->setText(QStringLiteral("202412282359"));
    window->resize(20, window->height());
    QTest::qWait(0);
    EXPECT_LE(boxes[1]->fontMetrics().horizontalAdvance(boxes[1]->QLineEdit::text()), room(boxes[1]));

    boxes[0]->setMinimumWidth(900);
    boxes[0]->setFont(QFont(boxes[0]->font().family(), 12));
    EXPECT_EQ(boxes[0]->minimumWidth(), 900);
}
