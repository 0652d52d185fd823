// Every command of every window and dialog the program opens, started at once while a
// masked, date, month, time or number box holds a half-typed value of its kind (a
// one-digit day, "2024.3", a one-digit minute, "1,5", a phone or a registration
// number half typed), does what it does when the box is left by Tab first: the same
// records stored (every file of the data and program folders read back, the indexes
// and the windows' places aside), the same text printed, the same rows listed and
// counted, the same messages and dialogs; and no code reads a box's typing or a value
// the box refused (the check of unfinished reads stays silent). The windows come from
// the program's own tables: each entry of the main menu (one test each, so that they
// run side by side), the module windows the menu does not name, the new entry of each
// window, and the dialogs and windows their commands open, two deep, each also in a
// new entry and in each mode its radio buttons choose. A window's commands are the
// keys of its key map and shortcuts (Alt keys too) and its buttons that have no key,
// clicked, and the other ways a command starts: Enter in the box (compared with Tab,
// then Enter in the box again), each tick and radio button clicked, each action of a
// grid's pop-up menu chosen, a double click on a grid's first row (each of these with
// one box of the place, the boxes in turn); what the pop-up menus and double clicks
// open is swept as what the keys open is. The
// data folder holds a few records of every kind, so that windows open on a record and
// saves and prints do something. The half-typed values come from a seed.
#include "companies/ledger_rules.h"
#include "invoices/invoice_parties.h"
#include "invoices/register_document.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "platform/shell_service.h"
#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"
#include "print/print_settings.h"
#include "print/prt_on.h"
#include "shell/form_main_nq.h"
#include "shell/main_menu.h"
#include "shell/module_windows.h"
#include "support/side_fixture.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <vector>

using namespace nq;

namespace {

constexpr quint32 kSeed = 90417;

enum class Kind { None, Date, Month, Time, Number, Phone, Masked };
constexpr const char* kKindNames[] = {"", "date", "month", "time", "number", "phone", "other masked"};

Kind kindOf(const TxEdit& box)
{
    if (box.isNumberMode())
        return Kind::Number;
    if (!box.isMasked())
        return Kind::None;
    const QString format = box.TextFormat();
    if (format == QStringLiteral("9999.99.99"))
        return Kind::Date;
    if (format == QStringLiteral("9999.99"))
        return Kind::Month;
    static const QRegularExpression time(QStringLiteral("^99(:99)+$"));
    if (time.match(format).hasMatch())
        return Kind::Time;
    if (isPhoneMask(EditMask(format)))
        return Kind::Phone;
    return Kind::Masked;
}

// A half-typed value of the box's kind: what the shop types before the box is left.
QString halfTyped(const TxEdit& box, Kind kind, QRandomGenerator& random)
{
    const auto digit = [&random] { return QString::number(random.bounded(1, 10)); };
    switch (kind) {
    case Kind::Date: return QStringLiteral("2024.%1.%2").arg(digit(), digit());
    case Kind::Month: return QStringLiteral("2024.%1").arg(digit());
    case Kind::Time: return QStringLiteral("%1:%2").arg(int(random.bounded(0, 10))).arg(digit());
    case Kind::Number: return QStringLiteral("%1,%2").arg(digit(), digit());
    case Kind::Phone: return QStringLiteral("010") + digit() + digit();
    case Kind::Masked: {
        // The first half of its input positions.
        const EditMask mask(box.TextFormat());
        int inputs = 0;
        for (int i = 0; i < mask.size(); ++i)
            inputs += mask.isInput(i) ? 1 : 0;
        QString typed;
        for (int i = 0; i < std::max(1, inputs / 2); ++i)
            typed += digit();
        return typed;
    }
    case Kind::None: break;
    }
    return {};
}

// How a command starts: a key (with Alt or none), a click on a button that has no key,
// Enter in the box (the window's own handler of it), a click on a tick or a radio
// button, an action of a grid's pop-up menu, a double click on a grid's first row.
enum class Start { Key, Click, Enter, Tick, Radio, Menu, DoubleClick };
constexpr const char* kStartNames[] = {"", "click ", "", "tick ", "radio ", "menu ", "double click "};

// A command of a window: a key of its key map or of a button, or a click on a button
// that has no key (by its object name, or its caption where it has none), a tick, a
// radio button, a menu action ("grid/action"), a grid.
struct Command {
    int key = 0;
    QString button;
    bool stays = false;   // a step that opens nothing: the next runs in the same window (F2 there)
    Start start = Start::Key;
    QString describe() const
    {
        if (start == Start::Enter)
            return QStringLiteral("Enter");
        return button.isEmpty() ? QKeySequence(key).toString() : QString::fromLatin1(kStartNames[int(way())]) + button;
    }
    // A key map's button without a key is clicked.
    Start way() const { return start == Start::Key && !button.isEmpty() ? Start::Click : start; }
    bool operator==(const Command&) const = default;
    bool operator<(const Command& o) const
    {
        return start != o.start ? start < o.start : key != o.key ? key < o.key : button < o.button;
    }
};

// Where a sweep stands: a window or dialog of the program's table, in a new entry or
// not, and the commands run from there, in turn in the dialog or window each opens.
struct Place {
    QString target;
    bool dialog = false;   // a dialog of the menu, run modally
    bool newEntry = false;
    std::vector<Command> keys;
    QString choice;        // a radio button of the last window chosen first (its name or caption)
    QString describe() const
    {
        QString text = target + (newEntry ? QStringLiteral(" (F2)") : QString());
        for (const Command& step : keys)
            text += QStringLiteral(" > ") + step.describe();
        if (!choice.isEmpty())
            text += QStringLiteral(" [") + choice + u']';
        return text;
    }
};

// What a command did, as the shop sees it and as the files keep it.
struct Outcome {
    std::set<QString> messages;
    QStringList modals;
    QString printed;                          // every text drawn, in order
    std::map<QString, QByteArray> stored;     // each file changed, as it is now
    QString shown;                            // the window's lists and labels after it
    bool operator==(const Outcome&) const = default;
};

// Where two files differ: the first record (or byte) that differs, both ways.
QString fileDifference(const QString& name, const QByteArray& a, const QByteArray& b)
{
    int at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const auto around = [at](const QByteArray& bytes) {
        return QString::fromLocal8Bit(bytes.mid(std::max(0, at - 30), 80)).simplified();
    };
    return QStringLiteral("%1 at byte %2: [%3] / [%4]").arg(name).arg(at).arg(around(a), around(b));
}

QString difference(const Outcome& a, const Outcome& b)
{
    QStringList said;
    if (a.messages != b.messages)
        said << QStringLiteral("messages [%1] / [%2]")
                    .arg(QStringList(a.messages.begin(), a.messages.end()).join(u'|'),
                         QStringList(b.messages.begin(), b.messages.end()).join(u'|'));
    if (a.modals != b.modals)
        said << QStringLiteral("dialogs [%1] / [%2]").arg(a.modals.join(u'|'), b.modals.join(u'|'));
    if (a.printed != b.printed)
        said << QStringLiteral("printed [%1] / [%2]").arg(a.printed.left(300), b.printed.left(300));
    std::set<QString> files;
    for (const auto& [name, bytes] : a.stored)
        files.insert(name);
    for (const auto& [name, bytes] : b.stored)
        files.insert(name);
    for (const QString& name : files) {
        const auto ia = a.stored.find(name);
        const auto ib = b.stored.find(name);
        const QByteArray none("(unchanged)");
        const QByteArray& ba = ia == a.stored.end() ? none : ia->second;
        const QByteArray& bb = ib == b.stored.end() ? none : ib->second;
        if (ba != bb)
            said << QStringLiteral("stored ") + fileDifference(name, ba, bb);
    }
    if (a.shown != b.shown)
        said << QStringLiteral("shown [%1] / [%2]").arg(a.shown.left(400), b.shown.left(400));
    return said.join(QStringLiteral("; "));
}

bool isCommandKey(int key)
{
    return key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab
           && key != Qt::Key_Up && key != Qt::Key_Down;
}

QString buttonName(const QAbstractButton* button)
{
    return button->objectName().isEmpty() ? button->text() : button->objectName();
}

// A window's commands: the keys of its shortcuts (a key map makes one per key) and of
// its buttons, and the buttons that have no key, clicked (a key map's buttons carry
// their key in their caption, "자료저장[F12]"; a button of Esc gives the entry up).
std::vector<Command> commandKeys(QWidget* window)
{
    std::set<Command> commands;
    const auto take = [&commands](const QKeySequence& sequence) {
        if (sequence.count() == 1
            && (sequence[0].keyboardModifiers() == Qt::NoModifier || sequence[0].keyboardModifiers() == Qt::AltModifier)
            && isCommandKey(sequence[0].key()))
            commands.insert({sequence[0].toCombined(), {}});
    };
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        if (shortcut->isEnabled())
            take(shortcut->key());
    static const QRegularExpression keyCaption(QStringLiteral("\\[[^\\]]+\\]"));
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->window() != window)
            continue;
        take(button->shortcut());
        if (button->shortcut().isEmpty() && button->isVisible() && button->isEnabled() && !button->isCheckable()
            && !abandonsEntry(button) && !buttonName(button).trimmed().isEmpty()
            && !buttonName(button).startsWith(QStringLiteral("qt_")) && !keyCaption.match(button->text()).hasMatch())
            commands.insert({0, buttonName(button)});
    }
    if (qobject_cast<QDialog*>(window))
        commands.insert({Qt::Key_F12, {}});   // the dialogs' confirm
    return {commands.begin(), commands.end()};
}

// The ways a command starts other than by a key or a push button, where the window
// has them: Enter in the box, each tick and radio button, each action of a grid's
// pop-up menu, a double click on a grid that shows rows.
std::vector<Command> otherStarts(QWidget* window)
{
    std::set<Command> starts{{Qt::Key_Return, {}, false, Start::Enter}};
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->window() != window || !button->isVisible() || !button->isEnabled() || !button->isCheckable()
            || buttonName(button).trimmed().isEmpty() || buttonName(button).startsWith(QStringLiteral("qt_")))
            continue;
        if (qobject_cast<QRadioButton*>(button)) {
            if (!button->isChecked())
                starts.insert({0, buttonName(button), false, Start::Radio});
        } else if (!qobject_cast<QPushButton*>(button)) {
            starts.insert({0, buttonName(button), false, Start::Tick});
        }
    }
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (view->window() != window || !view->isVisible() || view->objectName().isEmpty())
            continue;
        if (view->model() && view->model()->rowCount() > 0)
            starts.insert({0, view->objectName(), false, Start::DoubleClick});
        if (view->contextMenuPolicy() != Qt::CustomContextMenu)
            continue;
        for (QMenu* menu : view->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && !action->menu() && action->isEnabled())
                    starts.insert({0, view->objectName() + u'/' + action->text(), false, Start::Menu});
    }
    return {starts.begin(), starts.end()};
}

// Closes a dialog or window that the sweep is done with: its entries given up first
// (a dialog asks before it drops one, and the sweep answers no), then rejected, and
// hidden where it still stays.
void closeWindow(QWidget* window)
{
    for (EntryGroup* group : window->findChildren<EntryGroup*>())
        if (group->editing())
            group->cancelEntry();
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    if (window->isVisible())
        window->hide();
}

// The grid of the window by its name.
QAbstractItemView* gridNamed(QWidget* window, const QString& name)
{
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        if (view->window() == window && view->objectName() == name && view->isVisible())
            return view;
    return nullptr;
}

// Runs the command in the window: its key pressed, or its button clicked.
void run(QWidget* window, const Command& command)
{
    if (command.start == Start::Enter) {
        test::activate(window);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Return);
        return;
    }
    if (command.start == Start::DoubleClick || command.start == Start::Menu) {
        test::activate(window);
        const QString grid = command.button.section(u'/', 0, 0);
        QAbstractItemView* view = gridNamed(window, grid);
        if (!view)
            return;
        const QModelIndex first = view->model()->index(0, 0);
        const QPoint at = first.isValid() ? view->visualRect(first).center() : QPoint(5, 5);
        if (command.start == Start::DoubleClick) {
            // As the mouse gives it: a click, then the second press as a double click.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        // The right button, then the pop-up menu it asks for; the action chosen in it
        // by the keys, as the shop would with the mouse.
        const QString text = command.button.section(u'/', 1);
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent asked(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &asked);
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            for (QAction* action : popup->actions())
                if (action->text() == text) {
                    popup->setActiveAction(action);
                    QTest::keyClick(popup, Qt::Key_Return);
                    break;
                }
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        return;
    }
    if (command.button.isEmpty()) {
        test::pressKey(window, command.key & ~Qt::KeyboardModifierMask, Qt::KeyboardModifiers(command.key & Qt::KeyboardModifierMask));
        return;
    }
    test::activate(window);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->window() == window && buttonName(button) == command.button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
}

struct BoxRef {
    QString name;
    Kind kind;
};

// A box by its object name, or by its place among the window's boxes where it has
// none (the boxes of a range dialog).
QString boxKey(QWidget* window, TxEdit* box)
{
    if (!box->objectName().isEmpty())
        return box->objectName();
    return QStringLiteral("#%1").arg(window->findChildren<TxEdit*>().indexOf(box));
}

TxEdit* boxOf(QWidget* window, const QString& key)
{
    const QList<TxEdit*> boxes = window->findChildren<TxEdit*>();
    if (key.startsWith(u'#')) {
        const int at = key.mid(1).toInt();
        return at < boxes.size() ? boxes[at] : nullptr;
    }
    for (TxEdit* box : boxes)
        if (box->objectName() == key)
            return box;
    return nullptr;
}

std::vector<BoxRef> sweptBoxes(QWidget* window)
{
    std::vector<BoxRef> boxes;
    std::set<QString> seen;
    for (TxEdit* box : window->findChildren<TxEdit*>()) {
        const Kind kind = kindOf(*box);
        if (kind == Kind::None || !box->isVisible() || !box->isEnabled() || box->isReadOnly() || box->window() != window)
            continue;
        const QString key = boxKey(window, box);
        if (seen.insert(key).second)
            boxes.push_back({key, kind});
    }
    return boxes;
}

// Every file below the folder, by its path inside it.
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

// A few records of every kind, so that the windows open on a record.
void fillRecords()
{
    using test::addRecord;
    for (int n = 1; n <= 3; ++n) {
        const QString number = ManagementNumber(QString::number(n));
        addRecord("NQM.DBF", {{"KVM05", number}, {"KVM01", QStringLiteral("고객%1").arg(n)},
                              {"KVM07", QStringLiteral("2024.03.1%1").arg(n)}, {"KVM12", "010-1234-567" + QString::number(n)},
                              {"KVM27", "02-555-010" + QString::number(n)}, {"NQM02", "1500"}, {"NQM03", "500"}});
        addRecord("KVC.DBF", {{"KVM05", number}, {"KVM01", QStringLiteral("업체%1").arg(n)},
                              {"KVM07", QStringLiteral("2024.02.1%1").arg(n)}, {"KVM13", "010-2222-333" + QString::number(n)}});
        addRecord("NQS.DBF", {{"NQS03", number}, {"NQS01", QStringLiteral("2024.03.0%1").arg(n)}, {"NQS02", "10:00:00"},
                              {"NQS04", "적립"}, {"NQS05", "100"}, {"NQS06", "볼펜"}, {"NQS11", "1"}});
        addRecord("KVLST.DBF", {{"KVLST01", LedgerOwnerKey(number)}, {"KVLST02", QStringLiteral("2024.02.0%1").arg(n)},
                                {"KVLST03", "사과"}, {"KVLST08", "99:99"}, {"KVLST13", "C"}, {"KVLST10", "1000"},
                                {"KVLST11", "1"}, {"KVLST12", "100"}, {"KVLST04", "1100"}, {"KVLST06", "1100"},
                                {"KVLST05", "0"}, {"KVLST07", "0"}});
        addRecord("KVFRONT.DBF", {{"KVFRONT01", QStringLiteral("2024.03.0%1").arg(n)}, {"KVFRONT02", "10:00"},
                                  {"KVFRONT04", QStringLiteral("고객%1").arg(n)}, {"KVFRONT06", QString::number(n)},
                                  {"KVFRONT12", "010-1234-567" + QString::number(n)}});
        addRecord("KVBANK.DBF", {{"KVB01", QStringLiteral("2024.03.0%1").arg(n)}, {"KVB02", "입금"}, {"KVB03", "국민"},
                                 {"KVB11", "1000"}, {"KVB12", "0"}, {"KVB13", QString::number(1000 * n)}});
        addRecord("KVMS.DBF", {{"KVMS00", number}, {"KVMS01", "M" + number}, {"KVMS02", "1990.03.10"},
                               {"KVMS04", "생일"}, {"KVMS05", "Y"}, {"KVMS06", QStringLiteral("고객%1").arg(n)},
                               {"KVDM05", "2024.03.10"}, {"KVDM11", "010-1234-0000"}});
        addRecord("KVTAX.DBF", {{"KVTAX01", DocumentNumber(QString::number(n))}, {"KVTAX02", "2024.03.0" + QString::number(n)},
                                {"KVTAX05", "업체1"}, {"KVTAX13", "1000"}, {"KVTAX14", "100"}, {"KVTAX15", "1100"},
                                {"KVTAX21", "영수"}, {"KVTAX22", "C"}});
        addRecord("KVTAXB.DBF", {{"KVTAXB01", DocumentNumber(QString::number(n))}, {"KVTAXB02", "1"},
                                 {"KVTAXB03", "2024.03.0" + QString::number(n)}, {"KVTAXB04", "볼펜"}, {"KVTAXB06", "1000"},
                                 {"KVTAXB07", "1"}, {"KVTAXB08", "1000"}, {"KVTAXB09", "N"}, {"KVTAXB10", "100"}});
    }
    addRecord("NQG.DBF", {{"NQG01", "볼펜"}, {"NQG02", "1000"}, {"NQG04", "10"}});
    addRecord("NQG.DBF", {{"NQG01", "공책"}, {"NQG02", "2000"}, {"NQG04", "5"}});
    addRecord("NQS.DBF", {{"NQS01", "2024.03.01"}, {"NQS02", "10:00:00"}, {"NQS06", "볼펜"}, {"NQS08", "입고"},
                          {"NQS11", "10"}, {"NQS07", "10"}});
    addRecord("JHDOC.DBF", {{"JHDOC01", PartyNumber("1")}, {"JHDOC03", "업체1"}});
    addRecord("JHDOCLST.DBF", {{"LST01", PartyNumber("1")}, {"LST02", "0001"}, {"LST10", "2024"}, {"LST11", "03"},
                               {"LST12", "05"}, {"LST13", "볼펜"}, {"LST15", "1000"}, {"LST16", "1"}, {"LST17", "1000"},
                               {"LST18", "10"}, {"LST19", "100"}});
    addRecord("KVFAM.DBF", {{"KVFAM01", ManagementNumber("1")}, {"KVFAM02", "1"}, {"KVFAM03", "자녀"},
                            {"KVFAM04", "2010.05.05"}, {"KVFAM07", "아이"}});
}

// The places a test sweeps: a menu entry's window or dialog, or the module windows
// the menu does not name.
constexpr const char* kOffMenu = "OffMenuWindows";

// A window's places are swept in three tests ("_Part1" to "_Part3"), each taking every
// third command of every box, so that each runs within a minute beside the others; the
// tax-invoice window, with many times the boxes and commands of any other, in eight,
// so that none of its parts nears the test time-out on a busy machine.
int windowParts(const QString& entry)
{
    return entry == QLatin1String("MenuKVTaxMain") ? 8 : 3;
}

std::vector<std::string> sweptEntries()
{
    std::vector<std::string> entries;
    const auto inParts = [&entries](const QString& name) {
        for (int part = 1; part <= windowParts(name); ++part)
            entries.push_back(QStringLiteral("%1_Part%2").arg(name).arg(part).toStdString());
    };
    for (const MenuDef& menu : mainMenus())
        for (const MenuEntryDef& entry : menu.entries)
            if (entry.opens == MenuOpens::Window)
                inParts(entry.item);
            else if (entry.opens == MenuOpens::Dialog)
                entries.push_back(entry.item.toStdString());
    inParts(QString::fromLatin1(kOffMenu));
    return entries;
}

// The menu entry of a test, and which of its parts it sweeps (0: all).
std::pair<QString, int> entryAndPart(const std::string& param)
{
    const QStringList parts = QString::fromStdString(param).split(QStringLiteral("_Part"));
    return {parts.front(), parts.size() > 1 ? parts[1].toInt() : 0};
}

// What every test of the sweep adds up to, told once at the end.
struct Counts {
    std::set<QString> windows;
    std::map<Kind, int> boxes;
    std::set<Command> keys;
    int commands = 0;
    std::map<Start, int> byStart;
};

class CommandSweep : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        const QString data = GetDataFolder();
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/sys")));
        for (const QString& name : QDir(NQ_SOURCE_DIR "/setup/templates").entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(NQ_SOURCE_DIR "/setup/templates/" + name, data + "/sys/" + name));
        test::createRegisteredTables(data);
        fillRecords();
        SetPageSetupRunner([this](TxPrtOn& job, const QString&) {
            PrintSettings s;
            ApplyPresets(job, s);
            ApplySettingsToJob(job, s, Printers().metrics(Printers().defaultPrinterName(), s.landscape()));
            job.Target = QStringLiteral("PRT");
            job.PrinterName = Printers().defaultPrinterName();
        });
        SetUnfinishedReadCheck([this](const TxEdit& box) {
            if (!looking)
                unfinishedReads.insert(box.objectName() + QStringLiteral(" \"") + box.QLineEdit::text() + QStringLiteral("\""));
        });
        main = std::make_unique<FormMainNQ>();
        snapshot = readFolder(root.path());
    }
    void TearDown() override
    {
        modules.reset();
        main.reset();
        SetUnfinishedReadCheck({});
        SetPageSetupRunner({});
    }

    // The files as they were before anything ran; the changed ones are given back.
    std::map<QString, QByteArray> restore()
    {
        std::map<QString, QByteArray> changed;
        const std::map<QString, QByteArray> now = readFolder(root.path());
        for (const auto& [name, bytes] : now) {
            const auto was = snapshot.find(name);
            if (was != snapshot.end() && was->second == bytes)
                continue;
            // An index is worked out from its table's rows and carries a stamp of its
            // own making: it is put back, and the rows are what is compared.
            // So are the windows' places on the screen.
            if (!name.endsWith(QStringLiteral(".NSX"), Qt::CaseInsensitive)
                && !name.endsWith(QStringLiteral("KVPOSITION.INI"), Qt::CaseInsensitive))
                changed[name] = bytes;
            if (was == snapshot.end()) {
                QFile::remove(root.path() + name);
                continue;
            }
            QFile file(root.path() + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
            file.write(was->second);
        }
        for (const auto& [name, bytes] : snapshot)
            if (!now.count(name)) {
                changed[name] = QByteArray("(removed)");
                QFile file(root.path() + name);
                if (file.open(QIODevice::WriteOnly))
                    file.write(bytes);
            }
        return changed;
    }

    // Runs `act` in the place, over fresh windows and the data as it was: the window
    // shown (a new entry begun) or the dialog the menu opens, then the keys pressed in
    // turn, each in the dialog or window the one before opened. Everything is closed
    // afterwards. False when the place could not be reached.
    bool in(const Place& place, const std::function<void(QWidget*)>& act)
    {
        QElapsedTimer made;
        made.start();
        modules = std::make_unique<ModuleWindows>(*main);
        making += made.elapsed();
        // A dialog left up by a path the sweep did not foresee (one opening another at
        // once) is closed after two seconds, so that nothing waits for a hand.
        QTimer stuck;
        QPointer<QWidget> seen;
        stuck.setInterval(1000);
        QObject::connect(&stuck, &QTimer::timeout, [&seen, this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal == seen) {
                stuckDialogs << QString::fromLatin1(modal->metaObject()->className());
                closeWindow(modal);
            }
            seen = modal;
        });
        stuck.start();
        bool reached = false;
        const auto chosen = [&](QWidget* front) {
            if (!place.choice.isEmpty()) {
                QAbstractButton* radio = radioNamed(front, place.choice);
                if (!radio || !radio->isEnabled())
                    return;
                radio->click();
                QApplication::processEvents();
            }
            act(front);
        };
        const auto onward = [&](QWidget* front) { reached = walk(front, place.keys, 0, chosen); };
        if (place.dialog) {
            whenModal(nullptr, onward);
            modules->runDialog(place.target, main.get());
            QApplication::processEvents();
        } else if (QWidget* window = modules->show(place.target); window && window->isVisible()) {
            test::activate(window);
            if (!place.newEntry || (press(window, {Qt::Key_F2, {}}).isEmpty() && editing(window)))
                onward(window);
        }
        closeAll();
        modules.reset();
        return reached;
    }

    static QList<QAbstractButton*> radios(QWidget* window)
    {
        QList<QAbstractButton*> found;
        for (QRadioButton* radio : window->findChildren<QRadioButton*>())
            if (radio->window() == window && radio->isVisible() && radio->isEnabled())
                found << radio;
        return found;
    }
    static QString radioName(QAbstractButton* radio)
    {
        return radio->objectName().isEmpty() ? radio->text() : radio->objectName();
    }
    static QAbstractButton* radioNamed(QWidget* window, const QString& name)
    {
        for (QAbstractButton* radio : radios(window))
            if (radioName(radio) == name)
                return radio;
        return nullptr;
    }

    // Presses keys[i] in front, and goes on in the modal dialog or the window it opens;
    // acts on the last one. False when a key opens nothing.
    bool walk(QWidget* front, const std::vector<Command>& keys, std::size_t i, const std::function<void(QWidget*)>& act)
    {
        if (i == keys.size()) {
            act(front);
            return true;
        }
        if (keys[i].stays)   // a dialog it opens instead is closed: then the place is not there
            return press(front, keys[i]).isEmpty() && front->isVisible() && walk(front, keys, i + 1, act);
        bool reached = false;
        const QWidgetList before = QApplication::topLevelWidgets();
        whenModal(front, [&](QWidget* modal) { reached = walk(modal, keys, i + 1, act); });
        run(front, keys[i]);
        QApplication::processEvents();
        dropWatches();
        if (reached)
            return true;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !before.contains(top) && top != front && !top->isModal())
                return walk(top, keys, i + 1, act);
        return false;
    }

    // Runs `act` on the next modal dialog (other than `than`) that opens within this
    // call's events, then closes it.
    void whenModal(QWidget* than, const std::function<void(QWidget*)>& act)
    {
        auto* watch = new QTimer(main.get());
        watch->setInterval(5);
        QObject::connect(watch, &QTimer::timeout, watch, [watch, than, act] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == than || !modal->isVisible())
                return;
            watch->stop();
            act(modal);
            if (modal->isVisible())
                closeWindow(modal);
        });
        watch->start();
        watches.push_back(watch);
    }
    void dropWatches()
    {
        for (const QPointer<QTimer>& t : watches)
            delete t.data();
        watches.clear();
    }

    // Presses a key with every dialog it opens recorded (by title) and closed.
    QStringList press(QWidget* window, const Command& key)
    {
        QStringList opened;
        QWidgetList up;   // the windows up before: a dialog the key closes leaves its caller in front
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                up << top;
        auto* closer = new QTimer(main.get());
        closer->setInterval(5);
        QObject::connect(closer, &QTimer::timeout, closer, [&opened, window, up] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != window && !up.contains(modal) && modal->isVisible()) {
                opened << modal->metaObject()->className() + QStringLiteral(":") + modal->windowTitle().trimmed();
                closeWindow(modal);
            }
        });
        closer->start();
        run(window, key);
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

    // Every window closed, entries given up, so that the tables are closed.
    void closeAll()
    {
        dropWatches();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main.get() && top->isVisible())
                closeWindow(top);
        QApplication::processEvents();
    }

    // The window's lists (their rows, as shown) and labels, as the shop reads them.
    QString shownIn(QWidget* window)
    {
        if (!window || !window->isVisible())
            return QStringLiteral("(closed)");
        looking = true;
        QStringList shown;
        for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
            QAbstractItemModel* model = view->model();
            if (!model || !view->isVisible())
                continue;
            QStringList rows;
            for (int r = 0; r < std::min(model->rowCount(), 40); ++r) {
                QStringList cells;
                for (int c = 0; c < model->columnCount(); ++c)
                    cells << model->index(r, c).data().toString().trimmed();
                rows << cells.join(u',');
            }
            shown << QStringLiteral("%1 rows %2 [%3]").arg(view->objectName()).arg(model->rowCount()).arg(rows.join(u'/'));
        }
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().trimmed().isEmpty())
                shown << label->text().trimmed();
        looking = false;
        return shown.join(u'\n');
    }

    // Types the value into the box, leaves it by Tab or not, presses the key.
    Outcome command(QWidget* window, const BoxRef& ref, const QString& typed, const Command& key, bool tabFirst,
                    bool& driven)
    {
        TxEdit* box = boxOf(window, ref.name);
        driven = box && box->isVisible() && box->isEnabled() && !box->isReadOnly();
        if (!driven)
            return {};
        test::activate(window);
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        if (tabFirst) {
            QTest::keyClick(box, Qt::Key_Tab);
            QApplication::processEvents();
            if (key.start == Start::Enter && box->isVisible() && box->isEnabled()) {
                box->setFocus(Qt::OtherFocusReason);   // Enter in the box again, now finished
                QApplication::processEvents();
            }
        }
        messages.clear();
        printers.canvases.clear();
        Outcome outcome;
        outcome.modals = press(window, key);
        outcome.shown = shownIn(window);
        return outcome;
    }

    // What the command said and printed, also once the dialogs it ran in gave their
    // callers back (a range confirmed, the list prints); then the files it stored.
    void finishOutcome(Outcome& outcome)
    {
        for (const MessageRequest& m : messages.messages())
            outcome.messages.insert(m.text);
        for (const auto& canvas : printers.canvases)
            for (const DrawnText& t : canvas->texts)
                outcome.printed += t.text + u'|';
        outcome.stored = restore();
    }

    // The places of the test's entry: its window or dialog, the window's new entry,
    // and what their keys open, two keys deep.
    std::vector<Place> places(QStringList& notDriven)
    {
        std::vector<Place> roots;
        const QString entry = entryAndPart(GetParam()).first;
        std::set<QString> named;
        for (const MenuDef& menu : mainMenus())
            for (const MenuEntryDef& e : menu.entries) {
                named.insert(e.target);
                if (e.item != entry)
                    continue;
                const bool dialog = e.opens == MenuOpens::Dialog;
                modules = std::make_unique<ModuleWindows>(*main);
                const bool joined = dialog ? modules->hasDialog(e.target) : modules->window(e.target) != nullptr;
                modules.reset();
                if (joined)
                    roots.push_back({e.target, dialog, false, {}});
                else
                    notDriven << e.target + QStringLiteral(": not joined to the program");
            }
        if (entry == QLatin1String(kOffMenu)) {
            // The module windows no menu entry opens (their own keys and other windows
            // bring them up), by the names they joined under.
            modules = std::make_unique<ModuleWindows>(*main);
            for (QWidget* window : modules->all()) {
                bool onMenu = false;
                for (const QString& target : named)
                    onMenu = onMenu || modules->window(target) == window;
                if (onMenu)
                    continue;
                if (modules->window(window->objectName()) == window)
                    roots.push_back({window->objectName(), false, false, {}});
                else
                    notDriven << QString::fromLatin1(window->metaObject()->className()) + QStringLiteral(": joined under another name than its own");
            }
            modules.reset();
        }
        std::vector<Place> found;
        for (const Place& root : roots) {
            withChoices(root, found);
            std::vector<Command> keys;
            in(root, [&](QWidget* w) { keys = commandKeys(w); });
            restore();
            // What each key opens, and what the keys of that open, in turn; also in
            // a new entry.
            std::vector<Place> level{root};
            if (!root.dialog && std::find(keys.begin(), keys.end(), Command{Qt::Key_F2, {}}) != keys.end()) {
                Place entryPlace{root.target, false, true, {}};
                if (in(entryPlace, [](QWidget*) {})) {
                    withChoices(entryPlace, found);
                    level.push_back(entryPlace);
                }
                restore();
            }
            for (int depth = 0; depth < 2; ++depth) {
                std::vector<Place> next;
                for (const Place& from : level) {
                    // Its keys and buttons, and at the first level its pop-up menus'
                    // actions and its grids' double clicks, which open dialogs of their own.
                    std::vector<Command> fromKeys;
                    in(from, [&](QWidget* w) {
                        fromKeys = commandKeys(w);
                        if (depth == 0 && from.keys.empty())
                            for (const Command& other : otherStarts(w))
                                if (other.start == Start::Menu || other.start == Start::DoubleClick)
                                    fromKeys.push_back(other);
                    });
                    restore();
                    for (const Command& key : fromKeys) {
                        // F2 opens a dialog in some windows (a stock row, a point entry);
                        // where it begins an entry in the window it opens nothing.
                        if (key.key == Qt::Key_F12 && !from.keys.empty())
                            continue;
                        Place opened = from;
                        opened.keys.push_back(key);
                        std::vector<Command> itsOwn;
                        const bool reached = in(opened, [&](QWidget* w) { itsOwn = commandKeys(w); });
                        restore();
                        if (!reached)
                            continue;   // it opens nothing
                        withChoices(opened, found);
                        if (itsOwn.size() > 1)
                            next.push_back(opened);
                        // A new entry begun there.
                        if (std::find(itsOwn.begin(), itsOwn.end(), Command{Qt::Key_F2, {}}) != itsOwn.end()) {
                            Place entered = opened;
                            entered.keys.push_back({Qt::Key_F2, {}, true});
                            withChoices(entered, found);
                        }
                    }
                }
                level = std::move(next);
            }
        }
        return found;
    }

    // The place when it has boxes to sweep, and the place with each of its radio
    // buttons chosen first where that makes other boxes open to typing (a range's
    // mode: by day, by month).
    void withChoices(const Place& place, std::vector<Place>& found)
    {
        std::set<QString> boxes;
        QStringList choices;
        QString className;
        in(place, [&](QWidget* w) {
            className = QString::fromLatin1(w->metaObject()->className());
            for (const BoxRef& b : sweptBoxes(w))
                boxes.insert(b.name);
            for (QAbstractButton* radio : radios(w))
                if (!radio->isChecked())
                    choices << radioName(radio);
        });
        restore();
        if (!boxes.empty())
            found.push_back(place);
        else
            withoutBoxes << QStringLiteral("%1 (%2)").arg(place.describe(), className);
        for (const QString& choice : choices) {
            Place chosen = place;
            chosen.choice = choice;
            bool more = false;
            in(chosen, [&](QWidget* w) {
                for (const BoxRef& b : sweptBoxes(w))
                    more = more || !boxes.count(b.name);
            });
            restore();
            if (more)
                found.push_back(chosen);
        }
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
    std::vector<QPointer<QTimer>> watches;
    std::set<QString> unfinishedReads;
    std::map<QString, QByteArray> snapshot;
    QStringList stuckDialogs;   // dialogs the sweep had to close after a wait
    qint64 making = 0;          // milliseconds spent making the windows afresh
    QStringList withoutBoxes;   // places reached that hold no masked or number box open to typing
    bool looking = false;   // the sweep's own look at the window reads no box for a command
};

TEST_P(CommandSweep, ACommandStartedInAHalfTypedBoxDoesWhatItDoesAfterTab)
{
    QRandomGenerator random(kSeed ^ quint32(qHash(QString::fromStdString(GetParam()))));
    QStringList notDriven;
    const std::vector<Place> swept = places(notDriven);

    const auto [entry, part] = entryAndPart(GetParam());
    const int parts = windowParts(entry);
    Counts counts;
    QStringList faults;
    QStringList sweptPlaces;
    int pair = 0;   // each box and command of the entry, in turn: a part takes every other one
    for (const Place& place : swept) {
        std::vector<BoxRef> boxes;
        std::vector<Command> keys;
        QString className;
        if (!in(place, [&](QWidget* w) {
                boxes = sweptBoxes(w);
                keys = commandKeys(w);
                const std::vector<Command> others = otherStarts(w);
                keys.insert(keys.end(), others.begin(), others.end());
                className = w->metaObject()->className();
            })) {
            notDriven << place.describe() + QStringLiteral(": not reached");
            restore();
            continue;
        }
        restore();
        if (boxes.empty())
            continue;
        counts.windows.insert(className);
        sweptPlaces << QStringLiteral("%1 (%2): %3 boxes, %4 commands").arg(place.describe(), className).arg(boxes.size()).arg(keys.size());
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            const BoxRef& ref = boxes[b];
            ++counts.boxes[ref.kind];
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const Command& key = keys[k];
                if ((place.newEntry || (!place.keys.empty() && place.keys.back().stays)) && key.key == Qt::Key_F2)
                    continue;
                // A tick, a radio button, a menu action or a double click is tried with
                // one box of the place, the boxes in turn, so that the sweep stays short.
                const Start way = key.way();
                if ((way == Start::Tick || way == Start::Radio || way == Start::Menu || way == Start::DoubleClick)
                    && k % boxes.size() != b)
                    continue;
                if (part && pair++ % parts != part - 1)
                    continue;
                Outcome atOnce, afterTab;
                bool driven = false, drivenAfterTab = false;
                QString typed;
                unfinishedReads.clear();
                in(place, [&](QWidget* w) {
                    if (TxEdit* box = boxOf(w, ref.name))
                        typed = halfTyped(*box, ref.kind, random);
                    atOnce = command(w, ref, typed, key, false, driven);
                });
                finishOutcome(atOnce);
                const std::set<QString> reads = unfinishedReads;
                in(place, [&](QWidget* w) { afterTab = command(w, ref, typed, key, true, drivenAfterTab); });
                finishOutcome(afterTab);
                if (!driven || !drivenAfterTab) {
                    notDriven << QStringLiteral("%1 %2 %3: the box takes no typing there")
                                     .arg(place.describe(), ref.name, key.describe());
                    continue;
                }
                ++counts.commands;
                ++counts.byStart[key.way()];
                counts.keys.insert(key);
                const QString where = QStringLiteral("%1, %2 \"%3\", %4")
                                          .arg(place.describe(), ref.name, typed, key.describe());
                if (!reads.empty())
                    faults << where + QStringLiteral(": read unfinished ") +
                                  QStringList(reads.begin(), reads.end()).join(u',');
                if (!(atOnce == afterTab))
                    faults << where + QStringLiteral(": at once / after Tab: ") + difference(atOnce, afterTab);
            }
        }
    }
    int boxes = 0;
    QStringList byKind;
    for (const auto& [kind, n] : counts.boxes) {
        boxes += n;
        byKind << QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(kKindNames[int(kind)]));
    }
    std::cout << "command sweep " << GetParam() << " (seed " << kSeed << "): " << swept.size() << " places, "
              << counts.windows.size() << " windows and dialogs with boxes, " << boxes << " boxes ("
              << byKind.join(", ").toStdString() << "), " << counts.keys.size() << " distinct commands (keys and buttons), " << counts.commands
              << " commands each at once and after Tab (" << counts.byStart[Start::Key] << " keys, "
              << counts.byStart[Start::Click] << " button clicks, " << counts.byStart[Start::Enter] << " Enter, "
              << counts.byStart[Start::Tick] << " ticks, " << counts.byStart[Start::Radio] << " radio buttons, "
              << counts.byStart[Start::Menu] << " menu actions, " << counts.byStart[Start::DoubleClick]
              << " double clicks)\n";
    for (const QString& n : sweptPlaces)
        std::cout << "  swept: " << n.toStdString() << "\n";
    for (const QString& n : notDriven)
        std::cout << "  not driven: " << n.toStdString() << "\n";
    for (const QString& n : stuckDialogs)
        std::cout << "  closed after a wait: " << n.toStdString() << "\n";
    std::cout << "  windows made afresh in " << making << " ms\n";
    for (const QString& n : withoutBoxes)
        std::cout << "  no masked or number box open to typing: " << n.toStdString() << "\n";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, CommandSweep, ::testing::ValuesIn(sweptEntries()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
