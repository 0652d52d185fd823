// Every command of every window the main menu opens, and of the dialogs those
// commands open, started at once while a date, month, time or number box holds a
// half-typed value of its kind (a one-digit day, "2024.3", a one-digit minute, "1,5"):
// it does what it does when the box is left by Tab first (the same messages, the same
// dialogs opened), and no code reads a box's typing or a value the box refused (the
// check of unfinished reads stays silent). The windows, their boxes and their keys
// come from the program's own tables: the main menu, the windows that joined, and
// each window's key map; the half-typed values from a seed.
#include "common/data/qt_table.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "platform/shell_service.h"
#include "print/print_canvas.h"
#include "print/prt_on.h"
#include "shell/form_main_nq.h"
#include "shell/main_menu.h"
#include "shell/module_windows.h"
#include "support/side_fixture.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeySequence>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <iostream>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

using namespace nq;

namespace {

constexpr quint32 kSeed = 90417;

enum class Kind { None, Date, Month, Time, Number };

Kind kindOf(const TxEdit& box)
{
    if (box.isNumberMode())
        return Kind::Number;
    const QString format = box.TextFormat();
    if (format == QStringLiteral("9999.99.99"))
        return Kind::Date;
    if (format == QStringLiteral("9999.99"))
        return Kind::Month;
    static const QRegularExpression time(QStringLiteral("^99(:99)+$"));
    if (time.match(format).hasMatch())
        return Kind::Time;
    return Kind::None;
}

// A half-typed value of the box's kind: what the shop types before the box is left.
QString halfTyped(Kind kind, QRandomGenerator& random)
{
    const int digit = int(random.bounded(1, 10));
    switch (kind) {
    case Kind::Date: return QStringLiteral("2024.%1.%2").arg(int(random.bounded(1, 10))).arg(digit);
    case Kind::Month: return QStringLiteral("2024.%1").arg(digit);
    case Kind::Time: return QStringLiteral("%1:%2").arg(int(random.bounded(0, 10))).arg(digit);
    case Kind::Number: return QStringLiteral("%1,%2").arg(int(random.bounded(1, 10))).arg(digit);
    case Kind::None: break;
    }
    return {};
}

// Where a sweep stands: a window of the menu (a module window or a dialog of the
// menu), in a new entry or not, and the key of that window that opens the dialog
// swept (0: the window itself).
struct Place {
    QString target;
    bool dialog = false;   // a dialog of the menu, run modally
    bool newEntry = false;
    int opener = 0;
    QString describe() const
    {
        QString text = target + (newEntry ? QStringLiteral(" (F2)") : QString());
        if (opener)
            text += QStringLiteral(" > ") + QKeySequence(opener).toString();
        return text;
    }
};

// What a command did, as the shop sees it.
struct Outcome {
    std::set<QString> messages;
    QStringList modals;
    bool operator==(const Outcome&) const = default;
};

QString describe(const Outcome& o)
{
    QStringList m(o.messages.begin(), o.messages.end());
    return QStringLiteral("messages [%1] dialogs [%2]").arg(m.join(u'|'), o.modals.join(u'|'));
}

bool isCommandKey(int key)
{
    return key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab;
}

// The keys of a window's commands: its shortcuts (a key map makes one per key).
std::vector<int> commandKeys(QWidget* window)
{
    std::set<int> keys;
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        if (shortcut->key().count() == 1 && shortcut->key()[0].keyboardModifiers() == Qt::NoModifier
            && isCommandKey(shortcut->key()[0].key()))
            keys.insert(shortcut->key()[0].key());
    if (qobject_cast<QDialog*>(window))
        keys.insert(Qt::Key_F12);   // the dialogs' confirm
    return {keys.begin(), keys.end()};
}

struct BoxRef {
    QString name;
    Kind kind;
};

std::vector<BoxRef> sweptBoxes(QWidget* window)
{
    std::vector<BoxRef> boxes;
    std::set<QString> seen;
    for (TxEdit* box : window->findChildren<TxEdit*>()) {
        const Kind kind = kindOf(*box);
        if (kind == Kind::None || box->objectName().isEmpty() || !box->isVisible() || !box->isEnabled()
            || box->isReadOnly() || box->window() != window || !seen.insert(box->objectName()).second)
            continue;
        boxes.push_back({box->objectName(), kind});
    }
    return boxes;
}

class CommandSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString data = GetDataFolder();
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/sys")));
        test::createRegisteredTables(data);
        SetPageSetupRunner([](TxPrtOn& job, const QString&) { job.Target = QStringLiteral("EXIT"); });
        SetUnfinishedReadCheck([this](const TxEdit& box) {
            unfinishedReads.insert(box.objectName() + QStringLiteral(" \"") + box.editText() + QStringLiteral("\""));
        });
    }
    void TearDown() override
    {
        SetUnfinishedReadCheck({});
        SetPageSetupRunner({});
    }

    // Runs `act` in the place: the window shown (a new entry begun), or the dialog
    // the menu or the window's key opens, which is closed afterwards. False when the
    // place could not be reached.
    bool in(const Place& place, const std::function<void(QWidget*)>& act)
    {
        bool reached = false;
        const auto inDialog = [&](QWidget* modal) {
            reached = true;
            act(modal);
        };
        if (place.dialog) {
            whenModal(inDialog);
            modules->runDialog(place.target, main.get());
            QApplication::processEvents();
            for (const QPointer<QTimer>& t : pending)
                delete t.data();
            pending.clear();
            return reached;
        }
        QWidget* window = modules->show(place.target);
        if (!window || !window->isVisible())
            return false;
        test::activate(window);
        if (place.newEntry) {
            press(window, Qt::Key_F2);
            if (!editing(window))
                return false;
        }
        if (place.opener) {
            whenModal(inDialog);
            test::pressKey(window, place.opener);
            QApplication::processEvents();
        } else {
            reached = true;
            act(window);
        }
        tidy(window);
        return reached;
    }

    // Runs `act` on the next modal dialog that opens (within this call's events),
    // then rejects it; dialogs it opens meanwhile are recorded and rejected.
    void whenModal(const std::function<void(QWidget*)>& act)
    {
        auto* watch = new QTimer(main.get());
        watch->setInterval(5);
        QPointer<QTimer> guard = watch;
        QObject::connect(watch, &QTimer::timeout, watch, [this, watch, act] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            watch->stop();
            watch->deleteLater();
            act(modal);
            if (modal->isVisible())
                static_cast<QDialog*>(modal)->reject();
        });
        watch->start();
        pending.push_back(guard);
    }

    // Presses a key with every dialog it opens recorded (by title) and closed.
    QStringList press(QWidget* window, int key)
    {
        QStringList opened;
        auto* closer = new QTimer(main.get());
        closer->setInterval(5);
        QObject::connect(closer, &QTimer::timeout, closer, [&opened, window] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != window && modal->isVisible()) {
                opened << modal->metaObject()->className() + QStringLiteral(":") + modal->windowTitle().trimmed();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->hide();
            }
        });
        closer->start();
        test::pressKey(window, key);
        QApplication::processEvents();
        delete closer;
        return opened;
    }

    static bool editing(QWidget* window)
    {
        for (EntryGroup* group : window->findChildren<EntryGroup*>())
            if (group->editing())
                return true;
        return false;
    }

    // Back to the window as it was: no entry open, no other window shown.
    void tidy(QWidget* window)
    {
        for (EntryGroup* group : window->findChildren<EntryGroup*>())
            if (group->editing())
                group->cancelEntry();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main.get() && top != window && top->isVisible() && !top->isModal())
                top->hide();
        for (const QPointer<QTimer>& t : pending)
            delete t.data();
        pending.clear();
    }

    // Types the value into the box, leaves it by Tab or not, presses the key.
    Outcome command(QWidget* window, const BoxRef& ref, const QString& typed, int key, bool tabFirst, bool& driven)
    {
        auto* box = window->findChild<TxEdit*>(ref.name);
        driven = box && box->isVisible() && box->isEnabled() && !box->isReadOnly();
        if (!driven)
            return {};
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        if (tabFirst) {
            QTest::keyClick(box, Qt::Key_Tab);
            QApplication::processEvents();
        }
        messages.clear();
        Outcome outcome;
        outcome.modals = press(window, key);
        for (const MessageRequest& m : messages.messages())
            outcome.messages.insert(m.text);
        return outcome;
    }

    test::TempProgramFolder root;
    ScopedFixedClock clock{QDateTime(QDate(2024, 3, 20), QTime(9, 30))};
    MessageRecorder messages;
    RecordingShellService shell;
    ScopedFilePicker picker{[](const FileRequest&) { return QString(); }};
    RecordingPrinters printers{{QStringLiteral("Recorder")}};
    ScopedPrinters usePrinters{printers};
    std::unique_ptr<FormMainNQ> main;
    std::unique_ptr<ModuleWindows> modules;
    std::vector<QPointer<QTimer>> pending;
    std::set<QString> unfinishedReads;
};

TEST_F(CommandSweep, ACommandStartedInAHalfTypedBoxDoesWhatItDoesAfterTab)
{
    main = std::make_unique<FormMainNQ>();
    modules = std::make_unique<ModuleWindows>(*main);
    QRandomGenerator random(kSeed);

    // The places: every window and harmless dialog of the menu, a new entry of each
    // window that begins one, and the dialogs their keys open.
    std::vector<Place> places;
    QStringList notDriven;
    for (const MenuDef& menu : mainMenus())
        for (const MenuEntryDef& entry : menu.entries) {
            if (entry.opens == MenuOpens::Window && modules->window(entry.target))
                places.push_back({entry.target, false, false, 0});
            else if (entry.opens == MenuOpens::Dialog && entry.right == MenuRight::None
                     && entry.then == MenuThen::Nothing && modules->hasDialog(entry.target))
                places.push_back({entry.target, true, false, 0});
            else if (entry.opens == MenuOpens::Window || entry.opens == MenuOpens::Dialog)
                notDriven << entry.target + QStringLiteral(": an administrator's dialog (its right, or a start-up after it), left out");
        }
    const std::size_t menuPlaces = places.size();
    for (std::size_t i = 0; i < menuPlaces; ++i) {
        Place place = places[i];
        if (place.dialog)
            continue;
        std::vector<int> keys;
        bool newEntry = false;
        in(place, [&](QWidget* window) {
            keys = commandKeys(window);
            newEntry = std::find(keys.begin(), keys.end(), int(Qt::Key_F2)) != keys.end();
        });
        if (newEntry && in({place.target, false, true, 0}, [](QWidget*) {}))
            places.push_back({place.target, false, true, 0});
        for (int key : keys) {
            if (key == Qt::Key_F2)
                continue;
            bool boxes = false;
            in({place.target, false, false, key}, [&](QWidget* dialog) { boxes = !sweptBoxes(dialog).empty(); });
            if (boxes)
                places.push_back({place.target, false, false, key});
        }
    }

    int windows = 0, boxCount = 0, runs = 0;
    std::set<int> keysPressed;
    QStringList faults;
    for (const Place& place : places) {
        std::vector<BoxRef> boxes;
        std::vector<int> keys;
        if (!in(place, [&](QWidget* w) {
                boxes = sweptBoxes(w);
                keys = commandKeys(w);
            })) {
            notDriven << place.describe() + QStringLiteral(": not reached");
            continue;
        }
        if (boxes.empty())
            continue;
        ++windows;
        boxCount += int(boxes.size());
        for (const BoxRef& ref : boxes) {
            for (int key : keys) {
                if (place.newEntry && key == Qt::Key_F2)
                    continue;
                const QString typed = halfTyped(ref.kind, random);
                Outcome atOnce, afterTab;
                bool driven = false, drivenAfterTab = false;
                unfinishedReads.clear();
                in(place, [&](QWidget* w) { atOnce = command(w, ref, typed, key, false, driven); });
                const std::set<QString> reads = unfinishedReads;
                in(place, [&](QWidget* w) { afterTab = command(w, ref, typed, key, true, drivenAfterTab); });
                if (!driven || !drivenAfterTab) {
                    notDriven << QStringLiteral("%1 %2 %3: the box takes no typing there")
                                     .arg(place.describe(), ref.name, QKeySequence(key).toString());
                    continue;
                }
                ++runs;
                keysPressed.insert(key);
                const QString where = QStringLiteral("%1, %2 \"%3\", %4")
                                          .arg(place.describe(), ref.name, typed, QKeySequence(key).toString());
                if (!reads.empty())
                    faults << where + QStringLiteral(": read unfinished ") +
                                  QStringList(reads.begin(), reads.end()).join(u',');
                if (!(atOnce == afterTab))
                    faults << where + QStringLiteral(": at once ") + describe(atOnce) + QStringLiteral(" / after Tab ") +
                                  describe(afterTab);
            }
        }
    }
    std::cout << "command sweep (seed " << kSeed << "): " << windows << " windows and dialogs, " << boxCount
              << " boxes, " << keysPressed.size() << " distinct keys, " << runs << " commands each at once and after Tab\n";
    for (const QString& n : notDriven)
        std::cout << "  not driven: " << n.toStdString() << "\n";
    EXPECT_GT(windows, 5);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
