// Every press that starts a command passes the gate before the command's handler sees
// it, not only a key map's keys and buttons: a tick, a radio button, a button's
// mnemonic, a shortcut made as QShortcut or as an action's key, a pop-up menu asked
// for on a grid, a double click on a grid's row, and a key the box's own window
// handler takes (Enter, PageDown). A value half typed reaches the handler finished as
// Tab finishes it; a refused one stops the press with the box's own message, the
// caret kept with what was typed, and no handler runs. Esc gives the entry up.
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

using namespace nq;

namespace {

enum class Way { Tick, Radio, Mnemonic, AltShortcut, ActionKey, PopupMenu, DoubleClick, Enter, PageDown };

const char* wayName(Way way)
{
    switch (way) {
    case Way::Tick: return "a click on a tick";
    case Way::Radio: return "a click on a radio button";
    case Way::Mnemonic: return "a button's Alt mnemonic";
    case Way::AltShortcut: return "an Alt key made as QShortcut";
    case Way::ActionKey: return "an action's key";
    case Way::PopupMenu: return "a pop-up menu of the grid";
    case Way::DoubleClick: return "a double click on a grid row";
    case Way::Enter: return "Enter the window's handler takes";
    case Way::PageDown: return "PageDown the window's handler takes";
    }
    return "";
}

// A window whose every handler reads the box.
class PathWindow : public QDialog {
public:
    explicit PathWindow(const QString& format)
    {
        auto* layout = new QVBoxLayout(this);
        box = new TxEdit(this);
        box->setObjectName(QStringLiteral("xEditBox"));
        box->setTextFormat(format);
        box->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return || key == Qt::Key_PageDown)
                run();
        });
        tick = new QCheckBox(QStringLiteral("부가세 자동"), this);
        connect(tick, &QCheckBox::clicked, this, [this] { run(); });
        radio = new QRadioButton(QStringLiteral("전체"), this);
        connect(radio, &QRadioButton::clicked, this, [this] { run(); });
        mnemonic = new QPushButton(QStringLiteral("인쇄(&P)"), this);
        mnemonic->setFocusPolicy(Qt::NoFocus);
        connect(mnemonic, &QPushButton::clicked, this, [this] { run(); });
        auto* alt = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_W), this);
        connect(alt, &QShortcut::activated, this, [this] { run(); });
        auto* action = new QAction(QStringLiteral("내보내기"), this);
        action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_E));
        addAction(action);
        connect(action, &QAction::triggered, this, [this] { run(); });
        grid = new QTableWidget(2, 1, this);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this] { run(); });
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { run(); });
        for (QWidget* w : std::initializer_list<QWidget*>{box, tick, radio, mnemonic, grid})
            layout->addWidget(w);
    }

    void run() { read = box->text(); }

    TxEdit* box;
    QCheckBox* tick;
    QRadioButton* radio;
    QPushButton* mnemonic;
    QTableWidget* grid;
    std::optional<QString> read;
};

void start(PathWindow& w, Way way)
{
    switch (way) {
    case Way::Tick: QTest::mouseClick(w.tick, Qt::LeftButton, {}, QPoint(6, w.tick->height() / 2)); break;
    case Way::Radio: QTest::mouseClick(w.radio, Qt::LeftButton, {}, QPoint(6, w.radio->height() / 2)); break;
    case Way::Mnemonic:
        QTest::keyClick(w.box, Qt::Key_P, Qt::AltModifier);
        QTest::qWait(150);   // the button shows itself pressed before it clicks
        break;
    case Way::AltShortcut: QTest::keyClick(w.box, Qt::Key_W, Qt::AltModifier); break;
    case Way::ActionKey: QTest::keyClick(w.box, Qt::Key_E, Qt::AltModifier); break;
    case Way::PopupMenu: {
        QWidget* viewport = w.grid->viewport();
        const QPoint at(5, 5);
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menu);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
        break;
    }
    case Way::DoubleClick: {
        const QRect row = w.grid->visualRect(w.grid->model()->index(0, 0));
        // As the mouse gives it: a click, then the second press as a double click.
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseRelease(w.grid->viewport(), Qt::LeftButton, {}, row.center());
        break;
    }
    case Way::Enter: QTest::keyClick(w.box, Qt::Key_Return); break;
    case Way::PageDown: QTest::keyClick(w.box, Qt::Key_PageDown); break;
    }
}

struct Case {
    const char* format;
    const char* typed;   // typed over "0" or the date held
    const char* read;    // nullptr: refused
};

const Case kCases[] = {
    {"9999.99.99", "2024.2.3", "2024.02.03"},
    {"9999.99.99", "2024.02.31", nullptr},
    {"999,999,999", "1,5", nullptr},
    {"999,999,999", "1,500", "      1,500"},
};

class CommandPaths : public ::testing::Test {
protected:
    MessageRecorder messages;
};

TEST_F(CommandPaths, EveryWayACommandStartsFindsTheBoxFinishedOrRefused)
{
    for (const Way way : {Way::Tick, Way::Radio, Way::Mnemonic, Way::AltShortcut, Way::ActionKey, Way::PopupMenu,
                          Way::DoubleClick, Way::Enter, Way::PageDown})
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(wayName(way)) + ", typed " + c.typed);
            PathWindow w(QString::fromLatin1(c.format));
            w.box->setText(w.box->isDateBox() ? QStringLiteral("2024.01.01") : QStringLiteral("0"));
            w.show();
            QApplication::setActiveWindow(&w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            w.box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w.box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w.box, QString::fromLatin1(c.typed));
            const QString typedShown = static_cast<QLineEdit*>(w.box)->text();
            const bool ticked = w.tick->isChecked();
            messages.clear();
            start(w, way);
            QApplication::processEvents();
            if (c.read) {
                ASSERT_TRUE(w.read.has_value());
                EXPECT_EQ(*w.read, QString::fromLatin1(c.read));
                EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
            } else {
                EXPECT_FALSE(w.read.has_value()) << w.read->toStdString();
                EXPECT_EQ(messages.count(), 1) << messages.texts().join(u'|').toStdString();
                EXPECT_EQ(QApplication::focusWidget(), w.box);
                EXPECT_EQ(static_cast<QLineEdit*>(w.box)->text(), typedShown);
                EXPECT_EQ(w.tick->isChecked(), ticked);
                EXPECT_FALSE(w.radio->isChecked());
            }
        }
}

TEST_F(CommandPaths, AnEscShortcutGivesTheEntryUpUnasked)
{
    PathWindow w(QStringLiteral("999,999,999"));
    bool closed = false;
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), &w);
    QObject::connect(esc, &QShortcut::activated, &w, [&] { closed = true; });
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.box, QStringLiteral("1,5"));
    QTest::keyClick(w.box, Qt::Key_Escape);   // the box gives its commas back first
    QTest::keyClick(w.box, Qt::Key_Escape);
    EXPECT_TRUE(closed);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
}

// A reader never takes half-typed text: text() hands the value leaving would finish
// the typing into, or the value held before where leaving refuses it.
TEST_F(CommandPaths, TheBoxHandsItsFinishedOrItsStoredValueWhileTyped)
{
    SetUnfinishedReadCheck([](const TxEdit&) {});   // these reads are the point here
    const struct {
        const char* format;
        const char* held;
        const char* typed;
        const char* read;
    } cases[] = {
        {"9999.99.99", "2024.01.01", "2024.2.3", "2024.02.03"},
        {"9999.99.99", "2024.01.01", "2024.02.31", "2024.01.01"},
        {"99:99", "12:00", "9:5", "09:05"},
        {"999,999,999", "7", "1,5", "          7"},
        {"999,999,999", "7", "1,500", "      1,500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + ", typed " + c.typed);
        TxEdit box;
        box.setTextFormat(QString::fromLatin1(c.format));
        box.setText(QString::fromLatin1(c.held));
        box.show();
        QApplication::setActiveWindow(&box);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        box.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.read));
        EXPECT_EQ(box.GetTextLength(), int(QByteArray(c.read).size()));
    }
    SetUnfinishedReadCheck({});
}

// The box's raw typing has no name a window can call (TxEdit::RawTyping); the only
// way around it is the line edit's own, which no code of the programs takes.
TEST_F(CommandPaths, NoCodeOfTheProgramsReadsABoxAroundItsValue)
{
    static const QRegularExpression around(QStringLiteral("QLineEdit::(text|displayText)\\(|\\bdisplayText\\(\\)"));
    QStringList found;
    for (const char* folder : {"books", "caller", "common", "companies", "customers", "invoices", "messaging", "owners",
                               "platform", "print", "setup", "shell"}) {
        QDirIterator it(QStringLiteral(NQ_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QStringLiteral("common/widgets/tx_edit")))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            int line = 0;
            for (const QByteArray& text : file.readAll().split('\n')) {
                ++line;
                if (around.match(QString::fromUtf8(text)).hasMatch())
                    found << QStringLiteral("%1:%2").arg(path.mid(int(qstrlen(NQ_SOURCE_DIR)) + 1)).arg(line);
            }
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace
