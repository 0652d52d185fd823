// What the shop types or pastes into a record window's box is stored as that value,
// however the box was reached: a real click at the box's left edge, middle or right
// edge, real keys or a paste, on a new entry (F2, the boxes holding what the window
// puts in ahead: 0, 1, today's date and time, year, month and day, 01) and on a change
// of a stored record (F3); the window saves (F12) and the table is read back. One
// table of cases over the windows, each case in a data folder of its own.
#include "books/form_coin_main.h"
#include "companies/form_corp_main.h"
#include "customers/form_kv_front.h"
#include "customers/form_nq_books.h"
#include "customers/form_nq_point.h"
#include "invoices/form_kv_tax_item.h"
#include "invoices/sg_set.h"
#include "invoices/form_sg_item.h"
#include "invoices/invoice_parties.h"
#include "owners/form_kv_rel_main.h"

#include "common/data/customer_tables.h"
#include "common/data/invoice_tables.h"
#include "common/data/period_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/messages.h"
#include "common/text/routines_phones.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

using namespace nq;
using nq::test::clickAt;
using nq::test::control;
using nq::test::Edge;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

// A record window as the cases meet it: its table and the one record it holds first
// (the record F3 changes), how it is made, and what a save needs beside the box
// under test (a name, an amount).
struct EntryWindow {
    const char* table;
    std::function<void()> store;   // adds the record F3 changes (none: the customer every case has)
    std::function<QDialog*()> make;
    std::function<void(QDialog*, const QString& boxUnderTest)> complete;
    // The table as the window keeps it (a month's cash book); empty: the registered file.
    std::function<xb::Status(const QString& folder, QtTable&)> open;
    // What the shop types before the box under test, in the usual order, each box left
    // by Tab (a row's item and price before its quantity).
    std::function<void(QDialog*, const QString& boxUnderTest)> before;
    // The field a box is stored in, where it is not the box's name without "xEdit".
    std::function<QString(const QString& box)> field;
};

struct Case {
    const char* window;
    bool change;           // F3 on the stored record, else F2
    const char* field;     // the box "xEdit" + field
    Edge where;
    const char* typed;     // typed keys, or (nullptr)
    const char* pasted;    // what Ctrl+V pastes
    const char* stored;    // the field read back, its blanks around dropped
    const char* before = nullptr;   // the click lands before this text as the box shows it
    bool home = false;              // then Home
    bool selectAll = false;         // then Ctrl+A
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.window << (c.change ? " F3 " : " F2 ") << c.field << " click "
         << (c.where == Edge::Left ? "left" : c.where == Edge::Middle ? "middle" : "right")
         << (c.typed ? " typed " : " pasted ") << (c.typed ? c.typed : c.pasted);
}

QString today(const char* format) { return currentDate().toString(QString::fromLatin1(format)); }

const QString N7 = ManagementNumber("7");

class EntryBoxWindows : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createInstalledTables(dataDir());
        test::addRecord("NQM.DBF", {{"KVM05", N7}, {"KVM01", "홍길동"}, {"KVM27", "02  -555-0101"}, {"KVM07", "2025.03.15"},
                                    {"KVM12", "010-9876-5432"}, {"NQM02", "1500"}, {"NQM03", "0"}});
    }

    xb::Status openTable(const EntryWindow& w, QtTable& t)
    {
        return w.open ? w.open(dataDir(), t) : OpenRegisteredTable(*findTable(w.table), dataDir(), t, false, false);
    }

    // The field of the record the case saved: the stored record changed, or the last
    // one appended.
    QString readBack(const EntryWindow& w, bool change, const QString& field)
    {
        QtTable t;
        EXPECT_TRUE(openTable(w, t).ok());
        QString value = QStringLiteral("<none>");
        for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
            EXPECT_TRUE(t.go(r).ok());
            if (t.deleted())
                continue;
            value = t.text(field).trimmed();
            if (change)
                break;
        }
        return value;
    }

    std::map<std::string, EntryWindow> windows();

    MessageRecorder messages;
    QtTable customers_;   // the points window's customer
    QtTable parties_;     // the paper lines' party
    QtTable headers_;     // the register editor's documents
    QtTable lines_;       // and their lines
};

class EntryBoxes : public EntryBoxWindows, public ::testing::WithParamInterface<Case> {};

std::map<std::string, EntryWindow> EntryBoxWindows::windows()
{
    const auto typeAndTab = [](QDialog* w, const char* box, const char* text) {
        typeInto(w, QString::fromLatin1(box), QString::fromUtf8(text));
        QTest::keyClick(control<TxEdit>(w, QString::fromLatin1(box)), Qt::Key_Tab);
    };
    const auto typeIfOther = [](QDialog* w, const QString& box, const char* field, const char* text) {
        if (box != QStringLiteral("xEdit") + QLatin1String(field))
            typeInto(w, QStringLiteral("xEdit") + QLatin1String(field), QString::fromUtf8(text));
    };
    return {
        {"customers",
         {"NQM.DBF", {}, [] { return new FormNQPoint; },
          [=](QDialog* w, const QString& box) { typeIfOther(w, box, "KVM01", "새고객"); }, {}}},
        {"points",
         {"NQS.DBF", {},
          [this] {
              EXPECT_TRUE(OpenTableNQM(dataDir(), customers_, true, false).ok());
              EXPECT_TRUE(customers_.setOrder("KVM05").ok());
              EXPECT_TRUE(*customers_.seek(N7));
              auto* w = new FormNQBooks;
              w->Number = N7;
              w->CustomerTable = &customers_;
              return w;
          },
          [=](QDialog* w, const QString& box) { typeIfOther(w, box, "NQS05", "100"); }, {}}},
        {"paper lines",
         {"JHDOCLST.DBF", {},
          [this] {
              EXPECT_TRUE(OpenTableJHDOC(dataDir(), parties_, false, false).ok());
              auto* w = new FormSGItem;
              w->PartyNumber = PartyNumber("900");
              w->PartyName = QStringLiteral("거래처");
              w->PartySet = &parties_;
              return w;
          },
          [=](QDialog* w, const QString& box) { typeIfOther(w, box, "LST13", "볼펜"); }, {},
          [=](QDialog* w, const QString& box) {
              if (box == QStringLiteral("xEditLST16"))
                  typeAndTab(w, "xEditLST15", "1000");
          }}},
        {"register editor",
         {"KVTAXB.DBF", {},
          [this] {
              EXPECT_TRUE(OpenTableKVTAX(dataDir(), headers_, true, false).ok());
              EXPECT_TRUE(OpenTableKVTAXB(dataDir(), lines_, true, false).ok());
              auto* w = new FormKVTaxItem;
              w->EditMode = QStringLiteral("신규");
              w->HeaderSet = &headers_;
              w->LineSet = &lines_;
              w->Settings = LoadKVTypeSettings();
              return w;
          },
          [](QDialog*, const QString&) {}, {},
          [=](QDialog* w, const QString&) {
              typeAndTab(w, "xEditKVTAX05", "가나상사");
              typeAndTab(w, "xEditItem1", "볼펜");
              typeAndTab(w, "xEditPrice1", "7000");
          },
          [](const QString& box) {
              return box == QStringLiteral("xEditQty1") ? QStringLiteral("KVTAXB07") : QStringLiteral("KVTAXB06");
          }}},
        {"cash book",
         {"KVCOIN", {}, [] { return new FormCoinMain; },
          [=](QDialog* w, const QString& box) { typeIfOther(w, box, "KVB11", "1000"); },
          [](const QString& folder, QtTable& t) {
              return OpenTableCoinMonth(folder, t, false, false, today("yyyyMM"));
          }}},
        {"companies",
         {"KVC.DBF",
          [] { test::addRecord("KVC.DBF", {{"KVM05", N7}, {"KVM01", "가나상사"}, {"KVM12", "010-9876-5432"},
                                                {"KVM27", "02  -1234-5678"}});
          },
          [] { return new FormCorpMain; },
          [=](QDialog* w, const QString& box) { typeIfOther(w, box, "KVM01", "새업체"); }, {}}},
        {"related persons",
         {"KVREL.DBF", {}, [] {
              auto* w = new FormKVRelMain;
              w->RecordOwner = {OwnerKind::Customer, "7"};
              return w;
          },
          [=](QDialog* w, const QString& box) { typeIfOther(w, box, "KVREL03", "김관계"); }, {}}},
        {"consultations",
         {"KVFRONT.DBF", {}, [] { return new FormKVFront; },
          [=](QDialog* w, const QString& box) { typeIfOther(w, box, "KVFRONT04", "가나상사"); }, {}}},
    };
}

TEST_P(EntryBoxes, WhatIsTypedOrPastedIsStoredWhereverTheBoxIsClicked)
{
    const Case& c = GetParam();
    const std::map<std::string, EntryWindow> all = windows();
    const EntryWindow& w = all.at(c.window);
    if (c.change && w.store)
        w.store();
    std::unique_ptr<QDialog> window(w.make());
    test::showActive(window.get());
    pressKey(window.get(), c.change ? Qt::Key_F3 : Qt::Key_F2);

    const QString name = QStringLiteral("xEdit") + QLatin1String(c.field);
    if (w.before)
        w.before(window.get(), name);
    TxEdit* box = control<TxEdit>(window.get(), name);
    ASSERT_NE(box, nullptr);
    if (c.before) {
        // Before a character as the box shows it at the press.
        const int at = int(box->QLineEdit::text().indexOf(QString::fromUtf8(c.before)));
        ASSERT_GE(at, 0) << box->QLineEdit::text().toStdString();
        QTest::mouseClick(box, Qt::LeftButton, {}, test::boundaryPoint(box, at));
    } else {
        clickAt(box, c.where);
    }
    if (c.home)
        QTest::keyClick(box, Qt::Key_Home);
    if (c.selectAll)
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(box->hasFocus());
    if (c.typed) {
        QTest::keyClicks(box, QString::fromUtf8(c.typed));
    } else {
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    w.complete(window.get(), name);
    pressKey(window.get(), Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
    const QString field = w.field ? w.field(name) : QString::fromLatin1(c.field);
    EXPECT_EQ(readBack(w, c.change, field), QString::fromUtf8(c.stored));
}

const Edge L = Edge::Left, M = Edge::Middle, R = Edge::Right;

INSTANTIATE_TEST_SUITE_P(
    Boxes, EntryBoxes,
    ::testing::Values(
        // Numbers: the new entry's 0, a quantity's 1, a stored 0.
        Case{"customers", false, "NQM02", L, "500", nullptr, "500"},
        Case{"customers", false, "NQM02", M, nullptr, "1,500", "1500"},
        Case{"customers", false, "NQM02", R, "500", nullptr, "500"},
        Case{"customers", false, "NQM04", R, "3", nullptr, "3"},
        Case{"customers", true, "NQM03", L, "500", nullptr, "500"},
        Case{"points", false, "NQS05", L, "500", nullptr, "500"},
        Case{"points", false, "NQS11", M, "3", nullptr, "3"},
        Case{"points", false, "NQS11", R, "3", nullptr, "3"},
        Case{"paper lines", false, "LST15", L, "500", nullptr, "500"},
        Case{"paper lines", false, "LST16", R, "3", nullptr, "3"},
        // Dates, times, days, year / month / day.
        Case{"customers", false, "KVM07", L, "20260102", nullptr, "2026.01.02"},
        Case{"customers", false, "KVM07", M, nullptr, "2026-01-02", "2026.01.02"},
        Case{"customers", false, "KVM07", R, "2026.1.2.", nullptr, "2026.01.02"},
        Case{"points", false, "NQS01", R, "20260102", nullptr, "2026.01.02"},
        Case{"points", false, "NQS02", M, "091500", nullptr, "09:15:00"},
        Case{"points", false, "NQS02", R, nullptr, "09:15:00", "09:15:00"},
        Case{"consultations", false, "KVFRONT01", R, "20260102", nullptr, "2026.01.02"},
        Case{"consultations", false, "KVFRONT02", R, nullptr, "09:15", "09:15"},
        Case{"related persons", false, "KVREL02", M, "20260102", nullptr, "2026.01.02"},
        Case{"cash book", false, "KVB01", R, nullptr, "01", "01"},
        Case{"cash book", false, "KVB01", L, "01", nullptr, "01"},
        Case{"paper lines", false, "LST10", R, "2020", nullptr, "2020"},
        Case{"paper lines", false, "LST11", M, "01", nullptr, "01"},
        Case{"paper lines", false, "LST12", R, nullptr, "01", "01"},
        // Mobiles with "01": the rest after it, or a whole number in its place.
        Case{"customers", false, "KVM12", R, "0-1234-5678", nullptr, "010-1234-5678"},
        Case{"customers", false, "KVM12", M, "010-1234-5678", nullptr, "010-1234-5678"},
        Case{"customers", false, "KVM12", L, nullptr, "010-1234-5678", "010-1234-5678"},
        Case{"companies", false, "KVM12", M, "010-1234-5678", nullptr, "010-1234-5678"},
        Case{"related persons", false, "KVREL12", M, "010-1234-5678", nullptr, "010-1234-5678"},
        Case{"related persons", false, "KVREL12", R, "0-1234-5678", nullptr, "010-1234-5678"},
        Case{"consultations", false, "KVFRONT12", M, "01012345678", nullptr, "010-1234-5678"},
        Case{"consultations", false, "KVFRONT12", R, "0-1234-5678", nullptr, "010-1234-5678"},
        // Stored phones: a whole number pasted replaces them, the rest after the area code.
        Case{"customers", true, "KVM12", M, nullptr, "010-1234-5678", "010-1234-5678"},
        Case{"customers", true, "KVM27", R, nullptr, "031-123-4567", "031 -123-4567"},
        Case{"customers", true, "KVM27", L, "987-6543", nullptr, "987 -6543"},
        // A stored date or phone edited where it was clicked, as the masked edit does:
        // past the end of a full date Backspace blanks its last digits; a phone's first
        // click puts the caret on the character clicked.
        Case{"customers", true, "KVM07", R, "\b\b19", nullptr, "2025.03.19"},
        Case{"customers", true, "KVM12", M, "\b9", nullptr, "010-9876-5492", "2"},
        Case{"customers", true, "KVM27", M, "7", nullptr, "02  -557-0101", "5-"},
        Case{"companies", true, "KVM12", R, nullptr, "010-1234-5678", "010-1234-5678"},
        // A click lands on the character under the mouse: between 1 and "," of 1,500.
        Case{"customers", true, "NQM02", M, "2", nullptr, "12500", ","},
        // Typed whole from the first position over a stored phone or date: that value.
        Case{"companies", true, "KVM27", L, "02-987-6543", nullptr, "02  -987-6543", nullptr, true},
        Case{"customers", true, "KVM12", R, "011-123-4567", nullptr, "011-123-4567", nullptr, true},
        Case{"customers", true, "KVM07", L, "2026.1.2", nullptr, "2026.01.02"},
        // What is selected is replaced, the prefix too.
        Case{"customers", false, "KVM12", M, "1588-1234", nullptr, "1588-1234", nullptr, false, true},
        Case{"companies", false, "KVM12", R, nullptr, "1588-1234", "1588-1234", nullptr, true},
        // A row's 1 stays a suggestion until the shop touches that box, after the
        // company, the item and the price.
        Case{"register editor", false, "Qty1", R, "3", nullptr, "3"},
        Case{"register editor", false, "Qty1", L, "2", nullptr, "2"},
        Case{"register editor", false, "Qty1", M, nullptr, "4", "4"},
        Case{"paper lines", false, "LST16", L, "3", nullptr, "3"}));

// A stored phone the box cannot show, or one with words, is saved as it was stored
// when the shop changes another box; typed over, it is what the shop typed. A stored
// day that is none (2025.02.30), typed over and given back by Esc, is untouched again:
// saved as stored, and no save refuses it.
TEST_F(EntryBoxWindows, AStoredValueNobodyTouchedIsSavedAsItWasStored)
{
    test::addRecord("NQM.DBF", {{"KVM05", ManagementNumber("8")}, {"KVM01", "김이상"},
                                {"KVM27", "02-123-4567-8"}, {"KVM12", "123-4567 내선5"}, {"KVM07", "2025.02.30"}});
    std::unique_ptr<QDialog> window(new FormNQPoint);
    test::showActive(window.get());
    auto* form = static_cast<FormNQPoint*>(window.get());
    form->LocateCustomer(window.get(), QString(), ManagementNumber("8"), QString());
    ASSERT_EQ(control<TxEdit>(window.get(), "xEditKVM01")->text().trimmed(), "김이상");
    pressKey(window.get(), Qt::Key_F3);
    TxEdit* name = control<TxEdit>(window.get(), "xEditKVM01");
    clickAt(name, Edge::Right);
    QTest::keyClicks(name, "a");
    TxEdit* phone = control<TxEdit>(window.get(), "xEditKVM27");
    EXPECT_EQ(phone->QLineEdit::text().trimmed(), "02-123-4567-8");   // shown as stored
    TxEdit* date = control<TxEdit>(window.get(), "xEditKVM07");
    clickAt(date, Edge::Left);
    QTest::keyClicks(date, "20260105");
    QTest::keyClick(date, Qt::Key_Escape);
    EXPECT_EQ(date->text(), "2025.02.30");
    for (const char* box : {"xEditKVM01", "xEditKVM27", "xEditKVM12"})
        QTest::keyClick(control<TxEdit>(window.get(), box), Qt::Key_Tab);
    pressKey(window.get(), Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
    QtTable t;
    ASSERT_TRUE(OpenRegisteredTable(*findTable("NQM.DBF"), dataDir(), t, false, false).ok());
    ASSERT_TRUE(t.go(2).ok());
    EXPECT_EQ(t.trimmed("KVM01"), "김이상a");
    EXPECT_EQ(t.trimmed("KVM27"), "02-123-4567-8");
    EXPECT_EQ(t.trimmed("KVM12"), "123-4567 내선5");
    EXPECT_EQ(t.text("KVM07"), "2025.02.30");
}

// A phone box holding no number refuses the save by its caption, the caret on it,
// nothing written; the company's search key holds the number as stored.
TEST_F(EntryBoxWindows, APhoneBoxHoldingNoNumberRefusesTheSaveByItsCaption)
{
    // A new record with its name, and the mobile clicked and typed into; F12 with the
    // focus still in the box.
    const auto typedAndSaved = [](QDialog* window, const char* typed) {
        test::showActive(window);
        pressKey(window, Qt::Key_F2);
        typeInto(window, "xEditKVM01", "새이름");
        TxEdit* mobile = control<TxEdit>(window, "xEditKVM12");
        clickAt(mobile, Edge::Middle);
        QTest::keyClicks(mobile, typed);
        pressKey(window, Qt::Key_F12);
        return mobile;
    };
    std::unique_ptr<QDialog> window(new FormNQPoint);
    TxEdit* mobile = typedAndSaved(window.get(), "02-12-34-56");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("휴 대 폰 \"02-12-34-56\"은(는) 전화번호가 아니어서 저장하지 "
                                                           "않았습니다.\r")
                                            + QString::fromUtf8(kPhoneNumberRule)
                                            + QStringLiteral(".\r번호 하나로 고쳐 입력하거나 비워 두십시오.")});
    EXPECT_EQ(QApplication::focusWidget(), mobile);
    EXPECT_TRUE(static_cast<FormNQPoint*>(window.get())->group().editing());
    // Left by a click elsewhere, it says the same of the box and takes the focus back.
    messages.clear();
    clickAt(control<TxEdit>(window.get(), "xEditKVM02"), Edge::Middle);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("휴 대 폰 \"02-12-34-56\"은(는) 전화번호가 아닙니다.\r")
                                            + QString::fromUtf8(kPhoneNumberRule)
                                            + QStringLiteral(".\r고쳐 입력하거나 Esc 키로 입력을 취소하십시오.")});
    EXPECT_EQ(QApplication::focusWidget(), mobile);
    const EntryWindow customers{"NQM.DBF", {}, {}, {}, {}};
    EXPECT_EQ(readBack(customers, false, "KVM01"), "홍길동");   // the stored customer is still the last

    messages.clear();
    std::unique_ptr<QDialog> companies(new FormCorpMain);
    typedAndSaved(companies.get(), "010-1234-5678");
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
    const QString key = readBack({"KVC.DBF", {}, {}, {}, {}}, false, "KVM65");
    EXPECT_TRUE(key.contains("01012345678")) << key.toStdString();
    EXPECT_FALSE(key.contains("0101012345678")) << key.toStdString();
}

} // namespace
