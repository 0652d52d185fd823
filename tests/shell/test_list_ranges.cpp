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
#include "support/qt_print.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

using namespace nq;
using namespace nq::test;

namespace {

constexpr int kRecords = 5;
constexpr int kStandOn = 5;   // no range below holds it

// A range: what the window's dialog is given, and the keys of the records inside it.
struct Range {
    const char* name;
    std::function<void(QWidget* dialog)> fill;   // then F12
    QStringList inside;
};

struct ListCase {
    const char* name;
    const char* keyField;
    std::function<void(int n)> add;                            // record n, 1..kRecords
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<QtTable&(QWidget*)> data;
    std::function<TableGridView*(QWidget*)> grid;
    const char* label;                                         // the count label
    int rangeKey;                                              // opens the range dialog
    std::vector<Range> ranges;
    std::function<void(QWidget*)> bulk;                        // the action; what it reached is recorded
                                                               // (none: the window has no such action)
};

// A record's key as the lists show it.
QString keyOf(QtTable& t, const char* field)
{
    return t.trimmed(QString::fromLatin1(field));
}

// The keys of the records a data set's view holds, in its order; it stands where it stood.
QStringList inView(QtTable& t, const char* field)
{
    QStringList keys;
    TableWalk walk(t);
    const xb::Status s = walk.forEach([&](QtTable& r) {
        keys << keyOf(r, field);
        return true;
    });
    EXPECT_TRUE(walk.end(s).ok());
    return keys;
}

QString day(int month, int day)
{
    return QStringLiteral("2024.%1.%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// The date scope dialog (day, month or period) answered.
std::function<void(QWidget*)> scope(int kind, const QString& from, const QString& to = {})
{
    return [=](QWidget* modal) {
        auto* d = dynamic_cast<FormKVScope92*>(modal);
        ASSERT_NE(d, nullptr);
        d->choiceButton(kind)->click();
        TxEdit* box = kind == FormKVScope92::OneDay ? d->dayEdit()
                      : kind == FormKVScope92::OneMonth ? d->monthEdit() : d->fromEdit();
        box->setText(from);
        if (kind == FormKVScope92::Period)
            d->toEdit()->setText(to);
    };
}

// The condition dialog answered: only the row `key` checked, from and to typed.
std::function<void(QWidget*)> condition(const QString& key, const QString& from, const QString& to)
{
    return [=](QWidget* d) {
        for (QCheckBox* box : d->findChildren<QCheckBox*>())
            box->setChecked(box->objectName() == "CheckBox" + key);
        typeInto(d, "xEditF" + key, from);
        typeInto(d, "xEditT" + key, to);
    };
}

// The count a label states: all of it, or what follows "position / ".
QString countIn(const QString& label)
{
    return label.section(QLatin1Char('/'), -1).trimmed();
}

// A pick window of names answered: the row of `name` made current.
std::function<void(QWidget*)> pickName(const char* field, const QString& name)
{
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
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y").ok());
        hooks->sendSms = [this](TxSMS& job) {
            // A window that names no key field sends by the list's own.
            reached << inView(*job.DataSet, job.KeyField.isEmpty() ? keyField : job.KeyField.toLatin1().constData());
            return 1;
        };
        hooks->showSmsVendorForm = [] {};
        services->printTaxInvoices = [this](const RegisterPrintRequest& r) { reached << inView(*r.headers, "KVTAX01"); };
    }

    std::vector<ListCase> cases();

    // A money book (bank, loan, card) of five rows, its summary the row's number, and
    // its master table of names: the one-name filter is the book's range.
    ListCase moneyBook(const char* name, const char* file, const char* masterFile, const char* masterField,
                       std::function<std::unique_ptr<QWidget>()> open, int rangeKey,
                       std::function<void(QWidget*)> bulk)
    {
        // Row 1 국민, rows 2 and 3 신한, row 4 우리, row 5 농협; 하나 has no row.
        static const char* const kNames[] = {"국민", "신한", "신한", "우리", "농협"};
        return {name, "KVB02",
                [=](int n) {
                    if (n == 1)
                        for (const char* master : {"국민", "신한", "우리", "농협", "하나"})
                            addRecord(masterFile, {{masterField, QString::fromUtf8(master)}});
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

    const char* keyField = nullptr;   // of the case under test
    MessageRecorder messages;
    ScopedModuleHooks hooks;
    ScopedRegisterServices services;
    QList<QStringList> reached;
};

std::vector<ListCase> ListRanges::cases()
{
    const auto number = [](int n) { return ManagementNumber(QString::number(n)); };
    const auto none = QStringList{};
    return {
        {"customer list", "KVM05",
         [=](int n) {
             addRecord("NQM.DBF", {{"KVM05", number(n)}, {"KVM01", QStringLiteral("고객%1").arg(n)},
                                   {"KVM07", day(n, 15)}, {"KVM12", "010-1234-0000"}, {"KVM49", "1"}});
         },
         [] {
             EXPECT_TRUE(WriteStringSetting("NQPointRep", "SORT", "1"));
             return std::unique_ptr<QWidget>(new FormNQPointRep);
         },
         [](QWidget* w) -> QtTable& { return static_cast<FormNQPointRep*>(w)->customers(); },
         [](QWidget* w) { return static_cast<FormNQPointRep*>(w)->grid(); }, "LabelRecNo", Qt::Key_F10,
         {{"a day without customers", scope(FormKVScope92::OneDay, day(9, 9)), none},
          {"a month of one", scope(FormKVScope92::OneMonth, "2024.03"), {"3"}},
          {"a period of some", scope(FormKVScope92::Period, day(1, 1), day(2, 29)), {"1", "2"}}},
         [](QWidget* w) { click(w, "단체문자(SMS)"); }},
        {"company list", "KVM05",
         [=](int n) {
             addRecord("KVC.DBF", {{"KVM05", number(n)}, {"KVM01", QStringLiteral("업체%1").arg(n)},
                                   {"KVM13", "010-1234-0000"}, {"KVM39", "1"}, {"KVM49", "1"}});
         },
         [] {
             EXPECT_TRUE(WriteStringSetting("CorpRepx1", "SORT", "3"));
             return std::unique_ptr<QWidget>(new FormCorpRep);
         },
         [](QWidget* w) -> QtTable& { return static_cast<FormCorpRep*>(w)->companies(); },
         [](QWidget* w) { return static_cast<FormCorpRep*>(w)->grid(); }, "LabelRecNo", Qt::Key_F11,
         {{"numbers without companies", condition("KVM05", "7", "8"), {}},
          {"one number", condition("KVM05", "2", "2"), {"2"}},
          {"some numbers", condition("KVM05", "1", "3"), {"1", "2", "3"}}},
         [](QWidget* w) { click(w, "문자메시지(S M S)"); }},
        {"tax-invoice register", "KVTAX01",
         [=](int n) {
             addRecord("KVTAX.DBF", {{"KVTAX01", DocumentNumber(QString::number(n))}, {"KVTAX02", day(n, 1)},
                                     {"KVTAX05", "가나상사"}, {"KVTAX21", "영수"}});
         },
         [] { return std::unique_ptr<QWidget>(new FormKVTaxMain); },
         [](QWidget* w) -> QtTable& { return static_cast<FormKVTaxMain*>(w)->headers(); },
         [](QWidget* w) { return static_cast<FormKVTaxMain*>(w)->grid(); }, "LabelPosition", Qt::Key_F11,
         {{"a month without documents", scope(FormKVScope92::OneMonth, "2025.01"), none},
          {"a month of one", scope(FormKVScope92::OneMonth, "2024.01"), {DocumentNumber("1").trimmed()}},
          {"a period of some", scope(FormKVScope92::Period, day(2, 1), day(3, 31)),
           {DocumentNumber("2").trimmed(), DocumentNumber("3").trimmed()}}},
         [](QWidget* w) { pressKey(w, Qt::Key_F7); }},
        {"consultations", "KVFRONT06",
         [=](int n) {
             addRecord("KVFRONT.DBF", {{"KVFRONT01", day(n, 1)}, {"KVFRONT02", "10:00"}, {"KVFRONT04", "가나상사"},
                                       {"KVFRONT06", QString::number(n)}, {"KVFRONT12", "010-1234-0000"}});
         },
         [] { return std::unique_ptr<QWidget>(new FormKVFront); },
         [](QWidget* w) -> QtTable& { return static_cast<FormKVFront*>(w)->table(); },
         [](QWidget* w) { return w->findChild<TableGridView*>("DBGridKVFront"); }, "LabelRecNo", Qt::Key_F11,
         {{"days without consultations", condition("F01", day(9, 1), day(9, 30)), {}},
          {"one day", condition("F01", day(3, 1), day(3, 1)), {"3"}},
          {"some days", condition("F01", day(1, 1), day(2, 28)), {"1", "2"}}},
         [](QWidget* w) { action(w, "&4. 단체문자 - 문자메세지(SMS)를 화면상의 전체를 대상으로 전송합니다.")->trigger(); }},
        {"anniversary list", "KVMS00",
         [=](int n) {
             addRecord("KVMS.DBF", {{"KVMS00", number(n)}, {"KVMS01", "M" + number(n)}, {"KVMS02", "1990.03.10"},
                                    {"KVMS04", "생일"}, {"KVMS05", "Y"}, {"KVMS06", QStringLiteral("고객%1").arg(n)},
                                    {"KVDM05", day(n, 10)}, {"KVDM11", "010-1234-0000"}, {"KVDM49", "1"}});
         },
         [] { return std::unique_ptr<QWidget>(new FormDMMake); },
         [](QWidget* w) -> QtTable& { return static_cast<FormDMMake*>(w)->table(); },
         [](QWidget* w) { return static_cast<FormDMMake*>(w)->grid(); }, "LabelCount", Qt::Key_F10,
         [] {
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

TEST_F(ListRanges, EveryRowShownAndEveryRecordReachedLiesInsideTheRange)
{
    for (const ListCase& c : cases()) {
        for (int n = 1; n <= kRecords; ++n)
            c.add(n);
        keyField = c.keyField;
        for (const Range& range : c.ranges) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << range.name);
            std::unique_ptr<QWidget> w = c.open();
            showActive(w.get());
            QtTable& t = c.data(w.get());
            TableGridView* grid = c.grid(w.get());
            const int keyColumn = grid->gridModel()->columnOf(QString::fromLatin1(c.keyField));
            ASSERT_GE(keyColumn, 0);
            // Standing on a record the range leaves out.
            TableWalk find(t, AfterWalk::StayThere);
            const xb::Status found =
                find.forEach([&](QtTable& r) { return keyOf(r, c.keyField) != QString::number(kStandOn); });
            ASSERT_TRUE(find.end(found).ok());
            QApplication::processEvents();
            ASSERT_EQ(keyOf(t, c.keyField), QString::number(kStandOn));

            QTimer::singleShot(0, [&] {
                QWidget* d = QApplication::activeModalWidget();
                ASSERT_NE(d, nullptr);
                activate(d);
                range.fill(d);
                pressKey(d, Qt::Key_F12);
            });
            pressKey(w.get(), c.rangeKey);
            QApplication::processEvents();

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
            for (const int key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Up, Qt::Key_Down}) {
                keyTo(grid, key);
                QApplication::processEvents();
                EXPECT_TRUE(t.eof() || range.inside.contains(keyOf(t, c.keyField)));
            }
            reached.clear();
            for (int round = 1; c.bulk && round <= 2; ++round) {
                c.bulk(w.get());
                QApplication::processEvents();
                holdsToTheRange(round == 1 ? "after the first action" : "after the second action");
            }
            if (c.bulk) {
                EXPECT_EQ(reached, (QList<QStringList>{range.inside, range.inside}));
            }
            messages.clear();
        }
    }
}
