// Every record window saves a change to the record it began on, or not at all: while
// a record is changed nothing the user does moves the window's table (the navigator
// and the grid are off), closing the window asks first, and a record another PC
// deletes meanwhile is written nowhere (F12), told at Esc, F3 and F4, and left for
// the nearest record. One table of the windows, each driven by real keys and clicks
// and read back from the files; the other PC is a second process. The same holds for
// the changes made in an editor dialog over a list (the register's documents, the
// saved SMS and e-mail texts), for the pick lists, whose entries another PC's insert
// or delete moves to other records, for the planner's memo and for the anniversary
// save, which reads its row under the row's lock.
#include "books/form_bank_main.h"
#include "books/form_year_data.h"
#include "books/form_year_main.h"
#include "books/master_list_window.h"
#include "companies/company_employees.h"
#include "companies/form_corp_main.h"
#include "companies/form_kv_com_table.h"
#include "companies/form_kv_corp_member.h"
#include "companies/form_kv_model_main.h"
#include "companies/form_post_main.h"
#include "customers/form_kv_front.h"
#include "customers/form_nq_books.h"
#include "customers/form_nq_goods.h"
#include "customers/form_nq_point.h"
#include "invoices/form_kv_tax_main.h"
#include "invoices/form_sg_item.h"
#include "invoices/form_sg_main.h"
#include "invoices/invoice_parties.h"
#include "messaging/form_kv_mail_message.h"
#include "messaging/form_kv_sms_message.h"
#include "owners/anniversaries.h"

#include "common/data/code_table.h"
#include "common/data/customer_tables.h"
#include "common/data/equipment_tables.h"
#include "common/data/locked_write.h"
#include "common/data/mail_tables.h"
#include "common/data/period_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/sms_tables.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/form_kv_table.h"
#include "platform/clock.h"
#include "support/qt_print.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "xbase/lock_wait.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace nq;
using nq::test::click;
using nq::test::control;
using nq::test::inNextModal;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

using Row = std::vector<std::pair<QString, QString>>;

// One record window: its table, its i-th row (in the window's order), how it is made,
// the box that tells the rows apart and the box typed into.
struct WindowCase {
    const char* name;
    const char* table;
    std::function<Row(int i)> row;
    std::function<std::unique_ptr<QDialog>()> open;
    const char* keyField;
    const char* typedField;
    const char* typed;
    bool escAsks = false;   // the window asks before its Esc cancels
};

QString keyBox(const WindowCase& c) { return QStringLiteral("xEdit") + QString::fromLatin1(c.keyField); }
QString typedBox(const WindowCase& c) { return QStringLiteral("xEdit") + QString::fromLatin1(c.typedField); }

const TableDef& defOf(const QString& file)
{
    const TableDef* def = findTable(file.toStdString());
    EXPECT_NE(def, nullptr) << file.toStdString();
    return *def;
}

xb::Status openNamed(const QString& folder, const QString& file, QtTable& t)
{
    if (defOf(file).opener == "OpenTableAsNamed")   // the pick lists: record order, no index
        return OpenCodeTable(folder, t, false);
    const auto& openers = test::namedOpeners();
    const auto opener = openers.find(defOf(file).opener);
    if (opener == openers.end())   // the post codes may lie beside the program
        return OpenTablePOSTCODE(folder, t, false, false);
    return opener->second(folder, t, false, false);
}

class RecordWindows : public test::DataFolderTest {
protected:
    static constexpr int kRows = 5;

    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createRegisteredTables(dataDir());
        // The customer whose rows the points are.
        addRows("NQM.DBF", 1, [](int) {
            return Row{{"KVM05", ManagementNumber("7")}, {"KVM01", "홍길동"}, {"NQM02", "90000"}, {"NQM03", "90000"}};
        });
        // The company whose rows the equipment and the members are; its name sorts
        // before the companies' rows, so the company window shows it first of all.
        addRows("KVC.DBF", 1, [](int) { return Row{{"KVM05", ManagementNumber("99")}, {"KVM01", "가가업체"}}; });
    }

    void addRows(const QString& file, int count, const std::function<Row(int)>& row)
    {
        QtTable t;
        ASSERT_TRUE(openNamed(dataDir(), file, t).ok()) << file.toStdString();
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(t.append().ok());
            for (const auto& [field, value] : row(i))
                ASSERT_TRUE(t.setText(field, value).ok()) << field.toStdString();
            ASSERT_TRUE(t.unlockRecord().ok());
            ASSERT_TRUE(t.commit().ok());
        }
    }

    // The live rows of the table as stored: key -> the typed field.
    std::map<QString, QString> stored(const WindowCase& c)
    {
        std::map<QString, QString> rows;
        QtTable t;
        EXPECT_TRUE(openNamed(dataDir(), c.table, t).ok());
        const std::uint32_t n = t.recordCount();
        for (std::uint32_t r = 1; r <= n; ++r) {
            EXPECT_TRUE(t.go(r).ok());
            if (!t.deleted())
                rows[t.trimmed(c.keyField)] = t.trimmed(c.typedField);
        }
        return rows;
    }

    // The live record of this key, 0 when there is none.
    std::uint32_t recordOf(const char* table, const char* keyField, const QString& key)
    {
        QtTable t;
        EXPECT_TRUE(openNamed(dataDir(), table, t).ok());
        for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
            EXPECT_TRUE(t.go(r).ok());
            if (!t.deleted() && t.trimmed(keyField) == key)
                return r;
        }
        return 0;
    }

    // The other PC at work on one record of the table (RecordWindowSeat below says
    // `how`); it has finished when this returns, unless it is left running.
    std::unique_ptr<QProcess> otherPC(const QString& table, std::uint32_t record, const QString& how = {},
                                      bool wait = true)
    {
        auto seat = test::startSeat("RecordWindowSeat.DeletesARow", {{"NQ_RW_PROGRAM", programDir()},
                                                                     {"NQ_RW_DATA", dataDir()},
                                                                     {"NQ_RW_TABLE", table},
                                                                     {"NQ_RW_RECORD", QString::number(record)},
                                                                     {"NQ_RW_HOW", how}});
        if (wait) {
            EXPECT_TRUE(seat->waitForFinished(60000));
            EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
        }
        return seat;
    }

    // The other PC deletes the row of this key.
    void otherPCDeletes(const WindowCase& c, const QString& key)
    {
        const std::uint32_t record = recordOf(c.table, c.keyField, key);
        ASSERT_NE(record, 0u) << key.toStdString();
        otherPC(QString::fromLatin1(c.table), record);
    }

    // The column's values in record order, deleted records included, trimmed.
    QStringList columnOf(const char* table, const QString& field)
    {
        QtTable t;
        EXPECT_TRUE(openNamed(dataDir(), table, t).ok());
        QStringList values;
        for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
            EXPECT_TRUE(t.go(r).ok());
            values << t.trimmed(field);
        }
        return values;
    }

    std::unique_ptr<QDialog> shown(const WindowCase& c, int rows)
    {
        addRows(c.table, rows, c.row);
        std::unique_ptr<QDialog> w = c.open();
        test::showActive(w.get());
        return w;
    }

    QString shownKey(QDialog* w, const WindowCase& c) { return control<TxEdit>(w, keyBox(c))->text().trimmed(); }

    std::vector<WindowCase> cases();

    MessageRecorder messages;
    QtTable customers_;   // the points window's customer
    QtTable parties_;     // the lines window's party
};

std::vector<WindowCase> RecordWindows::cases()
{
    const auto n = [](int i) { return QString::number(i + 1); };
    const auto day = [](int i) { return QStringLiteral("2024.01.%1").arg(i + 1, 2, 10, QLatin1Char('0')); };
    const auto names = [](int i) { return QStringList{"가공품", "나무상자", "다리미", "라디오", "마우스"}.value(i); };
    const auto make = [](auto* window) { return std::unique_ptr<QDialog>(window); };
    return {
        {"products", "NQG.DBF", [=](int i) { return Row{{"NQG01", names(i)}, {"NQG02", n(i) + "00"}}; },
         [=] { return make(new FormNQGoods); }, "NQG01", "NQG02", "77777"},
        {"points", "NQS.DBF",
         [=](int i) {
             return Row{{"NQS03", ManagementNumber("7")}, {"NQS01", day(i)}, {"NQS02", "10:00:00"},
                        {"NQS04", "적립"}, {"NQS05", n(i) + "00"}, {"NQS11", "1"}};
         },
         [=, this] {
             EXPECT_TRUE(OpenTableNQM(dataDir(), customers_, true, false).ok());
             EXPECT_TRUE(customers_.setOrder("KVM05").ok());
             EXPECT_TRUE(*customers_.seek(ManagementNumber("7")));
             auto* w = new FormNQBooks;
             w->Number = ManagementNumber("7");
             w->CustomerTable = &customers_;
             return make(w);
         },
         "NQS01", "NQS05", "999"},
        {"invoice parties", "JHDOC.DBF",
         [=](int i) { return Row{{"JHDOC01", PartyNumber(n(i))}, {"JHDOC03", names(i)}, {"JHDOC04", "대표"}}; },
         [=] { return make(new FormSGMain); }, "JHDOC01", "JHDOC04", "새대표"},
        {"invoice lines", "JHDOCLST.DBF",
         [=](int i) {
             return Row{{"LST01", PartyNumber("900")}, {"LST02", "A" + n(i)}, {"LST10", "2024"},
                        {"LST11", "01"},           {"LST12", "05"},        {"LST13", names(i)}};
         },
         [=, this] {
             EXPECT_TRUE(OpenTableJHDOC(dataDir(), parties_, false, false).ok());
             auto* w = new FormSGItem;
             w->PartyNumber = PartyNumber("900");
             w->PartyName = QStringLiteral("거래처");
             w->PartySet = &parties_;
             return make(w);
         },
         "LST02", "LST13", "새품목"},
        {"equipment", "KVMODEL.DBF",
         [=](int i) {
             return Row{{"KVMODEL01", "SN" + n(i)}, {"KVMODEL03", day(i)}, {"KVMODEL05", "사양"},
                        {"KVMODEL07", ManagementNumber("99")}};
         },
         [=] {
             auto* w = new FormKVModelMain;
             w->DealerNo = ManagementNumber("99");
             w->DealerName = QStringLiteral("대리점");
             return make(w);
         },
         "KVMODEL01", "KVMODEL05", "새사양"},
        {"yearly events", "KVMS.DBF",
         [=](int i) {
             return Row{{"KVMS02M", QStringLiteral("%1.01").arg(i + 1, 2, 10, QLatin1Char('0'))}, {"KVMS03", "양"},
                        {"KVMS04", names(i)}, {"KVMS05", "Y"}};
         },
         [=] { return make(new FormYearData); }, "KVMS02M", "KVMS06", "새비고"},
        {"bank masters", "KVG.DBF", [=](int i) { return Row{{"KVG01", names(i)}, {"KVG07", "기타"}}; },
         [=] { return make(new FormBankData); }, "KVG01", "KVG07", "새기타"},
        {"loan masters", "KVL.DBF", [=](int i) { return Row{{"KVL01", names(i)}, {"KVL04", "1.0"}}; },
         [=] { return make(new FormLentData); }, "KVL01", "KVL04", "9.9"},
        {"card masters", "KVD.DBF", [=](int i) { return Row{{"KVD01", names(i)}, {"KVD03", "본점"}}; },
         [=] { return make(new FormCardData); }, "KVD01", "KVD03", "새개설점"},
        {"post codes", "POSTCODE.DBF",
         [=](int i) { return Row{{"ZIPCODE", "100-01" + n(i)}, {"SIDO", "서울"}, {"BUNJI", "1"}}; },
         [=] { return make(new FormPostMain); }, "ZIPCODE", "BUNJI", "77-7"},
        {"members", "KVCMEM.DBF",
         [=](int i) {
             return Row{{"KVCMEM06", ManagementNumber("99")}, {"KVCMEM04", names(i)},
                        {"KVCMEM05", QString::fromUtf8(kEmployeeNotRegistered)}};
         },
         [=] {
             auto* w = new FormKVCorpMember;
             w->CompanyNo = ManagementNumber("99");
             w->CompanyName = QStringLiteral("가가업체");
             return make(w);
         },
         "KVCMEM04", "KVCMEM02", "새부서"},
        {"bank book", "KVBANK.DBF",
         [=](int i) { return Row{{"KVB01", day(i)}, {"KVB02", "입금"}, {"KVB03", "국민"}, {"KVB11", "1000"}}; },
         [=] { return make(new FormBankMain); }, "KVB01", "KVB04", "메모"},
        {"consultations", "KVFRONT.DBF",
         [=](int i) { return Row{{"KVFRONT01", day(i)}, {"KVFRONT02", "10:00"}, {"KVFRONT04", names(i)}}; },
         [=] { return make(new FormKVFront); }, "KVFRONT04", "KVFRONT06", "새제목"},
        {"customers", "NQM.DBF",
         [=](int i) { return Row{{"KVM05", ManagementNumber(n(i + 10))}, {"KVM01", names(i)}}; },
         [=] { return make(new FormNQPoint); }, "KVM05", "KVM02", "새정보", true},
        {"companies", "KVC.DBF",
         [=](int i) { return Row{{"KVM05", ManagementNumber(n(i))}, {"KVM01", names(i)}}; },
         [=] { return make(new FormCorpMain); }, "KVM05", "KVC08", "새대표", true},
    };
}

// Clicks a row of every grid of the window, as a user picking another record would.
void clickOtherRows(QDialog* w)
{
    for (TableGridView* grid : w->findChildren<TableGridView*>()) {
        if (grid->model()->rowCount() < 2)
            continue;
        const QRect cell = grid->visualRect(grid->model()->index(1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
}

TEST_F(RecordWindows, AChangeIsSavedToTheRecordItBeganOnAndClosingAsksFirst)
{
    for (const WindowCase& c : cases()) {
        SCOPED_TRACE(c.name);
        messages.clear();
        std::unique_ptr<QDialog> w = shown(c, 3);
        QDialog* window = w.get();
        const std::map<QString, QString> before = stored(c);
        const bool navigator = !test::controlsNamed(window, "NavFirst").isEmpty();
        if (navigator) {
            ASSERT_TRUE(click(window, "NavFirst"));
        }
        pressKey(window, Qt::Key_F3);
        const QString key = shownKey(window, c);
        typeInto(window, typedBox(c), QString::fromUtf8(c.typed));
        // Nothing moves the record: the navigator is off, a click in the grid does nothing.
        for (const char* step : {"NavNext", "NavPrior", "NavLast", "NavFirst", "NavRefresh"}) {
            if (navigator) {
                EXPECT_FALSE(click(window, step)) << step;
            }
        }
        clickOtherRows(window);
        EXPECT_EQ(shownKey(window, c), key);

        // Closing by the title bar asks; "no" keeps the window and the entry.
        messages.queueAnswer(false);
        window->close();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(kCancelEntryQuestion));
        EXPECT_EQ(control<TxEdit>(window, typedBox(c))->text().remove(',').trimmed(), QString::fromUtf8(c.typed));

        pressKey(window, Qt::Key_F12);
        std::map<QString, QString> expected = before;
        expected[key] = QString::fromUtf8(c.typed);
        EXPECT_EQ(stored(c), expected);

        // A change dropped by the title bar's "yes" leaves the files as they were.
        pressKey(window, Qt::Key_F3);
        typeInto(window, typedBox(c), QStringLiteral("77"));
        messages.queueAnswer(true);
        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(stored(c), expected);
        EXPECT_EQ(messages.count(), 2) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(messages.unansweredQuestions(), 0);
    }
}

// What the shop is typing outlives every event of the program that reads a window
// again: coming back to the window (its grids read their rows again), another PC's
// change to the table before the shop comes back, every timer of the window firing
// (the consultation list's clock reads the list again), the navigator's refresh.
// Each record window: F3, a box typed into, the events, and the box still holds the
// typing, the change is still open, and F12 stores it beside the other PC's change.
TEST_F(RecordWindows, TypingOutlivesEveryEventThatReadsTheWindowAgain)
{
    for (const WindowCase& c : cases()) {
        SCOPED_TRACE(c.name);
        messages.clear();
        std::unique_ptr<QDialog> w = shown(c, 3);
        QDialog* window = w.get();
        std::map<QString, QString> expected = stored(c);
        pressKey(window, Qt::Key_F3);
        const QString key = shownKey(window, c);
        const QString typed = QString::fromUtf8(c.typed);
        typeInto(window, typedBox(c), typed);
        const auto stillTyped = [&](const char* after) {
            SCOPED_TRACE(after);
            EXPECT_EQ(control<TxEdit>(window, typedBox(c))->text().remove(',').trimmed(), typed);
            EXPECT_EQ(shownKey(window, c), key);
            EXPECT_TRUE(window->findChild<EntryGroup*>()->editing());
        };
        test::comeBackTo(window);
        stillTyped("coming back");
        // Another PC deletes a row other than the one being changed.
        QString gone;
        for (int i = 0; i < 3 && gone.isEmpty(); ++i)
            for (const auto& [field, value] : c.row(i))
                if (field == QString::fromLatin1(c.keyField) && value.trimmed() != key)
                    gone = value.trimmed();
        otherPCDeletes(c, gone);
        expected.erase(gone);
        test::comeBackTo(window);
        stillTyped("another PC's change, coming back");
        test::fireTimers(window);
        stillTyped("the timers");
        if (!test::controlsNamed(window, "NavRefresh").isEmpty()) {
            EXPECT_FALSE(click(window, "NavRefresh"));
        }
        stillTyped("the navigator's refresh");

        pressKey(window, Qt::Key_F12);
        expected[key] = typed;
        EXPECT_EQ(stored(c), expected);
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
    }
}

TEST_F(RecordWindows, ARecordDeletedElsewhereIsWrittenNowhereAndLeftForTheNearest)
{
    for (const WindowCase& c : cases()) {
        SCOPED_TRACE(c.name);
        messages.clear();
        std::unique_ptr<QDialog> w = shown(c, kRows);
        QDialog* window = w.get();
        std::map<QString, QString> expected = stored(c);
        // The rows' keys in the window's order; the nearest row to one gone is the next
        // one still there, else the one before (the last row's nearest is the new last).
        QStringList order;
        for (int i = 0; i < kRows; ++i)
            for (const auto& [field, value] : c.row(i))
                if (field == QString::fromLatin1(c.keyField))
                    order << value.trimmed();
        const auto standsOnTheNearestRow = [&](const QString& gone) {
            const qsizetype at = order.indexOf(gone);
            QString nearest;
            for (qsizetype i = at + 1; i < order.size() && nearest.isEmpty(); ++i)
                if (expected.count(order[i]))
                    nearest = order[i];
            for (qsizetype i = at - 1; i >= 0 && nearest.isEmpty(); --i)
                if (expected.count(order[i]))
                    nearest = order[i];
            EXPECT_EQ(shownKey(window, c), nearest) << "after " << gone.toStdString() << " was deleted";
        };

        // F12: told, nothing written anywhere, back to viewing on the nearest row.
        pressKey(window, Qt::Key_F3);
        QString key = shownKey(window, c);
        typeInto(window, typedBox(c), QString::fromUtf8(c.typed));
        otherPCDeletes(c, key);
        expected.erase(key);
        pressKey(window, Qt::Key_F12);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(kDeletedNotSaved));
        EXPECT_EQ(stored(c), expected);
        standsOnTheNearestRow(key);
        typeInto(window, typedBox(c), QStringLiteral("1"));   // viewing: the box takes nothing
        EXPECT_EQ(stored(c), expected);

        // Esc: told, and on the nearest row.
        pressKey(window, Qt::Key_F3);
        key = shownKey(window, c);
        otherPCDeletes(c, key);
        expected.erase(key);
        messages.clear();
        if (c.escAsks)
            messages.queueAnswer(true);
        pressKey(window, Qt::Key_Escape);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(kDeletedElsewhere));
        EXPECT_TRUE(window->isVisible());
        standsOnTheNearestRow(key);

        // F3 and F4 on a row deleted since it was shown: told, no change begins and no
        // question is asked.
        for (const int command : {Qt::Key_F3, Qt::Key_F4}) {
            key = shownKey(window, c);
            otherPCDeletes(c, key);
            expected.erase(key);
            messages.clear();
            pressKey(window, command);
            EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kDeletedElsewhere)});
            standsOnTheNearestRow(key);
        }
        EXPECT_EQ(stored(c), expected);
        EXPECT_EQ(messages.unansweredQuestions(), 0);
        window->close();
        EXPECT_FALSE(window->isVisible());
    }
}

// A change made in an editor dialog over a list, which saves on a path of its own:
// the list, its table, the box typed into in the editor and the field it lands in
// (none: a field of another table, which `more` reads back).
struct EditorCase {
    const char* name;
    const char* table;
    const char* keyField;
    const char* deletes;   // how the other PC deletes a row (RecordWindowSeat)
    std::function<void(int count)> fill;
    std::function<std::unique_ptr<QDialog>()> open;
    std::function<QtTable&(QDialog*)> list;
    const char* box;
    const char* typed;
    const char* typedField;
    // Read back after a refused save of the row of this key: nothing of the edit anywhere.
    std::function<void(const QString& key)> more;
};

TEST_F(RecordWindows, AChangeInAnEditorToARecordDeletedElsewhereIsWrittenNowhere)
{
    const auto names = [](int i) { return QStringList{"가나", "다라", "마바", "사아", "자차"}.value(i); };
    const auto docNo = [](int i) { return QStringLiteral("1000-%1").arg(i + 1, 5, 10, QLatin1Char('0')); };
    const auto make = [](auto* window) { return std::unique_ptr<QDialog>(window); };
    // The register: three lines a document; the typed quantity would land in a line.
    const auto fillRegister = [=, this](int count) {
        addRows("KVTAX.DBF", count, [=](int i) {
            return Row{{"KVTAX01", docNo(i)}, {"KVTAX02", "2024.01.05"}, {"KVTAX05", names(i)}, {"KVTAX13", "300"},
                       {"KVTAX14", "30"},     {"KVTAX15", "330"}};
        });
        addRows("KVTAXB.DBF", 3 * count, [=](int j) {
            return Row{{"KVTAXB01", docNo(j / 3)}, {"KVTAXB02", QString::number(j % 3 + 1)}, {"KVTAXB03", "2024.01.05"},
                       {"KVTAXB04", "품목" + QString::number(j % 3 + 1)}, {"KVTAXB06", "100"}, {"KVTAXB07", "1"},
                       {"KVTAXB08", "100"}, {"KVTAXB09", "N"}, {"KVTAXB10", "10"}};
        });
    };
    const auto registerUntouched = [=, this](const QString& key) {
        QtTable headers, lines;
        ASSERT_TRUE(OpenTableKVTAX(dataDir(), headers, false, false).ok());
        ASSERT_TRUE(OpenTableKVTAXB(dataDir(), lines, false, false).ok());
        for (std::uint32_t r = 1; r <= headers.recordCount(); ++r) {
            ASSERT_TRUE(headers.go(r).ok());
            if (headers.trimmed("KVTAX01") == key) {
                EXPECT_TRUE(headers.deleted()) << r;
                EXPECT_EQ(headers.trimmed("KVTAX05"), names(key.right(1).toInt() - 1));   // as stored
            }
        }
        int deadLines = 0;
        for (std::uint32_t r = 1; r <= lines.recordCount(); ++r) {
            ASSERT_TRUE(lines.go(r).ok());
            if (lines.trimmed("KVTAXB01") != key)
                continue;
            ++deadLines;
            EXPECT_TRUE(lines.deleted()) << "a live line under the dead number " << key.toStdString();
            EXPECT_EQ(lines.integer("KVTAXB07"), 1) << "the edit reached a line";
        }
        EXPECT_EQ(deadLines, 3);
    };
    const std::vector<EditorCase> cases = {
        {"tax-invoice register", "KVTAX.DBF", "KVTAX01", "document", fillRegister,
         [=] { return make(new FormKVTaxMain); },
         [](QDialog* w) -> QtTable& { return static_cast<FormKVTaxMain*>(w)->headers(); }, "xEditQty1", "5", "",
         registerUntouched},
        {"saved SMS texts", "KVSMS.DBF", smsmsg::Group, "",
         [=, this](int count) {
             addRows("KVSMS.DBF", count, [=](int i) { return Row{{smsmsg::Group, names(i)}, {smsmsg::Summary, "글"}}; });
         },
         [=] { return make(new FormKVSMSMessage); },
         [](QDialog* w) -> QtTable& { return static_cast<FormKVSMSMessage*>(w)->table(); }, "xEditGroup", "새그룹",
         smsmsg::Group, {}},
        {"saved e-mail letters", "KVMAIL.DBF", kvmail::Group, "",
         [=, this](int count) {
             addRows("KVMAIL.DBF", count, [=](int i) { return Row{{kvmail::Group, names(i)}, {kvmail::Title, "제목"}}; });
         },
         [=] { return make(new FormKVMailMessage); },
         [](QDialog* w) -> QtTable& { return static_cast<FormKVMailMessage*>(w)->table(); }, "xEditMSG", "새제목",
         kvmail::Title, {}},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        c.fill(kRows);
        std::unique_ptr<QDialog> w = c.open();
        test::showActive(w.get());
        QtTable& list = c.list(w.get());
        const auto rows = [&] {
            std::map<QString, QString> live;
            QtTable t;
            EXPECT_TRUE(openNamed(dataDir(), c.table, t).ok());
            for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
                EXPECT_TRUE(t.go(r).ok());
                if (!t.deleted())
                    live[t.trimmed(c.keyField)] = *c.typedField ? t.trimmed(c.typedField) : QString();
            }
            return live;
        };
        std::map<QString, QString> expected = rows();
        const auto standsOnALiveRow = [&] {
            EXPECT_FALSE(list.eof());
            EXPECT_FALSE(list.deleted());
            EXPECT_EQ(expected.count(list.trimmed(c.keyField)), 1u) << list.trimmed(c.keyField).toStdString();
        };
        const auto deleteElsewhere = [&](const QString& key) {
            otherPC(QString::fromLatin1(c.table), recordOf(c.table, c.keyField, key), QString::fromLatin1(c.deletes));
            expected.erase(key);
        };
        for (xb::Status s = list.goTop(); s && !list.eof() && list.trimmed(c.keyField) != expected.rbegin()->first;)
            s = list.skip();

        // F12: told, nothing written in any table, the list on the nearest row.
        QString key = list.trimmed(c.keyField);
        const std::uint32_t record = list.recNo();
        inNextModal([&](QWidget* editor) {
            typeInto(editor, QString::fromLatin1(c.box), QString::fromUtf8(c.typed));
            deleteElsewhere(key);
            pressKey(editor, Qt::Key_F12);
        });
        pressKey(w.get(), Qt::Key_F3);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(kDeletedNotSaved));
        EXPECT_EQ(rows(), expected);
        if (*c.typedField) {
            QtTable t;
            ASSERT_TRUE(openNamed(dataDir(), c.table, t).ok());
            ASSERT_TRUE(t.go(record).ok());
            EXPECT_TRUE(t.deleted());
            EXPECT_NE(t.trimmed(c.typedField), QString::fromUtf8(c.typed));
        }
        if (c.more)
            c.more(key);
        standsOnALiveRow();

        // Esc: told, and on the nearest row.
        key = list.trimmed(c.keyField);
        messages.clear();
        inNextModal([&](QWidget* editor) {
            deleteElsewhere(key);
            pressKey(editor, Qt::Key_Escape);
        });
        pressKey(w.get(), Qt::Key_F3);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kDeletedElsewhere)});
        standsOnALiveRow();

        // F3 on a row deleted since it was shown: told, no editor opens.
        test::activate(w.get());   // the list as the shop sees it, then the other PC
        QCoreApplication::processEvents();
        deleteElsewhere(list.trimmed(c.keyField));
        messages.clear();
        auto armed = std::make_shared<bool>(true);
        QTimer::singleShot(500, [armed] {
            if (QWidget* editor = QApplication::activeModalWidget(); editor && *armed) {
                ADD_FAILURE() << "an editor opened on a deleted row";
                static_cast<QDialog*>(editor)->reject();
            }
        });
        pressKey(w.get(), Qt::Key_F3);
        *armed = false;
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kDeletedElsewhere)});
        standsOnALiveRow();
        EXPECT_EQ(rows(), expected);
        EXPECT_EQ(messages.unansweredQuestions(), 0);
        w->reject();
    }
}

// The pick lists: an entry is one column of a record, and an insert or a delete on
// another PC moves the entries below it to other records. A save writes the entry it
// began on (changed, or the blank one inserted in place) or nothing.
TEST_F(RecordWindows, APickListEntryIsSavedWhereItBeganOrNowhere)
{
    struct ListCase {
        const char* name;
        const char* table;
        QString column;
        // Shows the list editor as the shop reaches it and runs the steps in it.
        std::function<void(const std::function<void(QDialog* editor)>& steps)> inEditor;
        int insertKey;   // a blank entry below the current one
    };
    const QString customerClass = QStringLiteral("KVM04");
    const QString computers = equipment::listColumn(2);
    const std::vector<ListCase> cases = {
        {"pick-list editor (F5 in the picker of 고객분류)", kCodeTableFile, customerClass,
         [&, this](const std::function<void(QDialog*)>& steps) {
             QtTable codes;
             ASSERT_TRUE(OpenCodeTable(dataDir(), codes, false).ok());
             FormKVTable picker(codes, customerClass);
             test::showActive(&picker);
             inNextModal([&](QWidget* editor) {
                 steps(static_cast<QDialog*>(editor));
                 static_cast<QDialog*>(editor)->accept();
             });
             pressKey(&picker, Qt::Key_F5);
             picker.reject();
         },
         Qt::Key_F2},
        {"equipment lists", equipment::ListFile, computers,
         [&](const std::function<void(QDialog*)>& steps) {
             FormKVComTable editor(computers, "Computer");
             test::showActive(&editor);
             steps(&editor);
             editor.reject();
         },
         Qt::Key_F5},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QStringList start = {"AAA", "BBB", "CCC"};
        addRows(c.table, 3, [&](int i) { return Row{{c.column, start[i]}}; });
        const auto deleteFirstElsewhere = [&] { otherPC(QString::fromLatin1(c.table), 1, "entry:" + c.column); };
        bool ran = false;
        c.inEditor([&](QDialog* editor) {
            ran = true;
            auto* value = control<TxEdit>(editor, "xEditValue");
            auto* grid = control<TableGridView>(editor, "DBGridList");
            // A click on a row of the list as it is shown now; the box shows that row.
            const auto clickRow = [&](int row) {
                QCoreApplication::processEvents();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(row, 0)).center());
                QStringList cells;
                for (int column = 0; column < grid->model()->columnCount(); ++column)
                    cells << grid->model()->index(row, column).data().toString().trimmed();
                EXPECT_TRUE(cells.contains(value->text().trimmed())) << cells.join('|').toStdString();
            };

            // F3 on BBB; the other PC deletes AAA, so CCC comes into BBB's record.
            clickRow(1);
            pressKey(editor, Qt::Key_F3);
            typeInto(editor, "xEditValue", "BBB2");
            deleteFirstElsewhere();
            pressKey(editor, Qt::Key_F12);
            EXPECT_EQ(messages.lastText(), QString::fromUtf8(kListChangedNotSaved));
            EXPECT_EQ(columnOf(c.table, c.column), (QStringList{"BBB", "CCC", ""}));
            EXPECT_EQ(value->text().trimmed(), "CCC");   // the list as it is now, viewing
            EXPECT_TRUE(value->isReadOnly());

            // A change of the entry as it now stands goes through.
            clickRow(1);
            pressKey(editor, Qt::Key_F3);
            typeInto(editor, "xEditValue", "CCC2");
            pressKey(editor, Qt::Key_F12);
            EXPECT_EQ(columnOf(c.table, c.column), (QStringList{"BBB", "CCC2", ""}));

            // A blank entry inserted below BBB; the other PC deletes BBB, so CCC2 comes into it.
            clickRow(0);
            pressKey(editor, c.insertKey);
            EXPECT_EQ(columnOf(c.table, c.column), (QStringList{"BBB", "", "CCC2", ""}));
            typeInto(editor, "xEditValue", "DDD");
            deleteFirstElsewhere();
            messages.clear();
            pressKey(editor, Qt::Key_F12);
            EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kListChangedNotSaved)});
            EXPECT_EQ(columnOf(c.table, c.column), (QStringList{"", "CCC2", "", ""}));
            EXPECT_EQ(value->text().trimmed(), "CCC2");

            // Esc goes back to viewing through the group, the list as it was.
            pressKey(editor, Qt::Key_F3);
            typeInto(editor, "xEditValue", "EEE");
            pressKey(editor, Qt::Key_Escape);
            EXPECT_TRUE(value->isReadOnly());
            EXPECT_EQ(columnOf(c.table, c.column), (QStringList{"", "CCC2", "", ""}));
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(messages.unansweredQuestions(), 0);
    }
}

// The planner's memo is entered as a record is: Esc and the title bar's ✕ ask before
// what was typed is dropped, and "no" keeps it.
TEST_F(RecordWindows, ThePlannerAsksBeforeAMemoBeingTypedIsDropped)
{
    const int year = currentDate().year();
    const QString today = currentDate().toString("yyyy.MM.dd");
    {
        QtTable days;
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), days, false, false, year).ok());
        ASSERT_TRUE(days.append().ok());
        ASSERT_TRUE(days.setText("DATE", today).ok());
        ASSERT_TRUE(days.setMemo("MEMO1", "저장된 메모").ok());
        ASSERT_TRUE(days.unlockRecord().ok());
        ASSERT_TRUE(days.commit().ok());
    }
    const auto storedMemo = [&] {
        QtTable days;
        EXPECT_TRUE(OpenTableScheduleYear(dataDir(), days, false, false, year).ok());
        EXPECT_TRUE(days.goTop().ok());
        return days.memo("MEMO1");
    };
    FormYearMain w;
    test::showActive(&w);
    auto* memo = control<QPlainTextEdit>(&w, "MemoYear");
    const auto type = [&](const char* text) {
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, QString::fromUtf8(text));
        ASSERT_TRUE(w.memoEditing());
    };
    type(" more");
    for (const bool closing : {true, false}) {
        SCOPED_TRACE(closing ? "✕" : "Esc");
        const int asked = messages.count();
        messages.queueAnswer(false);
        if (closing)
            w.close();
        else
            pressKey(&w, Qt::Key_Escape);
        EXPECT_EQ(messages.count(), asked + 1);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(kCancelEntryQuestion));
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.memoEditing());
        EXPECT_EQ(memo->toPlainText(), "저장된 메모 more");
    }
    // Esc, "yes": the memo as stored, the window stays.
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.memoEditing());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(memo->toPlainText(), "저장된 메모");
    // ✕, "yes": closed, nothing saved.
    type(" dropped");
    messages.queueAnswer(true);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(storedMemo(), "저장된 메모");
    EXPECT_EQ(messages.count(), 4);
    EXPECT_EQ(messages.unansweredQuestions(), 0);
}

// A lock-wait watch that tells the other PC, once, that this seat now waits for it.
class TellsWhenWaiting : public xb::LockWaitWatch {
public:
    explicit TellsWhenWaiting(QString marker) : marker_(std::move(marker)) { xb::setLockWaitWatch(this); }
    ~TellsWhenWaiting() override { xb::setLockWaitWatch(nullptr); }
    bool waiting(const xb::LockWaitState&) override
    {
        if (!told_)
            test::touchFile(marker_);
        told_ = true;
        return true;
    }
    void waitOver() override {}

private:
    QString marker_;
    bool told_ = false;
};

// The anniversary save reads its row under the row's lock, before any planner line is
// moved: a row the other PC deletes while the save waits for it takes nothing, and
// the planner keeps the lines it had.
TEST_F(RecordWindows, AnAnniversaryDeletedWhileItsSaveWaitsTakesNothing)
{
    const Owner owner{OwnerKind::Customer, "7"};
    QtTable kvms;
    ASSERT_TRUE(OpenTableKVMS(dataDir(), kvms, true, false).ok());
    ASSERT_TRUE(SaveAnniversary(kvms, owner, "홍길동", {}, true, {"1970.05.05", "양", "생일", "", false}).ok());
    const auto plannerLine = [&](const QString& date) {
        QtTable days;
        EXPECT_TRUE(OpenTableScheduleYear(dataDir(), days, false, false, 1970).ok());
        EXPECT_TRUE(days.setOrder("DATE").ok());
        const xb::Result<bool> found = days.seek(date);
        return found.ok() && *found && days.trimmed("DATE") == date ? days.trimmed("STR1") : QString();
    };
    ASSERT_EQ(plannerLine("1970.05.05"), "(생일)홍길동");
    ASSERT_EQ(kvms.recNo(), 1u);

    std::unique_ptr<QProcess> seat = otherPC("KVMS.DBF", 1, "held", false);
    ASSERT_TRUE(test::waitForFile(dataDir() + "/held", 30000)) << seat->readAll().toStdString();
    xb::Status saved;
    {
        TellsWhenWaiting watch(dataDir() + "/go");
        saved = SaveAnniversary(kvms, owner, "홍길동", {}, false, {"1970.06.10", "양", "생일", "", false});
    }
    ASSERT_TRUE(seat->waitForFinished(60000));
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    EXPECT_EQ(saved.kind(), xb::ErrorKind::NotFound);
    EXPECT_EQ(QString::fromStdString(saved.message()), QString::fromUtf8(kDeletedNotSaved));
    EXPECT_TRUE(kvms.deleted());
    EXPECT_EQ(kvms.text("KVMS02"), "1970.05.05");
    EXPECT_EQ(plannerLine("1970.05.05"), "(생일)홍길동");
    EXPECT_EQ(plannerLine("1970.06.10"), "");
}

// The counts a window shows beside its rows follow what it adds and deletes, and what
// another PC deleted once the window meets it; a position counts the rows in the order
// the grid shows them. Each window's count is read from its label, as the shop reads it.
TEST_F(RecordWindows, CountsFollowTheRowsAddedAndDeleted)
{
    const auto gridRow = [](QDialog* w) {
        QCoreApplication::processEvents();   // the grid follows the table from the event loop
        const QList<TableGridView*> grids = w->findChildren<TableGridView*>();
        return grids.isEmpty() ? -1 : grids.front()->currentIndex().row() + 1;
    };
    struct CountCase {
        const char* window;   // as named in cases()
        const char* label;
        std::function<QString(QDialog* w, int rows)> shows;   // the label's text with this many rows
        std::function<void(QDialog* w)> add;                  // a new row typed in
        const char* second = nullptr;   // a label that follows the rows too, and its texts:
        std::vector<const char*> seconds = {};   // shown, after the add, the delete, the delete elsewhere
    };
    const CountCase counts[] = {
        {"points", "LabelRowCount", [](QDialog*, int rows) { return QString::number(rows); },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             typeInto(w, "xEditNQS05", "500");
         }},
        {"members", "LabelCount", [](QDialog*, int rows) { return QStringLiteral("사원수: %1").arg(rows); },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             auto* choice = control<QComboBox>(w, "ComboBoxKVCMEM05");   // registered: a person number
             choice->setCurrentText(QString::fromUtf8(kEmployeeRegistered));
             emit choice->activated(0);
             typeInto(w, "xEditKVCMEM04", "바다");
         },
         "LabelLastNo", {"", "1", "1", "1"}},
        {"post codes", "LabelPosition",
         [=](QDialog* w, int rows) { return QStringLiteral("%1 / %2").arg(gridRow(w)).arg(rows); },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             typeInto(w, "xEditZIPCODE", "100-010");   // first in the order, last in the file
         }},
        {"invoice lines", "LabelCount", [](QDialog*, int rows) { return QStringLiteral("%1 건").arg(rows); },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             typeInto(w, "xEditLST02", "A9");
         },
         "LabelLastNumber", {"A5", "A9", "A5", "A4"}},
        {"yearly events", "LabelCount", [](QDialog*, int rows) { return QStringLiteral("연중행사 : %1 건").arg(rows); },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             typeInto(w, "xEditKVMS02M", "1225");
             typeInto(w, "xEditKVMS03", "양");
             typeInto(w, "xEditKVMS04", "성탄절");
         }},
    };
    const std::vector<WindowCase> windows = cases();
    for (const CountCase& count : counts) {
        SCOPED_TRACE(count.window);
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [&](const WindowCase& c) { return QByteArray(c.name) == count.window; });
        ASSERT_NE(found, windows.end());
        const WindowCase& c = *found;
        messages.clear();
        std::unique_ptr<QDialog> w = shown(c, kRows);
        QDialog* window = w.get();
        const auto label = [&] { return control<QLabel>(window, QString::fromLatin1(count.label))->text(); };
        const auto second = [&](std::size_t step) {
            if (count.second) {
                EXPECT_EQ(control<QLabel>(window, QString::fromLatin1(count.second))->text(),
                          QString::fromUtf8(count.seconds[step])) << count.second;
            }
        };
        EXPECT_EQ(label(), count.shows(window, kRows));
        second(0);

        count.add(window);
        pressKey(window, Qt::Key_F12);
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(stored(c).size(), std::size_t(kRows + 1));
        EXPECT_EQ(label(), count.shows(window, kRows + 1)) << "after an add";
        second(1);

        messages.queueAnswer(true);
        pressKey(window, Qt::Key_F4);
        EXPECT_EQ(stored(c).size(), std::size_t(kRows));
        EXPECT_EQ(label(), count.shows(window, kRows)) << "after a delete";
        second(2);

        // Another PC deleted the row shown: met at F3, told, and counted.
        otherPCDeletes(c, shownKey(window, c));
        messages.clear();
        pressKey(window, Qt::Key_F3);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kDeletedElsewhere)});
        EXPECT_EQ(label(), count.shows(window, kRows - 1)) << "after a delete elsewhere";
        second(3);
        window->close();
    }
}

// The other PC of the tests above, at one record of one table. NQ_RW_HOW: empty
// deletes the record; "document" deletes the register document with its lines from
// the register window;
// "entry:<column>" deletes the record's entry of a pick list, the entries below
// moving up; "held" locks the record, says so (the marker "held"), and once told
// (the marker "go") deletes it.
TEST(RecordWindowSeat, DeletesARow)
{
    const QString program = qEnvironmentVariable("NQ_RW_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the record window tests";
    setProgramFolder(program);
    MessageRecorder messages;
    const QString data = qEnvironmentVariable("NQ_RW_DATA");
    const QString how = qEnvironmentVariable("NQ_RW_HOW");
    QtTable t;
    ASSERT_TRUE(openNamed(data, qEnvironmentVariable("NQ_RW_TABLE"), t).ok());
    ASSERT_TRUE(t.go(std::uint32_t(qEnvironmentVariableIntValue("NQ_RW_RECORD"))).ok());
    if (how == "document") {
        // As the shop does it: the register's pop-up "3. 현재위치삭제", yes.
        FormKVTaxMain w;
        test::showActive(&w);
        ASSERT_TRUE(w.headers().go(t.recNo()).ok());
        messages.queueAnswer(true);
        w.popupEntry(3)->trigger();
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kAskDelete)});
        ASSERT_TRUE(t.reread().ok());
        ASSERT_TRUE(t.deleted());
        w.reject();
    } else if (how.startsWith("entry:")) {
        const QString column = how.mid(6);
        ASSERT_TRUE(deleteCurrentEntry(t, {column, {}, column}).ok());
    } else if (how == "held") {
        ASSERT_TRUE(t.lockRecord().ok());
        test::touchFile(data + "/held");
        ASSERT_TRUE(test::waitForFile(data + "/go", 30000));
        ASSERT_TRUE(ReleaseRecord(t, t.deleteRecord()).ok());
    } else {
        ASSERT_TRUE(DeleteLocked(t).ok());
    }
}

} // namespace
