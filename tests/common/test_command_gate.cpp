// Every command finds the box holding the caret finished as leaving it finishes it:
// a date, month, time or number typed half and a command started at once (its key,
// its button clicked, a dialog's confirm by F12 or by its button, a key that is no
// button) reads the whole value, or the box refuses by its own message and the
// command does nothing, the caret kept in the box with what was typed. Nothing the
// command reads is the box's raw typing (the check of unfinished reads stays silent).
#include "common/settings/messages.h"
#include "common/widgets/key_map.h"
#include "common/widgets/placed_dialog.h"
#include "common/widgets/tx_edit.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

using namespace nq;

namespace {

// How the shop starts the command with the caret still in the box.
enum class Way { Key, ButtonClick, NoFocusButton, ActionKey, OwnShortcut, DialogKey, DialogButton, Enter };

const char* wayName(Way way)
{
    switch (way) {
    case Way::Key: return "F12";
    case Way::ButtonClick: return "click on the button";
    case Way::NoFocusButton: return "click on a button that takes no focus";
    case Way::ActionKey: return "a key that is no button";
    case Way::OwnShortcut: return "a shortcut of the window outside its key map";
    case Way::DialogKey: return "F12 of a dialog";
    case Way::DialogButton: return "the dialog's confirm button";
    case Way::Enter: return "Enter to the default button";
    }
    return "";
}

// A dialog with one box and every way a command reaches it: a key map's command with
// its button, a command of a key alone, a push button outside the map that takes no
// focus, and the dialog's own confirm button and F12.
class CommandWindow : public PlacedDialog {
public:
    // dialogKeys: F12 left to the dialog's own key handling, as the scope dialogs
    // have it, not to the key map.
    CommandWindow(const QString& format, bool dialogKeys) : PlacedDialog({}, 0, 0)
    {
        box = new TxEdit(this);
        box->setObjectName(QStringLiteral("xEditBox"));
        box->setTextFormat(format);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        keys = new KeyMap(this);
        mapped = keys->add(dialogKeys ? 0 : int(Qt::Key_F12), QStringLiteral("자료저장[F12]"), [this] { run(); });
        keys->bind(Qt::Key_PageDown, [this] { run(); });
        auto* own = new QShortcut(QKeySequence(Qt::Key_F7), this);
        connect(own, &QShortcut::activated, this, [this] { run(); });
        noFocus = new QPushButton(QStringLiteral("인쇄"), this);
        noFocus->setFocusPolicy(Qt::NoFocus);
        connect(noFocus, &QPushButton::clicked, this, [this] { run(); });
        const DialogButtons buttons =
            makeDialogButtons(this, QStringLiteral("설정"), QStringLiteral("취소[Esc]"), [this] { run(); });
        dialogConfirm = buttons.confirm;
        layout->addWidget(mapped);
        layout->addWidget(noFocus);
        layout->addLayout(buttons.row);
    }

    void run() { read = box->text(); }

    TxEdit* box;
    KeyMap* keys;
    QPushButton* mapped;
    QPushButton* noFocus;
    QPushButton* dialogConfirm;
    std::optional<QString> read;

protected:
    void confirm() override { run(); }
};

struct Case {
    const char* format;
    const char* value;    // what the box holds first
    const char* typed;    // typed over it all (Ctrl+A first)
    const char* read;     // what the command reads; nullptr: refused, nothing runs
};

const Case kCases[] = {
    {"9999.99.99", "2024.01.01", "2024.2.3", "2024.02.03"},
    {"9999.99.99", "2024.01.01", "2024.02.31", nullptr},
    {"9999.99", "2024.01", "2024.3", "2024.03"},   // padded behind the point as Tab pads it
    {"9999.99", "2024.01", "2024.13", nullptr},
    {"9999.99", "2024.01", "2024.03", "2024.03"},
    {"99:99", "12:00", "9:5", "09:05"},
    {"99:99", "12:00", "25:75", nullptr},
    {"999,999,999", "0", "1,5", nullptr},
    {"999,999,999", "0", "1,500", "      1,500"},
};

class CommandGate : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUnfinishedReadCheck([this](const TxEdit& box) {
            unfinishedReads << box.objectName() + QStringLiteral(": ") + box.QLineEdit::text();
        });
    }
    void TearDown() override { SetUnfinishedReadCheck({}); }

    MessageRecorder messages;
    QStringList unfinishedReads;
};

void start(CommandWindow& w, Way way)
{
    switch (way) {
    case Way::Key: QTest::keyClick(w.box, Qt::Key_F12); break;
    case Way::ButtonClick: QTest::mouseClick(w.mapped, Qt::LeftButton); break;
    case Way::NoFocusButton: QTest::mouseClick(w.noFocus, Qt::LeftButton); break;
    case Way::ActionKey: QTest::keyClick(w.box, Qt::Key_PageDown); break;
    case Way::OwnShortcut: QTest::keyClick(w.box, Qt::Key_F7); break;
    case Way::DialogKey: QTest::keyClick(w.box, Qt::Key_F12); break;
    case Way::DialogButton: QTest::mouseClick(w.dialogConfirm, Qt::LeftButton); break;
    case Way::Enter:
        w.box->KeyEnter = false;
        w.dialogConfirm->setDefault(true);
        QTest::keyClick(w.box, Qt::Key_Return);
        break;
    }
}

TEST_F(CommandGate, ACommandReadsTheBoxFinishedOrDoesNothingWhenTheBoxRefuses)
{
    for (const Way way : {Way::Key, Way::ButtonClick, Way::NoFocusButton, Way::ActionKey, Way::OwnShortcut,
                          Way::DialogKey, Way::DialogButton, Way::Enter}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(wayName(way)) + ", " + c.format + ", typed " + c.typed);
            CommandWindow w(QString::fromLatin1(c.format), way == Way::DialogKey);
            w.box->setText(QString::fromLatin1(c.value));
            w.show();
            QApplication::setActiveWindow(&w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            w.box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w.box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w.box, QString::fromLatin1(c.typed));
            const QString typedShown = w.box->QLineEdit::text();
            messages.clear();
            start(w, way);
            QApplication::processEvents();
            if (c.read) {
                ASSERT_TRUE(w.read.has_value());
                EXPECT_EQ(*w.read, QString::fromLatin1(c.read));
                EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
            } else {
                EXPECT_FALSE(w.read.has_value()) << w.read->toStdString();
                ASSERT_EQ(messages.count(), 1);
                EXPECT_TRUE(messages.lastText().contains(QStringLiteral("입력한 값")) ||
                            messages.lastText().contains(QStringLiteral("올바르지")) ||
                            messages.lastText().contains(QStringLiteral("쉼표")))
                    << messages.lastText().toStdString();
                EXPECT_EQ(QApplication::focusWidget(), w.box);   // the caret kept in the box
                EXPECT_EQ(w.box->QLineEdit::text(), typedShown);       // with what was typed
            }
            EXPECT_TRUE(unfinishedReads.isEmpty()) << unfinishedReads.join(u'|').toStdString();
            unfinishedReads.clear();
        }
    }
}

// A click on a button that takes the focus leaves the box first (its refusal left
// pending) and then passes the gate: the refusal is told once, also when the message's
// own loop runs while it is up (as a real message box's does), the caret back in the box.
TEST_F(CommandGate, AClickOnAFocusTakingButtonTellsTheRefusalOnce)
{
    messages.onMessage = [](const MessageRequest&) { QApplication::processEvents(); };
    for (const Case& c : kCases) {
        if (c.read)
            continue;
        SCOPED_TRACE(std::string(c.format) + ", typed " + c.typed);
        CommandWindow w(QString::fromLatin1(c.format), false);
        w.box->setText(QString::fromLatin1(c.value));
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_NE(w.dialogConfirm->focusPolicy() & Qt::ClickFocus, 0);
        w.box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.box, QString::fromLatin1(c.typed));
        const QString typedShown = w.box->QLineEdit::text();
        messages.clear();
        QTest::mouseClick(w.dialogConfirm, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(w.read.has_value());
        EXPECT_EQ(messages.count(), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w.box);
        EXPECT_EQ(w.box->QLineEdit::text(), typedShown);
    }
}

TEST_F(CommandGate, EscGivesTheEntryUpWithoutAskingTheBox)
{
    CommandWindow w(QStringLiteral("9999.99.99"), false);
    bool cancelled = false;
    w.keys->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [&] { cancelled = true; });
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.box, QStringLiteral("20241399"));
    ASSERT_TRUE(w.keys->press(Qt::Key_Escape));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(CommandGate, TheCheckOfUnfinishedReadsTellsAReaderOfTypingOrOfARefusal)
{
    TxEdit box;
    box.setObjectName(QStringLiteral("xEditDay"));
    box.setTextFormat(QStringLiteral("9999.99.99"));
    box.show();
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&box, QStringLiteral("2024.2.3"));
    std::ignore = box.text();   // "2024.02.3 " is no date anybody entered
    ASSERT_EQ(unfinishedReads.size(), 1);
    EXPECT_TRUE(unfinishedReads.first().startsWith(QStringLiteral("xEditDay")));
    ASSERT_TRUE(box.finishForCommand());
    EXPECT_EQ(box.text(), "2024.02.03");
    EXPECT_EQ(unfinishedReads.size(), 1);   // the finished value is anybody's

    TxEdit number;
    number.setObjectName(QStringLiteral("xEditQty"));
    number.setTextFormat(QStringLiteral("999,999"));
    number.show();
    QApplication::setActiveWindow(&number);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&number));
    number.setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&number, QStringLiteral("1,5"));
    EXPECT_FALSE(number.finishForCommand());
    std::ignore = number.text();   // refused: "15" is no number the shop entered
    EXPECT_EQ(unfinishedReads.size(), 2);
}

} // namespace
