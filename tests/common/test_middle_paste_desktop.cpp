// A middle click on a box on a real X desktop pastes the primary selection another
// program holds (text the shop selected in another window) by the box's own paste
// rules, as Ctrl+V pastes: a number box takes the digits of "1,234원" and replaces a
// suggested 0 whole, a plain box takes the text where it is clicked. The line edit's
// own middle paste skips both; only an X server with its selection shows which one
// runs. The test starts a desktop (skipped where none can be started) and runs the
// boxes in a child process on it; each selection is owned by a third process.
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "support/real_desktop.h"
#include "support/seats.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace nq;

namespace {

constexpr const char* kRoot = "NQ_MIDDLE_PASTE_ROOT";
constexpr const char* kText = "NQ_MIDDLE_PASTE_TEXT";

struct Case {
    const char* name;
    const char* format;      // empty: a plain box
    const char* suggested;   // a value the program put in ahead; nullptr: none
    const char* selection;   // what the other program holds selected
    const char* pasted;      // the box's value after the middle click (a number without its commas)
};

const Case kCases[] = {
    {"a suggested 0 is replaced whole", "999,999,999", "0", "5000", "5000"},
    {"a number copied with its commas and unit", "999,999,999", nullptr, "1,234원", "1234"},
    {"a plain box takes the text", "", nullptr, "가나 ABC", "가나 ABC"},
};

QString marker(const QString& root, const char* name, int n)
{
    return QStringLiteral("%1/%2-%3").arg(root, QString::fromLatin1(name)).arg(n);
}

} // namespace

TEST(MiddlePaste, AMiddleClickPastesAnotherProgramsSelectionByTheBoxsOwnRules)
{
    test::RealDesktop desktop;
    if (!desktop.whyNot().isEmpty())
        GTEST_SKIP() << desktop.whyNot().toStdString();
    test::runSeatOn(desktop, QStringLiteral("MiddlePasteSeat.*"), {{QString::fromLatin1(kRoot), desktop.folder()}});
}

// The other program: owns the selection until told to let go.
TEST(MiddlePasteOwner, HoldsTheSelection)
{
    const QString root = qEnvironmentVariable(kRoot);
    if (root.isEmpty() || !qEnvironmentVariableIsSet(kText))
        GTEST_SKIP() << "started by MiddlePaste.AMiddleClickPastesAnotherProgramsSelectionByTheBoxsOwnRules";
    const int n = qEnvironmentVariableIntValue("NQ_MIDDLE_PASTE_CASE");
    QClipboard* clipboard = QApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    clipboard->setText(qEnvironmentVariable(kText), QClipboard::Selection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clipboard->ownsSelection(); }, 10000));
    test::touchFile(marker(root, "owned", n));
    // The selection is handed out from this process's event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker(root, "release", n)); }, 60000));
}

// The child on the desktop: each box clicked with the middle button.
TEST(MiddlePasteSeat, PastesIntoEachBox)
{
    const QString root = qEnvironmentVariable(kRoot);
    if (root.isEmpty() || qEnvironmentVariableIsSet(kText))
        GTEST_SKIP() << "started by MiddlePaste.AMiddleClickPastesAnotherProgramsSelectionByTheBoxsOwnRules";
    MessageRecorder messages;
    const test::DesktopView view;
    test::DesktopMouse mouse;
    ASSERT_TRUE(view.connected() && mouse.connected()) << "no X server, or one without XTEST";
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ++n;
        QWidget window;
        auto* before = new TxEdit(&window);   // where the caret stands before the click
        auto* box = new TxEdit(&window);
        box->setObjectName(QStringLiteral("xEditBox"));
        if (*c.format)
            box->setTextFormat(QString::fromLatin1(c.format));
        if (c.suggested) {
            box->setSuggesting(true);
            box->suggest(QString::fromLatin1(c.suggested));
        }
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        window.resize(300, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::TabFocusReason);

        auto owner = test::startSeat(QStringLiteral("MiddlePasteOwner.*"),
                                     {{QString::fromLatin1(kText), QString::fromUtf8(c.selection)},
                                      {QStringLiteral("NQ_MIDDLE_PASTE_CASE"), QString::number(n)}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker(root, "owned", n)); }, 30000))
            << QString::fromUtf8(owner->readAll()).toStdString();
        ASSERT_FALSE(QApplication::clipboard()->ownsSelection());

        // The middle of the box, on the screen as the X server has the window.
        const QPoint at = view.originOf(window.winId()) + box->mapTo(&window, box->rect().center());
        mouse.click(at, 2);
        const QString expected = QString::fromUtf8(c.pasted);
        const auto value = [&] { return *c.format ? box->text().remove(QLatin1Char(',')).trimmed() : box->text(); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return value() == expected; }, 10000))
            << "the box holds \"" << box->QLineEdit::text().toStdString() << "\"";
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();

        test::touchFile(marker(root, "release", n));
        EXPECT_TRUE(test::seatFinished(*owner, 30000));
        EXPECT_EQ(owner->exitCode(), 0) << QString::fromUtf8(owner->readAll()).toStdString();
    }
}
