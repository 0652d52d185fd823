// Every list window with a range or a condition keeps to it: once the user sets one,
// the window stands on a record inside it or on none, its grid lists only the records
// inside it, its count label says how many that is, the keys do not lead out of it,
// and a bulk action (run twice: the first must not end the range) reaches only those
// records. One table of the windows, each opened on a small fixture, standing on a
// record that the ranges leave out, the range set through the window's own dialog
// with real keys: one that holds nothing, one that holds one record, one that holds
// some.
#include "books/form_bank_main.h"
#include "books/form_card_main.h"
#include "books/form_lent_main.h"
#include "books/master_pick_window.h"
#include "companies/form_corp_rep.h"
#include "customers/form_dm_make.h"
#include "customers/form_kv_front.h"
#include "customers/form_nq_point_rep.h"
#include "invoices/form_kv_scope45.h"
#include "invoices/form_kv_tax_main.h"
#include "invoices/register_document.h"
#include "invoices/register_services.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/data/table_walk.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/windows/form_kv_scope92.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "print/print_canvas.h"
#include "support/print_answer.h"
#include "support/qt_print.h"
#include "support/range_dialogs.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace nq;
using namespace nq::test;

namespace {

// Each case adds records 1 to 5 before its windows open; the seeded sequences below may add more,
// up to a ninth.
constexpr int kRecords = 5;
// Every window is put on record 5 before its range is set, and no range in the cases lists "5" as
// inside, so setting a range has to move the window off it.
constexpr int kStandOn = 5;   // no range below holds it

// A range: what the window's dialog is given, and the keys of the records inside it.
struct Range {
    const char* name;
    // Called with the active modal dialog that the window's range key opened; the test presses F12
    // on that dialog afterwards.
    std::function<void(QWidget* dialog)> fill;   // then F12
    // Compared exactly, order included, with both the data set's view and the grid's rows, so it
    // must list the keys in the window's own order.
    QStringList inside;
};

struct ListCase {
    const char* name;
    // The field whose trimmed text identifies a record, both in the data set and in the grid
    // column found by columnOf.
    const char* keyField;
    std::function<void(int n)> add;                            // record n, 1..kRecords
    std::function<std::unique_ptr<QWidget>()> open;
    // The window's own data set, the one its grid shows and the one the checks walk.
    std::function<QtTable&(QWidget*)> data;
    std::function<TableGridView*(QWidget*)> grid;
    const char* label;                                         // the count label
    // Pressed on the window; it opens a modal dialog, which a single-shot timer answers, because
    // the key press only returns once that dialog closes.
    int rangeKey;                                              // opens the range dialog
    std::vector<Range> ranges;
    std::function<void(QWidget*)> bulk;                        // the action; what it reached is recorded
                                                               // (none: the window has no such action)
};

// A record's key as the lists show it.
QString keyOf(QtTable& t, const char* field)
{
    // Trimmed so that it compares equal to the plain keys the cases list, such as "5" or
    // DocumentNumber("1").trimmed().
    return t.trimmed(QString::fromLatin1(field));
}

// The keys of the records a data set's view holds, in its order; it stands where it stood.
QStringList inView(QtTable& t, const char* field)
{
    QStringList keys;
    TableWalk walk(t);
    // Returning true keeps the walk going to the last record in view, so every key is collected in
    // view order.
    const xb::Status s = walk.forEach([&](QtTable& r) {
        keys << keyOf(r, field);
        return true;
    });
    // end() receives the walk's status and must succeed; the walk is what returns the data set to
    // where it stood.
    EXPECT_TRUE(walk.end(s).ok());
    return keys;
}

QString day(int month, int day)
{
    // Zero-padded, so day(3, 1) gives "2024.03.01" and the dates sort correctly as text; day(2,
    // 29) is a real date because 2024 is a leap year.
    return QStringLiteral("2024.%1.%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// The count a label states: all of it, or what follows "position / ".
QString countIn(const QString& label)
{
    // Takes what follows the last slash, so "3 / 5" gives "5"; a label with no slash is returned
    // whole, trimmed.
    return label.section(QLatin1Char('/'), -1).trimmed();
}

// A pick window of names answered: the row of `name` made current.
std::function<void(QWidget*)> pickName(const char* field, const QString& name)
{
    // The walk stays on the first row whose field equals the name, because the callback returns
    // false there; the last assertion fails when the pick table has no such name.
    return [=](QWidget* modal) {
        auto* pick = dynamic_cast<MasterPickWindow*>(modal);
        ASSERT_NE(pick, nullptr);
        TableWalk find(pick->table(), AfterWalk::StayThere);
        const xb::Status found =
            find.forEach([&](QtTable& r) { return r.trimmed(QString::fromLatin1(field)) != name; });
        ASSERT_TRUE(find.end(found).ok());
        ASSERT_EQ(pick->table().trimmed(QString::fromLatin1(field)), name);
    };
}

class ListRanges : public DataFolderTest {
protected:
    // Each test starts from every installed table created empty in a fresh data folder, with the
    // hooks and services redirected so that sending and printing only record keys.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y").ok());
        // Instead of sending, the hook records the keys its job's data set holds in view; that
        // list is what the bulk checks compare with the range.
        hooks->sendSms = [this](TxSMS& job) {
            // A window that names no key field sends by the list's own.
            reached << inView(*job.DataSet, job.KeyField.isEmpty() ? keyField : job.KeyField.toLatin1().constData());
            return 1;
        };
        // Replaced with a no-op, so no vendor form opens while an action runs.
        hooks->showSmsVendorForm = [] {};
        // Records the keys of the headers data set handed to printing, once per request.
        services->printTaxInvoices = [this](const RegisterPrintRequest& r) { reached << inView(*r.headers, "KVTAX01"); };
    }

    // Rebuilt on each call; its lambdas capture this, so they are only valid while the fixture
    // lives.
    std::vector<ListCase> cases();

    // A money book (bank, loan, card) of five rows, its summary the row's number, and
    // its master table of names: the one-name filter is the book's range.
    ListCase moneyBook(const char* name, const char* file, const char* masterFile, const char* masterField,
                       std::function<std::unique_ptr<QWidget>()> open, int rangeKey,
                       std::function<void(QWidget*)> bulk)
    {
        // Row 1 국민, rows 2 and 3 신한, row 4 우리, row 5 농협; 하나 has no row.
        static const char* const kNames[] = {"국민", "신한", "신한", "우리", "농협"};
        // Keyed by KVB02, the row number as text, with the bank name in KVB03: 하나 holds no row, 우리
        // holds row 4, 신한 holds rows 2 and 3, and row 5 (농협) lies outside every range.
        return {name, "KVB02",
                [=](int n) {
                    // The five names are added to the master table only with the first record,
                    // which also puts 하나 there even though no book row uses it.
                    if (n == 1)
                        for (const char* master : {"국민", "신한", "우리", "농협", "하나"})
                            addRecord(masterFile, {{masterField, QString::fromUtf8(master)}});
                    // kNames covers n from 1 to 5; the bank play below leaves adds false, so the
                    // sequences never add past five here.
                    addRecord(file, {{"KVB01", day(n, 1)}, {"KVB02", QString::number(n)},
                                     {"KVB03", QString::fromUtf8(kNames[n - 1])}, {"KVB11", "1000"}});
                },
                std::move(open),
                [](QWidget* w) -> QtTable& { return static_cast<MoneyBookWindow*>(w)->table(); },
                [](QWidget* w) { return w->findChild<TableGridView*>("DBGridKVB"); }, "StaticTextRec", rangeKey,
                {{"a name without rows", pickName(masterField, "하나"), {}},
                 {"a name of one row", pickName(masterField, "우리"), {"4"}},
                 {"a name of some rows", pickName(masterField, "신한"), {"2", "3"}}},
                std::move(bulk)};
    }

    // The keys of the grid's rows (every row read), in its order.
    static QStringList rowsShown(TableGridView* grid, int keyColumn)
    {
        // Fetches in both directions until the model holds every row, so rows the grid loads
        // lazily are read as well.
        TableGridModel& model = *grid->gridModel();
        while (model.canFetchMore())
            model.fetchMore();
        while (model.canFetchBefore())
            model.fetchBefore();
        QStringList keys;
        for (int row = 0; row < model.rowCount(); ++row)
            keys << model.cellText(row, keyColumn).trimmed();
        return keys;
    }

    // Set before each case runs; the SMS hook falls back to it when a job names no key field, and
    // the label hook reads with it.
    const char* keyField = nullptr;   // of the case under test
    MessageRecorder messages;
    ScopedModuleHooks hooks;
    ScopedRegisterServices services;
    // Each bulk action appends one list of keys, so two rounds of an action give two entries.
    QList<QStringList> reached;
};

std::vector<ListCase> ListRanges::cases()
{
    // Customers, companies and anniversaries are keyed by ManagementNumber, so the ranges list the
    // trimmed number, such as "3".
    const auto number = [](int n) { return ManagementNumber(QString::number(n)); };
    const auto none = QStringList{};
    return {
        {"customer list", "KVM05",
         [=](int n) {
             // KVM07 is day(n, 15): the month 2024.03 holds only record 3 (2024.03.15), 2024.01.01
             // to 2024.02.29 holds records 1 and 2, and 2024.09.09 holds none.
             addRecord("NQM.DBF", {{"KVM05", number(n)}, {"KVM01", QStringLiteral("고객%1").arg(n)},
                                   {"KVM07", day(n, 15)}, {"KVM12", "010-1234-0000"}, {"KVM49", "1"}});
         },
         [] {
             // The sort setting is written before the window is built.
             EXPECT_TRUE(WriteStringSetting("NQPointRep", "SORT", "1"));
             return std::unique_ptr<QWidget>(new FormNQPointRep);
         },
         [](QWidget* w) -> QtTable& { return static_cast<FormNQPointRep*>(w)->customers(); },
         [](QWidget* w) { return static_cast<FormNQPointRep*>(w)->grid(); }, "LabelRecNo", Qt::Key_F10,
         {{"a day without customers", ScopeAnswer(FormKVScope92::OneDay, day(9, 9)), none},
          {"a month of one", ScopeAnswer(FormKVScope92::OneMonth, "2024.03"), {"3"}},
          {"a period of some", ScopeAnswer(FormKVScope92::Period, day(1, 1), day(2, 29)), {"1", "2"}}},
         [](QWidget* w) { click(w, "단체문자(SMS)"); }},
        {"company list", "KVM05",
         [=](int n) {
             // The condition is on the key itself: 7 to 8 holds nothing, 2 to 2 holds record 2,
             // and 1 to 3 holds records 1, 2 and 3.
             addRecord("KVC.DBF", {{"KVM05", number(n)}, {"KVM01", QStringLiteral("업체%1").arg(n)},
                                   {"KVM13", "010-1234-0000"}, {"KVM39", "1"}, {"KVM49", "1"}});
         },
         [] {
             EXPECT_TRUE(WriteStringSetting("CorpRepx1", "SORT", "3"));
             return std::unique_ptr<QWidget>(new FormCorpRep);
         },
         [](QWidget* w) -> QtTable& { return static_cast<FormCorpRep*>(w)->companies(); },
         [](QWidget* w) { return static_cast<FormCorpRep*>(w)->grid(); }, "LabelRecNo", Qt::Key_F11,
         {{"numbers without companies", ConditionAnswer("KVM05", "7", "8"), {}},
          {"one number", ConditionAnswer("KVM05", "2", "2"), {"2"}},
          {"some numbers", ConditionAnswer("KVM05", "1", "3"), {"1", "2", "3"}}},
         [](QWidget* w) { click(w, "문자메시지(S M S)"); }},
        {"tax-invoice register", "KVTAX01",
         [=](int n) {
             // KVTAX02 is the first of month n: January 2024 holds document 1, February to March
             // holds documents 2 and 3, and January 2025 holds none.
             addRecord("KVTAX.DBF", {{"KVTAX01", DocumentNumber(QString::number(n))}, {"KVTAX02", day(n, 1)},
                                     {"KVTAX05", "가나상사"}, {"KVTAX21", "영수"}});
         },
         [] { return std::unique_ptr<QWidget>(new FormKVTaxMain); },
         [](QWidget* w) -> QtTable& { return static_cast<FormKVTaxMain*>(w)->headers(); },
         [](QWidget* w) { return static_cast<FormKVTaxMain*>(w)->grid(); }, "LabelPosition", Qt::Key_F11,
         {{"a month without documents", ScopeAnswer(FormKVScope92::OneMonth, "2025.01"), none},
          {"a month of one", ScopeAnswer(FormKVScope92::OneMonth, "2024.01"), {DocumentNumber("1").trimmed()}},
          {"a period of some", ScopeAnswer(FormKVScope92::Period, day(2, 1), day(3, 31)),
           {DocumentNumber("2").trimmed(), DocumentNumber("3").trimmed()}}},
         [](QWidget* w) { pressKey(w, Qt::Key_F7); }},
        {"consultations", "KVFRONT06",
         [=](int n) {
             // KVFRONT01 is the first of month n, so 2024.03.01 alone holds consultation 3 and the
             // first two months hold 1 and 2.
             addRecord("KVFRONT.DBF", {{"KVFRONT01", day(n, 1)}, {"KVFRONT02", "10:00"}, {"KVFRONT04", "가나상사"},
                                       {"KVFRONT06", QString::number(n)}, {"KVFRONT12", "010-1234-0000"}});
         },
         [] { return std::unique_ptr<QWidget>(new FormKVFront); },
         [](QWidget* w) -> QtTable& { return static_cast<FormKVFront*>(w)->table(); },
         [](QWidget* w) { return w->findChild<TableGridView*>("DBGridKVFront"); }, "LabelRecNo", Qt::Key_F11,
         {{"days without consultations", ConditionAnswer("F01", day(9, 1), day(9, 30)), {}},
          {"one day", ConditionAnswer("F01", day(3, 1), day(3, 1)), {"3"}},
          {"some days", ConditionAnswer("F01", day(1, 1), day(2, 28)), {"1", "2"}}},
         [](QWidget* w) { action(w, "&4. 단체문자 - 문자메세지(SMS)를 화면상의 전체를 대상으로 전송합니다.")->trigger(); }},
        {"anniversary list", "KVMS00",
         [=](int n) {
             // The range is on KVDM05, the tenth of month n, so March holds record 3 and January
             // to February hold records 1 and 2.
             addRecord("KVMS.DBF", {{"KVMS00", number(n)}, {"KVMS01", "M" + number(n)}, {"KVMS02", "1990.03.10"},
                                    {"KVMS04", "생일"}, {"KVMS05", "Y"}, {"KVMS06", QStringLiteral("고객%1").arg(n)},
                                    {"KVDM05", day(n, 10)}, {"KVDM11", "010-1234-0000"}, {"KVDM49", "1"}});
         },
         [] { return std::unique_ptr<QWidget>(new FormDMMake); },
         [](QWidget* w) -> QtTable& { return static_cast<FormDMMake*>(w)->table(); },
         [](QWidget* w) { return static_cast<FormDMMake*>(w)->grid(); }, "LabelCount", Qt::Key_F10,
         [] {
             // Each fill types the two dates into the dialog's from and to edits; the test then
             // presses F12.
             const auto days = [](const QString& from, const QString& to) {
                 return [=](QWidget* d) {
                     typeInto(d, "xEditFrom", from);
                     typeInto(d, "xEditTo", to);
                 };
             };
             return std::vector<Range>{{"days without anniversaries", days(day(9, 1), day(9, 30)), {}},
                                       {"a month of one", days(day(3, 1), day(3, 31)), {"3"}},
                                       {"months of some", days(day(1, 1), day(2, 29)), {"1", "2"}}};
         }(),
         [](QWidget* w) { click(w, "단체문자"); }},
        moneyBook("bank book", "KVBANK.DBF", "KVG.DBF", "KVG01", [] { return std::unique_ptr<QWidget>(new FormBankMain); },
                  Qt::Key_F10,
                  [this](QWidget* w) {
                      // The export action opens its dialog modally; the callback records the keys
                      // of the dialog's data set and rejects it, so no file is written.
                      inNextModal([this](QWidget* modal) {
                          auto* excel = dynamic_cast<FormDBF2Excel*>(modal);
                          ASSERT_NE(excel, nullptr);
                          reached << inView(*excel->DataSet, "KVB02");
                          excel->reject();
                      });
                      action(w, "&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다")->trigger();
                  }),
        moneyBook("loan book", "KVLENT.DBF", "KVL.DBF", "KVL01", [] { return std::unique_ptr<QWidget>(new FormLentMain); },
                  Qt::Key_F10, {}),
        moneyBook("card book", "KVCARD.DBF", "KVD.DBF", "KVD01", [] { return std::unique_ptr<QWidget>(new FormCardMain); },
                  Qt::Key_F11, {}),
    };
}

} // namespace

// For each window and each of its three ranges, the window is opened fresh on a record the range
// leaves out, the range is set, and every view and action is checked against it.
TEST_F(ListRanges, EveryRowShownAndEveryRecordReachedLiesInsideTheRange)
{
    // A case's five records are added once and serve all three of its ranges, because each case
    // writes to its own table file.
    for (const ListCase& c : cases()) {
        for (int n = 1; n <= kRecords; ++n)
            c.add(n);
        // Read by the hooks, which record keys while this case runs.
        keyField = c.keyField;
        for (const Range& range : c.ranges) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << range.name);
            // Each range gets a new window, so no earlier range or position carries over.
            std::unique_ptr<QWidget> w = c.open();
            showActive(w.get());
            QtTable& t = c.data(w.get());
            TableGridView* grid = c.grid(w.get());
            // The grid has to show the key column, since the rows are read from it.
            const int keyColumn = grid->gridModel()->columnOf(QString::fromLatin1(c.keyField));
            ASSERT_GE(keyColumn, 0);
            // Standing on a record the range leaves out.
            TableWalk find(t, AfterWalk::StayThere);
            // The walk stops on the record keyed kStandOn and stays there; the assertions check
            // that it was found and that the window stands on it.
            const xb::Status found =
                find.forEach([&](QtTable& r) { return keyOf(r, c.keyField) != QString::number(kStandOn); });
            ASSERT_TRUE(find.end(found).ok());
            // Lets the window and grid follow the data set's new position before the key press.
            QApplication::processEvents();
            ASSERT_EQ(keyOf(t, c.keyField), QString::number(kStandOn));

            // The timer fires inside the dialog's own event loop: the dialog is filled and closed
            // with F12, and only then does pressKey on the window return.
            QTimer::singleShot(0, [&] {
                QWidget* d = QApplication::activeModalWidget();
                ASSERT_NE(d, nullptr);
                activate(d);
                range.fill(d);
                pressKey(d, Qt::Key_F12);
            });
            pressKey(w.get(), c.rangeKey);
            QApplication::processEvents();

            // Four views must agree with the range: the data set's view, the grid's rows, the
            // count label, and the current record, which is either inside the range or absent with
            // no grid row current.
            const auto holdsToTheRange = [&](const char* when) {
                SCOPED_TRACE(when);
                EXPECT_EQ(inView(t, c.keyField), range.inside);
                EXPECT_EQ(rowsShown(grid, keyColumn), range.inside);
                EXPECT_EQ(countIn(control<QLabel>(w.get(), c.label)->text()), QString::number(range.inside.size()));
                if (t.eof()) {
                    EXPECT_EQ(grid->gridModel()->currentRow(), -1);
                } else {
                    EXPECT_TRUE(t.inView());
                    EXPECT_TRUE(range.inside.contains(keyOf(t, c.keyField))) << keyOf(t, c.keyField).toStdString();
                }
            };
            holdsToTheRange("set");
            // Down, End, Up and Down again: after each key the window must stand inside the range
            // or on no record.
            for (const int key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Up, Qt::Key_Down}) {
                keyTo(grid, key);
                QApplication::processEvents();
                EXPECT_TRUE(t.eof() || range.inside.contains(keyOf(t, c.keyField)));
            }
            // Cleared so that only what the bulk actions reach is compared.
            reached.clear();
            // Two rounds: the first action must leave the range in force, so the second has to
            // reach the same records.
            for (int round = 1; c.bulk && round <= 2; ++round) {
                c.bulk(w.get());
                QApplication::processEvents();
                holdsToTheRange(round == 1 ? "after the first action" : "after the second action");
            }
            if (c.bulk) {
                // One list per round, each equal to the range; for the empty range that is two
                // empty lists, so the action must still report once per round, with no keys.
                EXPECT_EQ(reached, (QList<QStringList>{range.inside, range.inside}));
            }
            // Cleared before the next range's window opens.
            messages.clear();
        }
    }
}

namespace {

// What the sequences play beyond the table above, by the window's name: its table
// file, the field its range is on and what each range of the table holds of it, a
// value no range holds, and which actions it has.
struct Play {
    const char* name;
    const char* file;
    const char* rangeField;                      // the key itself: records are not moved
    std::vector<std::pair<QString, QString>> holds;   // per range: from and to, inclusive
    // A range value none of the play's ranges holds, used to move records out; empty for the
    // company list, whose range field is its key.
    QString outside;
    bool adds = false;                           // the case's add works past its five records
    bool marks = false;                          // Space marks; the bulk action takes the marks
    bool rangeMarks = false;                     // setting the range marks what it holds (a fresh tag)
    bool report = false;                         // F9 prints the customer list report by name
    bool labels = false;                         // the labels button hands its data set over
};

// From and to compared as numbers where both are, else as text.
bool within(const QString& value, const std::pair<QString, QString>& range)
{
    // Numbers are compared as numbers only when all three parse, so "10" is outside "1" to "3"
    // even though it sorts between them as text; dates do not parse and are compared as text.
    bool a = false, b = false, c = false;
    const int v = value.toInt(&a), from = range.first.toInt(&b), to = range.second.toInt(&c);
    if (a && b && c)
        return v >= from && v <= to;
    return value >= range.first && value <= range.second;
}

const std::vector<Play>& plays()
{
    const auto d = [](int m, int dd) { return day(m, dd); };
    // Built once; each holds list runs in the same order as the matching case's ranges, and the
    // positional flags are adds, marks, rangeMarks, report and labels.
    static const std::vector<Play> all = {
        {"customer list", "NQM.DBF", "KVM07",
         {{d(9, 9), d(9, 9)}, {"2024.03.01", "2024.03.31"}, {d(1, 1), d(2, 29)}}, "2023.12.31", true, true, false, true, true},
        {"company list", "KVC.DBF", "KVM05", {{"7", "8"}, {"2", "2"}, {"1", "3"}}, {}, true, true, true, false, true},
        {"tax-invoice register", "KVTAX.DBF", "KVTAX02",
         {{"2025.01.01", "2025.01.31"}, {"2024.01.01", "2024.01.31"}, {d(2, 1), d(3, 31)}}, "2023.12.31", true},
        {"consultations", "KVFRONT.DBF", "KVFRONT01", {{d(9, 1), d(9, 30)}, {d(3, 1), d(3, 1)}, {d(1, 1), d(2, 28)}},
         "2023.12.31", true},
        {"anniversary list", "KVMS.DBF", "KVDM05", {{d(9, 1), d(9, 30)}, {d(3, 1), d(3, 31)}, {d(1, 1), d(2, 29)}},
         "2023.12.31", true},
        {"bank book", "KVBANK.DBF", "KVB03", {{"하나", "하나"}, {"우리", "우리"}, {"신한", "신한"}}, "농협"},
    };
    // The bank play sets no flag: it neither adds records nor marks, prints or labels.
    return all;
}

// The records of a table file as stored (deleted ones left out): key and range value.
std::map<QString, QString> stored(const char* file, const char* key, const char* field)
{
    // A separate data set of its own, so neither the window's position nor its range affects what
    // is read.
    std::map<QString, QString> rows;
    QtTable t;
    EXPECT_TRUE(OpenRegisteredTable(*findTable(file), GetDataFolder(), t, false, false).ok());
    xb::Status s;
    // The loop also ends on a failed status, which the expectation after it reports; the map is
    // ordered by key text, so "10" comes before "2".
    for (s = t.goTop(); s && !t.eof(); s = t.skip())
        rows[t.trimmed(QString::fromLatin1(key))] = t.trimmed(QString::fromLatin1(field));
    EXPECT_TRUE(s.ok());
    return rows;
}

// What another window does to a record, through a data set of its own: its range field
// changed, or the record deleted. False when the key is not there.
bool elsewhere(const char* file, const char* key, const QString& which, const std::function<xb::Status(QtTable&)>& act)
{
    // Opened separately from the window, the way another window would change the table; only the
    // first record with that key is acted on.
    QtTable t;
    EXPECT_TRUE(OpenRegisteredTable(*findTable(file), GetDataFolder(), t, true, false).ok());
    for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip()) {
        if (t.trimmed(QString::fromLatin1(key)) != which)
            continue;
        // The change is made under a record lock and committed before returning, so the window can
        // see it when it next reads.
        EXPECT_TRUE(t.lockRecord().ok());
        EXPECT_TRUE(act(t).ok());
        EXPECT_TRUE(t.unlockRecord().ok());
        EXPECT_TRUE(t.commit().ok());
        return true;
    }
    return false;
}

// The suite plays three seeds unless NQ_RANGE_SEEDS says otherwise.
QList<int> seedsToPlay()
{
    // NQ_RANGE_SEEDS=200 plays seeds 1 to 200 by hand; the suite plays three.
    const int count = qEnvironmentVariableIsSet("NQ_RANGE_SEEDS") ? qEnvironmentVariableIntValue("NQ_RANGE_SEEDS") : 3;
    QList<int> seeds;
    // std::max keeps at least one seed when the variable is 0 or does not parse, since it then
    // reads as 0.
    for (int seed = 1; seed <= std::max(count, 1); ++seed)
        seeds << seed;
    return seeds;
}

int stepsToPlay()
{
    // Fourteen steps per seed unless NQ_RANGE_STEPS says otherwise.
    return qEnvironmentVariableIsSet("NQ_RANGE_STEPS") ? qEnvironmentVariableIntValue("NQ_RANGE_STEPS") : 14;
}

QStringList sorted(QStringList keys)
{
    // Used where the check is about which keys appear, not their order.
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

TEST_F(ListRanges, SeededSequencesKeepEveryWindowAndEveryActionInsideTheRange)
{
    // The template is put into the data folder's sys directory for the F9 report steps below.
    ASSERT_TRUE(QDir().mkpath(dataFile("sys")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(NQ_SOURCE_DIR "/setup/templates/NQPRT#02.txt"), dataFile("sys/NQPRT#02.txt")));
    QList<QStringList> labelled;
    // The label hook records the keys from the data set's current record to its end, then returns
    // to the record it started on.
    hooks->printLabels = [&](const LabelRequest& r) {
        // "현재위치 밑으로 인쇄[F8]": the rows from the current one to the end of the data set as filtered.
        QStringList keys;
        QtTable& t = *r.dataSet;
        // A saved position of 0 stands for no current record.
        const std::uint32_t at = t.eof() ? 0 : t.recNo();
        for (xb::Status s = xb::Status(); s && !t.eof(); s = t.skip())
            keys << keyOf(t, keyField);
        // Returning to the saved record leaves the window where it stood, so the check after the
        // step sees the window's own position.
        EXPECT_TRUE(t.go(at).ok());
        labelled << keys;
    };
    // Each play takes the window, data set and ranges of the case with the same name.
    const std::vector<ListCase> table = cases();
    for (const Play& play : plays()) {
        const auto c = std::find_if(table.begin(), table.end(), [&](const ListCase& l) { return QString::fromUtf8(l.name) == play.name; });
        ASSERT_NE(c, table.end()) << play.name;
        keyField = c->keyField;
        // Only when the range is on another field than the key can changing that field move a
        // record into or out of the range; otherwise the change and move steps are skipped.
        const bool moves = QString::fromLatin1(play.rangeField) != QString::fromLatin1(c->keyField);
        for (const int seed : seedsToPlay()) {
            // Seeded, so a failing sequence can be replayed exactly.
            QRandomGenerator random{quint32(seed)};
            QStringList played;   // the sequence so far, printed with a failure
            SCOPED_TRACE(testing::Message() << play.name << ", seed " << seed);
            // The play's table is emptied and refilled with the same five records, so every seed
            // starts from the same data.
            emptyTable(play.file);
            for (int n = 1; n <= kRecords; ++n)
                c->add(n);
            // The key number of the next added record; adds stop after record 9.
            int next = kRecords + 1;
            std::unique_ptr<QWidget> w = c->open();
            showActive(w.get());
            QtTable& t = c->data(w.get());
            TableGridView* grid = c->grid(w.get());
            const int keyColumn = grid->gridModel()->columnOf(QString::fromLatin1(c->keyField));
            // -1 when the grid does not show the range field; the per-row value check below is
            // then skipped.
            const int valueColumn = grid->gridModel()->columnOf(QString::fromLatin1(play.rangeField));
            // With no range set the first step always sets one, because the range branch is taken
            // while range is below 0.
            int range = -1;   // none set yet
            // The test's own record of the marks, toggled alongside each Space press and replaced
            // when setting a range marks what it holds.
            std::set<QString> marked;
            // The stored keys whose range value the current range holds, or every stored key
            // before a range is set.
            const auto inside = [&] {
                QStringList keys;
                for (const auto& [key, value] : stored(play.file, c->keyField, play.rangeField))
                    if (range < 0 || within(value, play.holds[std::size_t(range)]))
                        keys << key;
                return keys;
            };
            const auto comeBack = [&] { comeBackTo(w.get()); };
            // Compares the window with the table as stored and returns false on any failed
            // expectation, so the step loop can add a failure that names the whole sequence.
            const auto check = [&](const char* after) -> bool {
                QApplication::processEvents();
                const QStringList expected = sorted(inside());
                const std::map<QString, QString> values = stored(play.file, c->keyField, play.rangeField);
                const QStringList rows = rowsShown(grid, keyColumn);
                bool good = true;
                const auto expect = [&](bool holds, const std::string& what) {
                    EXPECT_TRUE(holds) << what << " after " << after << "\nsequence: " << played.join(", ").toStdString();
                    good = good && holds;
                };
                // Sorted on both sides, because the sequences check which rows the grid shows, not
                // their order.
                expect(sorted(rows) == expected, "rows " + rows.join(' ').toStdString() + " for " + expected.join(' ').toStdString());
                // The count label is checked only once a range is in force.
                if (range >= 0)
                    expect(countIn(control<QLabel>(w.get(), c->label)->text()) == QString::number(expected.size()),
                           "label " + control<QLabel>(w.get(), c->label)->text().toStdString());
                // A window on no record passes when the range holds nothing or the grid has no
                // current row; otherwise the current key must be inside the range.
                expect(t.eof() ? expected.isEmpty() || grid->gridModel()->currentRow() == -1
                               : expected.contains(keyOf(t, c->keyField)),
                       "current " + (t.eof() ? std::string("none") : keyOf(t, c->keyField).toStdString()));
                // Each shown row must show the range value as stored, so a value changed elsewhere
                // has to reach the grid.
                for (int row = 0; valueColumn >= 0 && row < rows.size(); ++row) {
                    const auto it = values.find(rows[row]);
                    expect(it != values.end() && grid->gridModel()->cellText(row, valueColumn).trimmed() == it->second,
                           "row " + rows[row].toStdString() + " shows " +
                               grid->gridModel()->cellText(row, valueColumn).toStdString());
                }
                return good;
            };
            // The loop stops once any failure is recorded, so the printed sequence ends at the
            // step that failed.
            for (int step = 0; step < stepsToPlay() && !HasFailure(); ++step) {
                // Ten actions; a branch whose conditions do not hold falls through to continue,
                // and that step is neither recorded nor checked.
                const int action = random.bounded(10);
                // The keys stored before the step, used to pick a record and, after an add, to
                // find the new key.
                const QStringList keys = [&] {
                    QStringList all;
                    for (const auto& [key, value] : stored(play.file, c->keyField, play.rangeField))
                        all << key;
                    return all;
                }();
                // Any stored key, inside the range or not, possibly the current one.
                const QString some = keys.isEmpty() ? QString() : keys[random.bounded(int(keys.size()))];
                // Half the time the value lies outside every range; otherwise it is the current
                // range's from bound, which within() counts as inside because the ends are
                // inclusive.
                const QString value = random.bounded(2) == 0 || range < 0 ? play.outside
                                                                         : play.holds[std::size_t(range)].first;
                messages.clear();
                // Setting a range is also the first step of every sequence.
                if (action == 0 || range < 0) {
                    range = random.bounded(3);
                    played << QStringLiteral("range %1").arg(QString::fromUtf8(c->ranges[std::size_t(range)].name));
                    // Answered through the same timer as the first test; the index chosen above
                    // picks which of the case's dialog answers is given.
                    QTimer::singleShot(0, [&] {
                        QWidget* d = QApplication::activeModalWidget();
                        ASSERT_NE(d, nullptr);
                        activate(d);
                        c->ranges[std::size_t(range)].fill(d);
                        pressKey(d, Qt::Key_F12);
                    });
                    pressKey(w.get(), c->rangeKey);
                    // For the company list, setting a range marks what it holds, so the modelled
                    // marks become exactly the keys inside.
                    if (play.rangeMarks) {
                        marked.clear();
                        for (const QString& key : inside())
                            marked.insert(key);
                    }
                } else if (action == 1 && !some.isEmpty()) {
                    // Stand on a record by number, inside or outside (a jump, a search).
                    played << "stand on " + some;
                    // A separate data set finds the record number for the key, and the window's
                    // data set is moved straight there, which may be outside the range; the check
                    // afterwards expects the window to end inside the range or on none.
                    QtTable other;
                    ASSERT_TRUE(OpenRegisteredTable(*findTable(play.file), GetDataFolder(), other, false, false).ok());
                    for (xb::Status s = other.goTop(); s && !other.eof(); s = other.skip()) {
                        if (keyOf(other, c->keyField) == some) {
                            ASSERT_TRUE(t.go(other.recNo()).ok());
                        }
                    }
                } else if (action == 2 && moves && !t.eof()) {
                    // F3 in the list's own window: the current record saved with another value.
                    played << "change " + keyOf(t, c->keyField) + " here to " + value;
                    // Written through the window's own data set, as saving the current record
                    // would be.
                    ASSERT_TRUE(t.lockRecord().ok());
                    ASSERT_TRUE(t.setText(QString::fromLatin1(play.rangeField), value).ok());
                    ASSERT_TRUE(t.unlockRecord().ok());
                    ASSERT_TRUE(t.commit().ok());
                } else if (action == 3 && moves && !some.isEmpty()) {
                    // F7 into the record's own window, changed there, and back.
                    played << "change " + some + " elsewhere to " + value;
                    // Changed through another data set; comeBack then returns focus to the window
                    // so it can pick the change up.
                    ASSERT_TRUE(elsewhere(play.file, c->keyField, some, [&](QtTable& r) {
                        return r.setText(QString::fromLatin1(play.rangeField), value);
                    }));
                    comeBack();
                } else if (action == 4 && play.adds && next <= 9) {
                    // Added in another window, where it lands or moved to a value.
                    c->add(next++);
                    // The new record's key is the stored key that was not there before the add.
                    QString key;
                    for (const auto& [k, v] : stored(play.file, c->keyField, play.rangeField))
                        if (!keys.contains(k))
                            key = k;
                    ASSERT_FALSE(key.isEmpty());
                    played << "add " + key;
                    // Half the time the new record is also given the chosen value, which may move
                    // it into or out of the range.
                    if (moves && random.bounded(2) == 0) {
                        played.last() += " at " + value;
                        ASSERT_TRUE(elsewhere(play.file, c->keyField, key, [&](QtTable& r) {
                            return r.setText(QString::fromLatin1(play.rangeField), value);
                        }));
                    }
                    comeBack();
                } else if (action == 5 && !t.eof() && !marked.count(keyOf(t, c->keyField))) {
                    // F4 on the current record (its side records are the window's own business).
                    played << "delete " + keyOf(t, c->keyField) + " here";
                    // Only an unmarked record is deleted, so the modelled marks keep to records
                    // that exist.
                    ASSERT_TRUE(t.lockRecord().ok());
                    ASSERT_TRUE(t.deleteRecord().ok());
                    ASSERT_TRUE(t.unlockRecord().ok());
                    ASSERT_TRUE(t.commit().ok());
                } else if (action == 6 && !some.isEmpty() && !marked.count(some)) {
                    // Deleted through another data set, then the window gets focus back.
                    played << "delete " + some + " elsewhere";
                    ASSERT_TRUE(elsewhere(play.file, c->keyField, some, [](QtTable& r) { return r.deleteRecord(); }));
                    comeBack();
                } else if (action == 7 && play.marks && !t.eof()) {
                    played << "mark " + keyOf(t, c->keyField);
                    const QString key = keyOf(t, c->keyField);
                    // erase returns 0 when the key was not marked, so the key is toggled the same
                    // way Space toggles it in the grid.
                    if (!marked.erase(key))
                        marked.insert(key);
                    keyTo(grid, Qt::Key_Space);
                } else if (action == 8 && c->bulk) {
                    // Expected: every key inside the range, or, when any mark is still stored,
                    // only the marked keys inside it.
                    played << "bulk action";
                    const QStringList now = inside();
                    QStringList expected;
                    bool anyMarked = false;
                    for (const QString& key : marked)
                        anyMarked = anyMarked || stored(play.file, c->keyField, c->keyField).count(key);
                    for (const QString& key : now)
                        if (!anyMarked || marked.count(key))
                            expected << key;
                    reached.clear();
                    c->bulk(w.get());
                    QApplication::processEvents();
                    // Marks none of which the range holds: refused, nothing sent.
                    const QList<QStringList> wanted =
                        anyMarked && expected.isEmpty() ? QList<QStringList>{} : QList<QStringList>{sorted(expected)};
                    QList<QStringList> got;
                    for (const QStringList& keys : reached)
                        got << sorted(keys);
                    EXPECT_EQ(got, wanted) << played.join(", ").toStdString();
                } else if (action == 9 && (play.report || play.labels)) {
                    // The report and label steps work from the grid's rows and where the current
                    // key sits in them; with no current record they start at 0.
                    const QStringList rows = rowsShown(grid, keyColumn);
                    const QString here = t.eof() ? QString() : keyOf(t, c->keyField);
                    const int from = here.isEmpty() ? 0 : int(rows.indexOf(here));
                    // When both are possible the labels are chosen half the time.
                    if (play.labels && random.bounded(2) == 0) {
                        played << "labels from " + (here.isEmpty() ? QStringLiteral("none") : here);
                        labelled.clear();
                        click(w.get(), "우편라벨(D.M)인쇄");
                        ASSERT_EQ(labelled.size(), 1);
                        // Labels go from the current row to the end of the grid, or to nothing
                        // when no record is current.
                        EXPECT_EQ(labelled[0], here.isEmpty() ? QStringList() : rows.mid(from))
                            << played.join(", ").toStdString();
                    } else if (play.report) {
                        // Marks still stored decide the report's range, just as they decide the
                        // bulk action's.
                        bool anyMarked = false;
                        for (const QString& key : marked)
                            anyMarked = anyMarked || stored(play.file, c->keyField, c->keyField).count(key);
                        // Marks fix the range to the first record, as the dialog does.
                        static const char* const kRanges[] = {"처음부터", "현재위치", "현재이하"};
                        // With marks the first choice is taken, as the window's dialog takes it;
                        // otherwise any of the three is picked.
                        const QString chosen = QString::fromUtf8(kRanges[anyMarked ? 0 : random.bounded(3)]);
                        played << "report " + chosen + " from " + (here.isEmpty() ? QStringLiteral("none") : here);
                        QStringList expected;
                        // Marked rows in grid order; from the first, every row; the current alone
                        // for one record; from the current to the end, or every row when none is
                        // current.
                        if (anyMarked) {
                            for (const QString& key : rows)
                                if (marked.count(key))
                                    expected << key;
                        } else if (chosen == "처음부터") {
                            expected = rows;
                        } else if (chosen == "현재위치") {
                            expected = here.isEmpty() ? QStringList() : QStringList{here};
                        } else {
                            expected = here.isEmpty() ? rows : rows.mid(from);
                        }
                        // The recording printer keeps every page's drawn text, and the answer
                        // gives the print dialog the chosen range.
                        RecordingPrinters printers({"프린터"});
                        ScopedPrinters use(printers);
                        test::PrintAnswer answer("PRT", chosen);
                        pressKey(w.get(), Qt::Key_F9);
                        QStringList printed;
                        // Customer names are 고객<n>, so the digits captured from each drawn text
                        // are the printed keys, in print order.
                        static const QRegularExpression name(QStringLiteral("고객(\\d+)"));
                        for (const auto& canvas : printers.canvases)
                            for (const DrawnText& text : canvas->texts)
                                for (auto m = name.globalMatch(text.text); m.hasNext();)
                                    printed << m.next().captured(1);
                        EXPECT_EQ(printed, expected) << played.join(", ").toStdString();
                        // Printing only the current record when there is none must give exactly
                        // one message.
                        if (!anyMarked && expected.isEmpty() && chosen == "현재위치") {
                            EXPECT_EQ(messages.count(), 1) << played.join(", ").toStdString();
                        }
                    }
                } else {
                    // A step that did nothing is skipped, so check only runs after steps that were
                    // played.
                    continue;
                }
                // The step's own description labels the failures of this check.
                if (!check(played.last().toUtf8().constData()))
                    ADD_FAILURE() << play.name << " seed " << seed << ": " << played.join(", ").toStdString();
            }
            // An answer left unused by a refused action must not reach the next window.
            messages.clear();
        }
    }
}
