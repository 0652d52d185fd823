// NQCaller's windows, swept as NQRun's are: every command of the call window, the big
// pop-up and what their keys, buttons, ticks, radio buttons, pop-up menus and double
// clicks open (three steps deep, each page of a window's tabs chosen first), started
// at once while a masked, date or number box holds a half-typed or a refused value of
// its kind, does what it does when the box is left by Tab first: the same messages
// and dialogs, the same text printed, the same files of the data and program folders,
// the same rows shown; and nothing reads the box's unfinished typing. The places are
// found by walking the windows, not named: a new box or dialog there is swept
// without a change here.
#include "caller/call_commands.h"
#include "caller/form_kv_caller_big.h"
#include "caller/form_kv_caller_main.h"
#include "caller/form_main_nq_caller.h"
#include "caller/operator_pages.h"

#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "platform/shell_service.h"
#include "print/print_canvas.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDirIterator>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <set>

using namespace nq;
using namespace nq::test;

namespace {

// The values typed, per kind of box: one the box finishes (half typed) and one it
// refuses.
struct Typing {
    const char* kind;
    const char* half;
    const char* refused;
};

const Typing* typingOf(const TxEdit& box)
{
    static const Typing number{"number", "1,5", "1,5,"};
    static const Typing date{"date", "2024.2.3", "2024.13.1"};
    static const Typing month{"month", "2024.3", "2024.13"};
    static const Typing time{"time", "9:5", "25:70"};
    static const Typing masked{"other masked", "1", "1"};
    if (box.isNumberMode())
        return &number;
    if (!box.isMasked())
        return nullptr;
    const QString format = box.TextFormat();
    if (format == QStringLiteral("9999.99.99"))
        return &date;
    if (format == QStringLiteral("9999.99"))
        return &month;
    if (format.startsWith(QStringLiteral("99:99")))
        return &time;
    return &masked;
}

// How a command starts.
// A page is a tab of the window chosen first: it opens nothing, and the next step
// runs in the same window.
enum class Way { Key, Click, Enter, Tick, Radio, Menu, DoubleClick, Page };
constexpr const char* kWayNames[] = {"keys", "button clicks", "Enter", "ticks", "radio buttons", "menu actions",
                                     "double clicks", "page"};

struct Step {
    Way way = Way::Key;
    int key = 0;
    QString name;   // a button's name or caption, a grid's name, "widget/action" of a menu
    QString describe() const
    {
        switch (way) {
        case Way::Key: return QKeySequence(key).toString();
        case Way::Enter: return QStringLiteral("Enter");
        default: return QString::fromLatin1(kWayNames[int(way)]) + u' ' + name;
        }
    }
    bool operator<(const Step& o) const { return std::tie(way, key, name) < std::tie(o.way, o.key, o.name); }
    bool operator==(const Step& o) const = default;
};

// The windows a sweep starts from: the call window (with its tray and its commands)
// and the big pop-up; everything else is reached through them.
enum class Root { CallWindow, BigPopup };

struct Place {
    Root root;
    std::vector<Step> steps;
    QString describe() const
    {
        QString text = root == Root::CallWindow ? QStringLiteral("call window") : QStringLiteral("big pop-up");
        for (const Step& s : steps)
            text += QStringLiteral(" > ") + s.describe();
        return text;
    }
};

struct Outcome {
    std::set<QString> messages;
    QStringList dialogs;
    QString printed;
    std::map<QString, QByteArray> stored;
    QString shown;
    bool operator==(const Outcome&) const = default;
};

QString difference(const Outcome& a, const Outcome& b)
{
    QStringList said;
    const auto joined = [](const std::set<QString>& s) { return QStringList(s.begin(), s.end()).join(u'|'); };
    if (a.messages != b.messages)
        said << QStringLiteral("messages [%1] / [%2]").arg(joined(a.messages), joined(b.messages));
    if (a.dialogs != b.dialogs)
        said << QStringLiteral("dialogs [%1] / [%2]").arg(a.dialogs.join(u'|'), b.dialogs.join(u'|'));
    if (a.printed != b.printed)
        said << QStringLiteral("printed [%1] / [%2]").arg(a.printed.left(300), b.printed.left(300));
    std::set<QString> files;
    for (const auto* stored : {&a.stored, &b.stored})
        for (const auto& [name, bytes] : *stored)
            files.insert(name);
    for (const QString& name : files) {
        const auto ia = a.stored.find(name), ib = b.stored.find(name);
        if ((ia == a.stored.end()) != (ib == b.stored.end()) || (ia != a.stored.end() && ia->second != ib->second))
            said << QStringLiteral("stored %1 differs").arg(name);
    }
    if (a.shown != b.shown)
        said << QStringLiteral("shown [%1] / [%2]").arg(a.shown.left(300), b.shown.left(300));
    return said.join(QStringLiteral("; "));
}

// A window by its name, or its class where it has none.
QString windowName(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString nameOf(const QObject* o, const QString& caption)
{
    return o->objectName().isEmpty() ? caption : o->objectName();
}

// The operators' pages log in to their servers, place calls and open their sites:
// nothing a test reaches, and they hold no masked or number box.
bool onOperatorPage(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (dynamic_cast<const KtPage*>(w) || dynamic_cast<const LgPage*>(w))
            return true;
    return false;
}

std::vector<TxEdit*> sweptBoxes(QWidget* window)
{
    std::vector<TxEdit*> boxes;
    for (TxEdit* box : window->findChildren<TxEdit*>())
        if (box->window() == window && box->isVisible() && box->isEnabled() && !box->isReadOnly() && typingOf(*box))
            boxes.push_back(box);
    return boxes;
}

TxEdit* boxNamed(QWidget* window, const QString& name)
{
    for (TxEdit* box : sweptBoxes(window))
        if (box->objectName() == name)
            return box;
    return nullptr;
}

// The widgets of the window that ask for a pop-up menu of their own.
QWidgetList menuOwners(QWidget* window)
{
    QWidgetList owners;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible() && w->contextMenuPolicy() == Qt::CustomContextMenu
            && !w->objectName().isEmpty())
            owners << w;
    return owners;
}

QWidget* childNamed(QWidget* window, const QString& name)
{
    for (QWidget* w : window->findChildren<QWidget*>(name))
        if (w->window() == window && w->isVisible())
            return w;
    return nullptr;
}

// Where the mouse goes on a widget: the first row of a grid, the corner of others.
QPoint spotOn(QWidget* w, QWidget*& target)
{
    target = w;
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        target = view->viewport();
        const QModelIndex first = view->model() ? view->model()->index(0, 0) : QModelIndex();
        if (first.isValid())
            return view->visualRect(first).center();
    }
    return {5, 5};
}

// Right-clicks the widget; the menu it shows, or none.
QMenu* popUp(QWidget* w)
{
    QWidget* target = nullptr;
    const QPoint at = spotOn(w, target);
    QTest::mousePress(target, Qt::RightButton, {}, at);
    QContextMenuEvent asked(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &asked);
    QTest::mouseRelease(target, Qt::RightButton, {}, at);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The window's commands: its keys (plain and Alt), its buttons clicked, its ticks and
// radio buttons, the actions of its pop-up menus, a double click on its grids' first
// row, and Enter.
std::vector<Step> commandsOf(QWidget* window)
{
    std::set<Step> steps{{Way::Enter, Qt::Key_Return, {}}};
    const auto take = [&steps](const QKeySequence& k) {
        if (k.count() != 1)
            return;
        const Qt::KeyboardModifiers mods = k[0].keyboardModifiers();
        const int key = k[0].key();
        if ((mods == Qt::NoModifier || mods == Qt::AltModifier) && key != Qt::Key_Escape && key != Qt::Key_Return
            && key != Qt::Key_Enter && key != Qt::Key_Tab && key != Qt::Key_Up && key != Qt::Key_Down)
            steps.insert({Way::Key, k[0].toCombined(), {}});
    };
    for (QShortcut* s : window->findChildren<QShortcut*>())
        if (s->isEnabled() && !onOperatorPage(qobject_cast<QWidget*>(s->parent())))
            take(s->key());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->window() != window || !b->isVisible() || !b->isEnabled() || onOperatorPage(b) || abandonsEntry(b))
            continue;
        take(b->shortcut());
        const QString name = nameOf(b, b->text());
        if (name.trimmed().isEmpty() || name.startsWith(QStringLiteral("qt_")))
            continue;
        if (qobject_cast<QRadioButton*>(b)) {
            if (!b->isChecked())
                steps.insert({Way::Radio, 0, name});
        } else if (b->isCheckable() && !qobject_cast<QPushButton*>(b)) {
            steps.insert({Way::Tick, 0, name});
        } else if (!b->isCheckable()) {
            steps.insert({Way::Click, 0, name});
        }
    }
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        if (view->window() == window && view->isVisible() && !view->objectName().isEmpty() && view->model()
            && view->model()->rowCount() > 0)
            steps.insert({Way::DoubleClick, 0, view->objectName()});
    for (QTabBar* tabs : window->findChildren<QTabBar*>())
        if (tabs->window() == window && tabs->isVisible())
            for (int i = 0; i < tabs->count(); ++i)
                if (i != tabs->currentIndex() && tabs->isTabEnabled(i))
                    steps.insert({Way::Page, i, tabs->tabText(i).trimmed()});
    for (QWidget* owner : menuOwners(window)) {
        if (QMenu* menu = popUp(owner)) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && !a->menu() && a->isEnabled() && a->isVisible())
                    steps.insert({Way::Menu, 0, owner->objectName() + u'/' + a->text()});
            menu->close();
        }
    }
    return {steps.begin(), steps.end()};
}

void closeWindow(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    if (window->isVisible())
        window->hide();
}

// Starts the command in the window.
void run(QWidget* window, const Step& step)
{
    activate(window);
    switch (step.way) {
    case Way::Key:
        pressKey(window, step.key & ~Qt::KeyboardModifierMask, Qt::KeyboardModifiers(step.key & Qt::KeyboardModifierMask));
        return;
    case Way::Enter:
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Return);
        return;
    case Way::Click:
    case Way::Tick:
    case Way::Radio:
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->window() == window && b->isVisible() && nameOf(b, b->text()) == step.name) {
                QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
                return;
            }
        return;
    case Way::DoubleClick: {
        QWidget* grid = childNamed(window, step.name);
        if (!grid)
            return;
        QWidget* target = nullptr;
        const QPoint at = spotOn(grid, target);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QTest::mouseDClick(target, Qt::LeftButton, {}, at);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        return;
    }
    case Way::Page:
        for (QTabBar* tabs : window->findChildren<QTabBar*>())
            if (tabs->window() == window && tabs->isVisible() && step.key < tabs->count()
                && tabs->tabText(step.key).trimmed() == step.name) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(step.key).center());
                QApplication::processEvents();
            }
        return;
    case Way::Menu: {
        QWidget* owner = childNamed(window, step.name.section(u'/', 0, 0));
        QMenu* menu = owner ? popUp(owner) : nullptr;
        if (!menu)
            return;
        const QString text = step.name.section(u'/', 1);
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                break;
            }
        if (QWidget* still = QApplication::activePopupWidget())
            still->close();
        return;
    }
    }
}

std::map<QString, QByteArray> readFolder(const QString& root)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[path.mid(root.size())] = file.readAll();
    }
    return files;
}

struct Counts {
    std::set<QString> windows;
    std::map<QString, int> boxes;   // by kind
    int commands = 0;
    std::map<Way, int> byWay;
};

class CallerCommandSweep : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        QDir().mkpath(dataFile("sys"));
        for (const QString& name : QDir(NQ_SOURCE_DIR "/setup/templates").entryList(QDir::Files))
            QFile::copy(NQ_SOURCE_DIR "/setup/templates/" + name, dataFile("sys/" + name));
        // Calls on both sides of every typed date, live and archived.
        int n = 0;
        for (const char* table : {"KVCIDT.DBF", "KVCID.DBF"})
            for (const char* date : {"2024.01.15", "2024.02.03", "2024.02.10", "2024.03.01"}) {
                const QString phone = QStringLiteral("02-111-%1").arg(++n, 4, 10, QLatin1Char('0'));
                addRecord(table, {{"CIDDATE", date}, {"CIDTIME", "09:00"}, {"CIDTELE", phone},
                                  {"CIDDATA", QString(phone).remove(u'-')}, {"CIDSNUM", QStringLiteral("k%1").arg(n)},
                                  {"CIDMODE", "P"}, {"CIDSTAT", "T"}, {"CIDLINE", "회선01"}});
            }
        SetUnfinishedReadCheck([this](const TxEdit& box) {
            reads.insert(box.objectName() + QStringLiteral(" \"") + box.QLineEdit::text() + u'"');
        });
        for (const QString& folder : {programDir(), dataDir()})
            for (auto& [name, bytes] : readFolder(folder))
                snapshot[folder + name] = bytes;
    }
    void TearDown() override
    {
        SetUnfinishedReadCheck({});
        DataFolderTest::TearDown();
    }

    // The files changed since the snapshot, each put back as it was.
    std::map<QString, QByteArray> restore()
    {
        std::map<QString, QByteArray> changed, now;
        for (const QString& folder : {programDir(), dataDir()})
            for (auto& [name, bytes] : readFolder(folder))
                now[folder + name] = bytes;
        for (const auto& [path, bytes] : now) {
            const auto was = snapshot.find(path);
            if (was != snapshot.end() && was->second == bytes)
                continue;
            // An index carries a stamp of its own making, the windows their places.
            if (!path.endsWith(QStringLiteral(".NSX"), Qt::CaseInsensitive)
                && !path.endsWith(QStringLiteral("POSITION.INI"), Qt::CaseInsensitive))
                changed[path.mid(path.lastIndexOf(u'/') + 1)] = bytes;
            QFile file(path);
            if (was == snapshot.end()) {
                file.remove();
                continue;
            }
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
            file.write(was->second);
        }
        for (const auto& [path, bytes] : snapshot)
            if (!now.count(path)) {
                changed[path.mid(path.lastIndexOf(u'/') + 1)] = "(removed)";
                QFile file(path);
                if (file.open(QIODevice::WriteOnly))
                    file.write(bytes);
            }
        return changed;
    }

    // Runs `act` in the place, on fresh windows over the data as it was; false when
    // a step opens nothing.
    bool in(const Place& place, const std::function<void(QWidget*)>& act)
    {
        std::unique_ptr<FormKVCallerMain> calls;
        std::unique_ptr<FormMainNQCaller> tray;
        std::unique_ptr<CallCommands> commands;
        std::unique_ptr<FormKVCallerBig> big;
        QWidget* front = nullptr;
        if (place.root == Root::CallWindow) {
            calls = std::make_unique<FormKVCallerMain>();
            tray = std::make_unique<FormMainNQCaller>(*calls);
            commands = std::make_unique<CallCommands>(*calls, nullptr);
            tray->show();   // opens the tables and hands the call window its log
            calls->hide();
            showActive(calls.get());
            calls->LoadRecentCalls();
            front = calls.get();
        } else {
            big = std::make_unique<FormKVCallerBig>();
            front = big.get();
            showActive(front);
        }
        // A dialog left up by a path the walk did not foresee is closed after a wait.
        QTimer stuck;
        QPointer<QWidget> seen;
        stuck.setInterval(400);
        QObject::connect(&stuck, &QTimer::timeout, [&seen, this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal == seen) {
                stuckDialogs.insert(windowName(modal) + u':' + modal->windowTitle());
                closeWindow(modal);
            }
            seen = modal;
        });
        stuck.start();
        const bool reached = walk(front, place.steps, 0, act);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                closeWindow(top);
        QApplication::processEvents();
        return reached;
    }

    // Starts steps[i] in front and goes on in the dialog or window it opens.
    bool walk(QWidget* front, const std::vector<Step>& steps, std::size_t i, const std::function<void(QWidget*)>& act)
    {
        if (i == steps.size()) {
            act(front);
            return true;
        }
        if (steps[i].way == Way::Page) {
            run(front, steps[i]);
            return walk(front, steps, i + 1, act);
        }
        bool reached = false;
        const QWidgetList before = QApplication::topLevelWidgets();
        auto* watch = new QTimer;
        watch->setInterval(5);
        QObject::connect(watch, &QTimer::timeout, watch, [&, watch] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == front || !modal->isVisible())
                return;
            watch->stop();
            reached = walk(modal, steps, i + 1, act);
            if (modal->isVisible())
                closeWindow(modal);
        });
        watch->start();
        run(front, steps[i]);
        QApplication::processEvents();
        delete watch;
        if (reached)
            return true;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !before.contains(top) && top != front && !top->isModal()
                && !qobject_cast<QMenu*>(top))
                return walk(top, steps, i + 1, act);
        return false;
    }

    // Starts the command with every dialog it opens recorded (class and title) and closed.
    QStringList press(QWidget* window, const Step& step)
    {
        QStringList opened;
        QWidgetList up;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                up << top;
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&opened, window, up] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != window && !up.contains(modal) && modal->isVisible()) {
                opened << windowName(modal) + QStringLiteral(":") + modal->windowTitle().trimmed();
                closeWindow(modal);
            }
        });
        closer.start();
        run(window, step);
        QApplication::processEvents();
        return opened;
    }

    // The grids' rows and the boxes' finished values, as the shop reads them.
    static QString shownIn(QWidget* window)
    {
        if (!window->isVisible())
            return QStringLiteral("(closed)");
        QStringList shown;
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
            if (!view->isVisible() || !view->model())
                continue;
            QStringList rows;
            for (int r = 0; r < std::min(view->model()->rowCount(), 40); ++r)
                rows << view->model()->index(r, 0).data().toString().trimmed();
            shown << view->objectName() + u'[' + rows.join(u'/') + u']';
        }
        return shown.join(u'\n');
    }

    // Types into the box, leaves it by Tab or not, starts the command.
    Outcome command(QWidget* window, const QString& boxName, const QString& typed, const Step& step, bool tabFirst,
                    bool& driven)
    {
        TxEdit* box = boxNamed(window, boxName);
        driven = box != nullptr;
        if (!driven)
            return {};
        activate(window);
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        if (tabFirst) {
            QTest::keyClick(box, Qt::Key_Tab);
            QApplication::processEvents();
            if (step.way == Way::Enter && box->isVisible() && box->isEnabled())
                box->setFocus(Qt::OtherFocusReason);   // Enter in the box again, now finished
        }
        messages.clear();
        printers.canvases.clear();
        Outcome outcome;
        outcome.dialogs = press(window, step);
        outcome.shown = shownIn(window);
        return outcome;
    }

    void finish(Outcome& outcome)
    {
        for (const MessageRequest& m : messages.messages())
            outcome.messages.insert(m.text);
        for (const auto& canvas : printers.canvases)
            for (const DrawnText& t : canvas->texts)
                outcome.printed += t.text + u'|';
        outcome.stored = restore();
    }

    // The places reached from the roots, three steps deep, each once by the class of
    // its window (the first path to it is its place), with its commands.
    std::vector<std::pair<Place, std::vector<Step>>> places()
    {
        std::vector<std::pair<Place, std::vector<Step>>> found;
        std::vector<Place> level{{Root::CallWindow, {}}, {Root::BigPopup, {}}};
        std::set<QString> known;                     // the windows walked, by name
        std::map<QString, std::vector<Step>> before;   // the commands of a window before a page is chosen
        for (int depth = 0; depth <= 3 && !level.empty(); ++depth) {
            std::vector<Place> next;
            for (const Place& place : level) {
                std::vector<Step> steps;
                QString cls;
                bool boxes = false;
                in(place, [&](QWidget* w) {
                    cls = windowName(w);
                    steps = commandsOf(w);
                    boxes = !sweptBoxes(w).empty();
                });
                restore();
                // NQ_SWEEP_TELL=1 tells each place's commands and each case's outcome.
                if (qEnvironmentVariableIsSet("NQ_SWEEP_TELL")) {
                    std::cout << place.describe().toStdString() << " = " << cls.toStdString() << ":";
                    for (const Step& s : steps)
                        std::cout << " " << s.describe().toStdString();
                    std::cout << "\n";
                }
                reachedWindows.insert(cls);
                if (boxes)
                    found.push_back({place, steps});
                if (depth == 3)
                    continue;
                const bool onPage = !place.steps.empty() && place.steps.back().way == Way::Page;
                if (!onPage)
                    before[place.describe()] = steps;
                std::vector<Step> withoutPage;
                if (onPage) {
                    Place parent = place;
                    parent.steps.pop_back();
                    withoutPage = before[parent.describe()];
                }
                for (const Step& step : steps) {
                    // A page is chosen before the other commands, once; on a page only
                    // its own commands are walked.
                    if (step.way == Way::Enter || (onPage && step.way == Way::Page)
                        || std::find(withoutPage.begin(), withoutPage.end(), step) != withoutPage.end())
                        continue;
                    Place opened = place;
                    opened.steps.push_back(step);
                    QString openedClass;
                    bool openedBoxes = false;
                    const bool reached = in(opened, [&](QWidget* w) {
                        openedClass = windowName(w);
                        openedBoxes = !sweptBoxes(w).empty();
                    });
                    restore();
                    // Each window is walked once, along the first path to it; one with
                    // boxes along each path, as each opener may set it up its own way
                    // (the bulk delete: the live calls or both tables).
                    if (reached && (step.way == Way::Page || openedBoxes || known.insert(openedClass).second))
                        next.push_back(opened);
                }
            }
            level = std::move(next);
        }
        return found;
    }

    MessageRecorder messages;
    RecordingShellService shell;
    ScopedFilePicker picker{[](const FileRequest&) { return QString(); }};
    RecordingPrinters printers{{QStringLiteral("Recorder")}};
    ScopedPrinters usePrinters{printers};
    ScopedFixedClock clock{QDateTime(QDate(2024, 3, 20), QTime(9, 30))};
    std::set<QString> reads;
    std::map<QString, QByteArray> snapshot;
    std::set<QString> stuckDialogs;
    std::set<QString> reachedWindows;
};

TEST_F(CallerCommandSweep, ACommandStartedInAHalfTypedOrRefusedBoxDoesWhatItDoesAfterTab)
{
    const auto swept = places();
    Counts counts;
    QStringList faults, sweptPlaces, notDriven;
    for (const auto& [place, steps] : swept) {
        std::vector<std::pair<QString, const Typing*>> boxes;
        QString cls;
        in(place, [&](QWidget* w) {
            cls = windowName(w);
            for (TxEdit* box : sweptBoxes(w))
                boxes.push_back({box->objectName(), typingOf(*box)});
        });
        restore();
        counts.windows.insert(cls);
        sweptPlaces << QStringLiteral("%1 (%2): %3 boxes, %4 commands").arg(place.describe(), cls).arg(boxes.size()).arg(steps.size());
        for (const auto& [name, typing] : boxes) {
            ++counts.boxes[QString::fromLatin1(typing->kind)];
            for (const char* typed : {typing->half, typing->refused})
                for (const Step& step : steps) {
                    Outcome atOnce, afterTab;
                    bool driven = false, drivenAfterTab = false;
                    reads.clear();
                    in(place, [&](QWidget* w) { atOnce = command(w, name, typed, step, false, driven); });
                    finish(atOnce);
                    const std::set<QString> unfinished = reads;
                    in(place, [&](QWidget* w) { afterTab = command(w, name, typed, step, true, drivenAfterTab); });
                    finish(afterTab);
                    const QString where = QStringLiteral("%1, %2 \"%3\", %4").arg(place.describe(), name, typed, step.describe());
                    if (!driven || !drivenAfterTab) {
                        notDriven << where;
                        continue;
                    }
                    if (qEnvironmentVariableIsSet("NQ_SWEEP_TELL"))
                        std::cout << where.toStdString() << ": "
                                  << QStringList(atOnce.messages.begin(), atOnce.messages.end()).join(u'|').toStdString()
                                  << " stored " << atOnce.stored.size() << " " << atOnce.dialogs.join(u'|').toStdString() << "\n";
                    ++counts.commands;
                    ++counts.byWay[step.way];
                    if (!unfinished.empty())
                        faults << where + QStringLiteral(": read unfinished ")
                                      + QStringList(unfinished.begin(), unfinished.end()).join(u',');
                    if (!(atOnce == afterTab))
                        faults << where + QStringLiteral(": at once / after Tab: ") + difference(atOnce, afterTab);
                }
        }
    }
    QStringList byKind, byWay;
    int boxCount = 0;
    for (const auto& [kind, n] : counts.boxes) {
        boxCount += n;
        byKind << QStringLiteral("%1 %2").arg(n).arg(kind);
    }
    for (const auto& [way, n] : counts.byWay)
        byWay << QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(kWayNames[int(way)]));
    std::cout << "caller command sweep: " << reachedWindows.size() << " windows and dialogs reached, "
              << swept.size() << " places with boxes (" << counts.windows.size() << " windows), " << boxCount
              << " boxes (" << byKind.join(", ").toStdString() << "), " << counts.commands
              << " commands each at once and after Tab, half typed and refused (" << byWay.join(", ").toStdString()
              << ")\n";
    std::cout << "  reached: " << QStringList(reachedWindows.begin(), reachedWindows.end()).join(", ").toStdString() << "\n";
    for (const QString& p : sweptPlaces)
        std::cout << "  swept: " << p.toStdString() << "\n";
    for (const QString& n : notDriven)
        std::cout << "  not driven: " << n.toStdString() << "\n";
    for (const QString& n : stuckDialogs)
        std::cout << "  closed after a wait: " << n.toStdString() << "\n";
    EXPECT_FALSE(swept.empty());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace
