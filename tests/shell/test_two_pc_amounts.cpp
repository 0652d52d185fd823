// Two PCs on one record whose values hang together: a product and the stock rows
// booked on it, a tax-invoice document and its lines and totals, a paper invoice
// line's price, quantity, supply and VAT, a company ledger row's amounts and
// receivable, a customer's point row and totals and the product it names, a cash
// book row's amount, VAT tick and VAT. This PC opens its window and begins, the other PC (a second process, through its own window) saves meanwhile, then this
// PC saves; the tables are read back from the files. One table of cases over the
// save paths, each with the other PC changing another value, both adding, one adding
// while the other deletes, and both changing the same value: nothing is lost without
// a word, and what is worked out from the record (a stock, totals, a supply, a
// balance) follows the record as stored, never one PC's older copy.
#include "books/form_coin_main.h"
#include "companies/form_kv_lst_main.h"
#include "companies/ledger_rules.h"
#include "customers/form_nq_books.h"
#include "customers/form_nq_g_out.h"
#include "customers/form_nq_goods.h"
#include "invoices/form_kv_tax_main.h"
#include "invoices/form_sg_item.h"
#include "invoices/invoice_parties.h"

#include "common/data/customer_tables.h"
#include "common/data/invoice_tables.h"
#include "common/data/ledger_tables.h"
#include "common/data/locked_write.h"
#include "common/data/period_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QProcess>

#include <functional>
#include <map>
#include <ostream>
#include <vector>

using namespace nq;
using nq::test::click;
using nq::test::control;
using nq::test::inNextModal;
using nq::test::keyTo;
using nq::test::pressKey;
using nq::test::showActive;
using nq::test::typeInto;

namespace {

// Both PCs work on the same day.
const QDateTime kNow(QDate(2026, 6, 1), QTime(9, 0));
const QString kProduct = QStringLiteral("아메리카노");
const QString kCompany = QStringLiteral("         7");   // the ledger's company, as the company window hands it
const QString kDocument = QStringLiteral("1000-00001");

QString customer()
{
    return ManagementNumber("7");
}

// ---- the windows, as the shop reaches them ----

// Types into a box and leaves it by Enter, as the shop goes on to the next box.
void enter(QWidget* window, const char* box, const QString& text)
{
    typeInto(window, QString::fromLatin1(box), text);
    keyTo(control<TxEdit>(window, QString::fromLatin1(box)), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The stock window's goods in/out dialog: kind and quantity, F12.
void bookInDialog(FormNQGOut& stock, const char* kind, const char* quantity)
{
    inNextModal([&](QWidget* dialog) {
        control<QComboBox>(dialog, "ComboBoxKind")->setCurrentText(QString::fromUtf8(kind));
        typeInto(dialog, "xEditQuantity", QString::fromLatin1(quantity));
        pressKey(dialog, Qt::Key_F12);
    });
    pressKey(&stock, Qt::Key_F2);
}

// The register's only document, opened in its editor by F3 in the list; `steps` run
// in the editor, which they close.
void inRegisterEditor(const std::function<void(QWidget* editor)>& steps)
{
    FormKVTaxMain list;
    showActive(&list);
    ASSERT_TRUE(list.headers().goTop().ok());
    int opened = 0;
    inNextModal([&](QWidget* editor) {
        ++opened;
        steps(editor);
    });
    pressKey(&list, Qt::Key_F3);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(QApplication::activeModalWidget()) << "the editor stayed open";
}

// The record windows, each opened as its caller opens it and shown: window() is
// where the keys go.

// The paper lines of party 12, its data set standing on the party.
struct PaperLines {
    PaperLines()
    {
        EXPECT_TRUE(OpenTableJHDOC(GetDataFolder(), parties, true, false).ok());
        EXPECT_TRUE(parties.setOrder("JHDOC01").ok());
        EXPECT_TRUE(*SeekParty(parties, PartyNumber("12")));
        lines.PartyNumber = PartyNumber("12");
        lines.PartyName = QStringLiteral("가나상사");
        lines.PartySet = &parties;
        showActive(&lines);
    }
    QWidget* window() { return &lines; }
    QtTable parties;
    FormSGItem lines;
};

// The ledger of company 7.
struct CompanyLedger {
    CompanyLedger()
    {
        ledger.Number = kCompany;
        ledger.Name = QStringLiteral("가나상사");
        showActive(&ledger);
    }
    QWidget* window() { return &ledger; }
    FormKVLstMain ledger;
};

// The point window over customer 7, its customer data set standing on the customer.
struct PointRows {
    PointRows()
    {
        EXPECT_TRUE(OpenTableNQM(GetDataFolder(), customers, true, false).ok());
        EXPECT_TRUE(customers.setOrder("KVM05").ok());
        EXPECT_TRUE(*customers.seek(customer()));
        points.Number = customer();
        points.CustomerTable = &customers;
        showActive(&points);
    }
    QWidget* window() { return &points; }
    QtTable customers;
    FormNQBooks points;
};

// The goods register, on its only product.
struct Products {
    Products() { showActive(&goods); }
    QWidget* window() { return &goods; }
    FormNQGoods goods;
};

// The cash book, at this month, on its last row.
struct CashBook {
    CashBook() { showActive(&cash); }
    QWidget* window() { return &cash; }
    FormCoinMain cash;
};

// ---- what is read back ----

using Opener = xb::Status (*)(const QString&, QtTable&, bool, bool);

void openIn(QtTable& t, Opener open)
{
    EXPECT_TRUE(open(GetDataFolder(), t, false, false).ok());
}

// Every live record of a table, each as the fields asked for joined by " ".
QStringList rowsOf(Opener open, const QStringList& fields)
{
    QtTable t;
    openIn(t, open);
    QStringList rows;
    for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
        EXPECT_TRUE(t.go(r).ok());
        if (t.deleted())
            continue;
        QStringList values;
        for (const QString& f : fields)
            values << t.trimmed(f);
        rows << values.join(' ');
    }
    return rows;
}

// The products: "name stock".
QStringList products()
{
    return rowsOf(OpenTableNQG, {"NQG01", "NQG04"});
}

// The stock rows: "product kind quantity running-stock".
QStringList stockRows()
{
    QStringList rows;
    for (const QString& row : rowsOf(OpenTableNQS, {"NQS06", "NQS08", "NQS11", "NQS07"}))
        if (!row.startsWith(' '))   // point rows name no product here
            rows << row;
    return rows;
}

// The register's lines: "slot item price quantity supply VAT".
QStringList registerLines()
{
    return rowsOf(OpenTableKVTAXB, {"KVTAXB02", "KVTAXB04", "KVTAXB06", "KVTAXB07", "KVTAXB08", "KVTAXB10"});
}

// The document's amounts: "supply vat total previous paid balance", and its note
// 기타사항1 when it has one.
QString registerTotals()
{
    QtTable headers;
    openIn(headers, OpenTableKVTAX);
    EXPECT_TRUE(headers.goTop().ok());
    QStringList values;
    for (const char* f : {"KVTAX13", "KVTAX14", "KVTAX15", "KVTAX16", "KVTAX17", "KVTAX18"})
        values << QString::number(headers.integer(f));
    if (!headers.trimmed("KVTAX19").isEmpty())
        values << headers.trimmed("KVTAX19");
    return values.join(' ');
}

// The paper lines: "number item price quantity supply VAT".
QStringList paperLines()
{
    return rowsOf(OpenTableJHDOCLST, {"LST02", "LST13", "LST15", "LST16", "LST17", "LST19"});
}

// The ledger rows: "content price VAT quantity amount paid receivable balance".
QStringList ledgerRows()
{
    return rowsOf(OpenTableKVLST, {"KVLST03", "KVLST10", "KVLST12", "KVLST11", "KVLST04", "KVLST06", "KVLST05", "KVLST07"});
}

// The point rows: "kind points quantity", and the customer's totals "accrued balance".
QStringList pointRows()
{
    QStringList rows;
    for (const QString& row : rowsOf(OpenTableNQS, {"NQS03", "NQS04", "NQS05", "NQS11"}))
        if (row.startsWith(customer().trimmed()))
            rows << row.mid(customer().trimmed().size() + 1);
    return rows;
}

QString pointTotals()
{
    const QStringList rows = rowsOf(OpenTableNQM, {"NQM02", "NQM03"});
    return rows.value(0);
}

// This month's cash book.
xb::Status openCashBook(const QString& folder, QtTable& t, bool fullCommit, bool rebuild)
{
    return OpenTableCoinMonth(folder, t, fullCommit, rebuild, QStringLiteral("202606"));
}

// The cash rows: "summary expense income VAT-tick VAT".
QStringList cashRows()
{
    QStringList rows;
    for (const QString& row : rowsOf(openCashBook, {"KVB02", "KVB12", "KVB11", "KVB05", "KVB14"}))
        rows << row.simplified();
    return rows;
}

// The rows that name a product, stock and point rows alike: "product kind quantity
// running-stock", and the products "name stock".
QStringList productRows()
{
    QStringList rows;
    for (const QString& row : rowsOf(OpenTableNQS, {"NQS06", "NQS08", "NQS04", "NQS11", "NQS07"}))
        if (!row.startsWith(' '))
            rows << row.simplified();
    return products() + rows;
}

// ---- what each PC does: the window opened, the change begun, the other PC's save
// (`other`; nothing on the other PC itself), this PC's save ----

using Play = std::function<void(const std::function<void()>& other)>;
using Typed = std::vector<std::pair<const char*, const char*>>;   // box, text

Play bookStock(const char* kind, const char* quantity)
{
    return [=](const std::function<void()>& other) {
        FormNQGOut stock;
        showActive(&stock);
        other();
        bookInDialog(stock, kind, quantity);
        stock.reject();
    };
}

// F4 on the stock window's last row, which it shows as it opens.
Play cancelLastStockRow()
{
    return [](const std::function<void()>& other) {
        FormNQGOut stock;
        showActive(&stock);
        other();
        pressKey(&stock, Qt::Key_F4);
        stock.reject();
    };
}

// The register editor: boxes typed (a box ending in "17" is left, as the shop does
// to see the balance), then F12.
Play inRegister(const Typed& typed)
{
    return [=](const std::function<void()>& other) {
        inRegisterEditor([&](QWidget* editor) {
            for (const auto& [box, text] : typed)
                if (QByteArray(box).endsWith("17"))
                    enter(editor, box, QString::fromUtf8(text));
                else
                    typeInto(editor, QString::fromLatin1(box), QString::fromUtf8(text));
            other();
            pressKey(editor, Qt::Key_F12);
        });
    };
}

// F3 in a record window, one box typed and left, F12.
template <class Window>
Play changeBox(const char* box, const char* text)
{
    return [=](const std::function<void()>& other) {
        Window w;
        pressKey(w.window(), Qt::Key_F3);
        enter(w.window(), box, QString::fromUtf8(text));
        other();
        pressKey(w.window(), Qt::Key_F12);
    };
}

// F2 in a record window, the new record's boxes typed and left, F12.
template <class Window>
Play addNew(const Typed& typed)
{
    return [=](const std::function<void()>& other) {
        Window w;
        pressKey(w.window(), Qt::Key_F2);
        for (const auto& [box, text] : typed)
            enter(w.window(), box, QString::fromUtf8(text));
        other();
        pressKey(w.window(), Qt::Key_F12);
    };
}

// The cash book: F3 on its row, the VAT tick clicked, F12.
Play tickCashVat()
{
    return [](const std::function<void()>& other) {
        CashBook w;
        pressKey(w.window(), Qt::Key_F3);
        ASSERT_TRUE(click(w.window(), "CheckBoxKVB05"));
        other();
        pressKey(w.window(), Qt::Key_F12);
    };
}

// The point window: F2, the product picked from the product table (Enter in its box),
// F12. The picker gives the product as its table showed it, at 10 points a unit.
Play pointsForProduct()
{
    return [](const std::function<void()>& other) {
        PointRows w;
        w.points.onPickProduct = [](const QString&, const QString&, QString& name, std::optional<std::int64_t>& perUnit) {
            name = kProduct;
            perUnit = 10;
            return true;
        };
        pressKey(w.window(), Qt::Key_F2);
        keyTo(control<TxEdit>(w.window(), "xEditNQS06"), Qt::Key_Return);
        other();
        pressKey(w.window(), Qt::Key_F12);
    };
}

// The register editor: boxes typed, then F12, which is refused: the editor stays open
// with what was typed (`kept`: box and text) and is closed without a save.
Play inRegisterRefused(const Typed& typed, const Typed& kept)
{
    return [=](const std::function<void()>& other) {
        inRegisterEditor([&](QWidget* editor) {
            for (const auto& [box, text] : typed)
                typeInto(editor, QString::fromLatin1(box), QString::fromUtf8(text));
            other();
            pressKey(editor, Qt::Key_F12);
            EXPECT_TRUE(editor->isVisible());
            for (const auto& [box, text] : kept)
                EXPECT_EQ(control<TxEdit>(editor, QString::fromLatin1(box))->text().trimmed(), QString::fromUtf8(text));
            qobject_cast<QDialog*>(editor)->reject();
        });
    };
}

// F4 in a record window on the record it shows, "yes" to its question.
template <class Window>
void deleteShown(MessageRecorder& messages)
{
    Window w;
    messages.queueAnswer(true);
    pressKey(w.window(), Qt::Key_F4);
    messages.clear();
}

// ---- the cases ----

// One case: what the other PC does (a step of TwoPCAmountSeat below), this PC's play,
// the records the case adds to the common ones first, what is read back then, and
// the message this PC is shown besides the questions it answers "yes" (none: empty).
struct AmountCase {
    const char* name;
    const char* other;
    std::function<void()> fill;
    Play play;
    std::function<QStringList()> read;
    QStringList stored;
    QString said = {};
    int yes = 0;
};

// A case is named by its name in a test's listing.
void PrintTo(const AmountCase& c, std::ostream* os)
{
    *os << c.name;
}

QStringList stockState()
{
    return products() + stockRows();
}

QStringList registerState()
{
    return registerLines() << registerTotals();
}

QStringList pointState()
{
    return pointRows() << pointTotals();
}

// A tax-invoice document of the given lines (item, price), 10 % VAT, quantity 1, with
// the previous receivable; the totals and balance as the editor would have stored them.
void registerDocument(const std::vector<std::pair<const char*, int>>& lines, int previous = 0)
{
    long long supply = 0;
    int slot = 1;
    for (const auto& [item, price] : lines) {
        test::addRecord("KVTAXB.DBF", {{"KVTAXB01", kDocument}, {"KVTAXB02", QString::number(slot++)},
                                       {"KVTAXB03", "2026.05.20"}, {"KVTAXB04", QString::fromUtf8(item)},
                                       {"KVTAXB06", QString::number(price)}, {"KVTAXB07", "1"},
                                       {"KVTAXB08", QString::number(price)}, {"KVTAXB09", "N"},
                                       {"KVTAXB10", QString::number(price / 10)}});
        supply += price;
    }
    const long long vat = supply / 10;
    test::addRecord("KVTAX.DBF", {{"KVTAX01", kDocument}, {"KVTAX02", "2026.05.20"}, {"KVTAX05", "가나상사"},
                                  {"KVTAX13", QString::number(supply)}, {"KVTAX14", QString::number(vat)},
                                  {"KVTAX15", QString::number(supply + vat)}, {"KVTAX16", QString::number(previous)},
                                  {"KVTAX18", QString::number(previous ? supply + vat + previous : 0)},
                                  {"KVTAX22", "C"}});
}

// This month's cash row: 식대, an expense of 11,000, with its VAT when `vat`.
void cashRow(bool vat)
{
    QtTable t;
    ASSERT_TRUE(openCashBook(GetDataFolder(), t, false, false).ok());
    ASSERT_TRUE(t.append().ok());
    for (const auto& [field, value] : {std::pair{"KVB01", "01"}, {"KVB02", "식대"}, {"KVB05", vat ? "VAT" : ""}})
        ASSERT_TRUE(t.setText(QString::fromLatin1(field), QString::fromUtf8(value)).ok());
    ASSERT_TRUE(t.setInteger("KVB12", 11000).ok());
    ASSERT_TRUE(t.setInteger("KVB11", 0).ok());
    ASSERT_TRUE(t.setInteger("KVB14", vat ? 1000 : 0).ok());
    ASSERT_TRUE(t.unlockRecord().ok());
    ASSERT_TRUE(t.commit().ok());
}

// A second stock row, a goods out of 10 the product's stock counts.
void secondStockRow()
{
    test::addRecord("NQS.DBF", {{"NQS01", "2026.05.02"}, {"NQS02", "10:00:00"}, {"NQS06", kProduct},
                                {"NQS08", "출고"}, {"NQS11", "10"}, {"NQS07", "90"}});
    QtTable goods;
    openIn(goods, OpenTableNQG);
    ASSERT_TRUE(goods.go(1).ok());
    ASSERT_TRUE(WriteLocked(goods, {{"NQG04", "90"}}).ok());
}

// A new paper line (number, item, price, quantity) and a new ledger row (content,
// price, quantity: VAT, amount and paid follow).
const Typed kPaperEraser = {{"xEditLST02", "0003"}, {"xEditLST13", "지우개"}, {"xEditLST15", "300"}, {"xEditLST16", "1"}};
const Typed kLedgerTangerines = {{"xEditKVLST03", "귤"}, {"xEditKVLST10", "300"}, {"xEditKVLST11", "2"}};

std::vector<AmountCase> amountCases()
{
    const auto oneLine = [] { registerDocument({{"품목1", 100}}); };
    return {
        // A product and its stock bookings: a booking follows the product as it is
        // now, or is refused by name.
        {"StockSaleWhileTheProductIsRenamed", "rename", {}, bookStock("출고", "3"), stockState,
         {"아메리카노B 97", "아메리카노B 입고 100 100", "아메리카노B 출고 3 97"}},
        {"StockRowCancelledWhileTheProductIsRenamed", "rename", secondStockRow, cancelLastStockRow(), stockState,
         {"아메리카노B 100", "아메리카노B 입고 100 100"}, {}, 1},
        {"StockBookedOnBothPCs", "stock-in", {}, bookStock("출고", "3"), stockState,
         {"아메리카노 107", "아메리카노 입고 100 100", "아메리카노 입고 10 110", "아메리카노 출고 3 107"}},
        {"StockSaleAfterTheProductWasDeleted", "product-delete", {}, bookStock("출고", "3"), stockState,
         {"아메리카노 입고 100 100"}, "'아메리카노' 제품은 다른 곳에서 삭제되었습니다.\r\r입출고를 저장하지 않았습니다."},

        // The register editor: lines this PC never showed stay, totals and balance
        // from the document as stored.
        {"RegisterNoLinesHeaderHereLinesThere", "register-add-two", [] { registerDocument({}); },
         inRegister({{"xEditKVTAX19", "배송 후 청구"}}), registerState,
         {"1 추가1 100 1 100 10", "2 추가2 200 1 200 20", "300 30 330 0 0 0 배송 후 청구"}},
        {"RegisterNoLinesPaidHereLinesThere", "register-add-two", [] { registerDocument({}, 1000); },
         inRegister({{"xEditKVTAX17", "500"}}), registerState,
         {"1 추가1 100 1 100 10", "2 추가2 200 1 200 20", "300 30 330 1000 500 830"}},   // 330 + 1,000 - 500
        {"RegisterLineAddedHereEmptiedThere", "register-empty-1", oneLine,
         inRegister({{"xEditItem2", "추가A"}, {"xEditPrice2", "300"}}), registerState,
         {"1 추가A 300 1 300 30", "300 30 330 0 0 0"}},
        {"RegisterPriceHereQuantityThere", "register-quantity-1", oneLine, inRegister({{"xEditPrice1", "250"}}),
         registerState, {"1 품목1 250 4 1000 100", "1000 100 1100 0 0 0"}},
        {"RegisterPriceOnBothPCs", "register-price-1", oneLine, inRegister({{"xEditPrice1", "250"}}), registerState,
         {"1 품목1 250 1 250 25", "250 25 275 0 0 0"}},

        // The paper invoice lines: the supply and VAT of the line as merged.
        {"PaperLinePriceHereQuantityThere", "paper-quantity", {}, changeBox<PaperLines>("xEditLST15", "2000"),
         paperLines, {"0001 볼펜 2000 3 6000 600"}},
        {"PaperLineAddedOnBothPCs", "paper-add", {}, addNew<PaperLines>(kPaperEraser), paperLines,
         {"0001 볼펜 1000 1 1000 100", "0002 연필 500 2 1000 100", "0003 지우개 300 1 300 30"}},
        {"PaperLineAddedHereDeletedThere", "paper-delete", {}, addNew<PaperLines>(kPaperEraser), paperLines,
         {"0003 지우개 300 1 300 30"}},
        {"PaperLinePriceOnBothPCs", "paper-price", {}, changeBox<PaperLines>("xEditLST15", "2000"), paperLines,
         {"0001 볼펜 2000 1 2000 200"}},

        // The company ledger: the amount, paid amount and receivable of the row as
        // merged (paid = amount and VAT from the price, as the options are by default).
        {"LedgerPriceHereQuantityThere", "ledger-quantity", {}, changeBox<CompanyLedger>("xEditKVLST10", "2000"),
         ledgerRows, {"사과 2000 200 3 6600 6600 0 0"}},
        {"LedgerPaidHereQuantityThere", "ledger-quantity", {}, changeBox<CompanyLedger>("xEditKVLST06", "1000"),
         ledgerRows, {"사과 1000 100 3 3300 1000 2300 2300"}},
        {"LedgerRowAddedOnBothPCs", "ledger-add", {}, addNew<CompanyLedger>(kLedgerTangerines), ledgerRows,
         {"사과 1000 100 1 1100 1100 0 0", "배 500 50 1 550 550 0 0", "귤 300 30 2 660 660 0 0"}},
        {"LedgerRowAddedHereDeletedThere", "ledger-delete", {}, addNew<CompanyLedger>(kLedgerTangerines),
         ledgerRows, {"귤 300 30 2 660 660 0 0"}},
        {"LedgerPriceOnBothPCs", "ledger-price", {}, changeBox<CompanyLedger>("xEditKVLST10", "2000"), ledgerRows,
         {"사과 2000 200 1 2200 2200 0 0"}},

        // A customer's point rows: the totals follow the row as merged (a deletion
        // leaves them, as its question says).
        {"PointsHereQuantityThere", "point-quantity", {}, changeBox<PointRows>("xEditNQS05", "300"), pointState,
         {"적립 300 2", "1200 1200"}},
        {"PointsAddedOnBothPCs", "point-add", {}, addNew<PointRows>({{"xEditNQS05", "70"}}), pointState,
         {"적립 100 1", "적립 50 1", "적립 70 1", "1120 1120"}},
        {"PointsAddedHereDeletedThere", "point-delete", {}, addNew<PointRows>({{"xEditNQS05", "70"}}), pointState,
         {"적립 70 1", "1070 1070"}},
        {"PointsOnBothPCs", "point-points", {}, changeBox<PointRows>("xEditNQS05", "300"), pointState,
         {"적립 300 1", "1200 1200"}},   // the other's 500 taken out, this PC's 300 in

        // The cash book: the VAT is worked out again from the row as merged, where an
        // amount here meets a VAT tick there (22,000 including VAT holds 2,000).
        {"CashAmountHereVatTickThere", "cash-vat", [] { cashRow(false); }, changeBox<CashBook>("xEditKVB12", "22000"),
         cashRows, {"식대 22000 0 VAT 2000"}},
        {"CashVatTickHereAmountThere", "cash-amount", [] { cashRow(false); }, tickCashVat(), cashRows,
         {"식대 33000 0 VAT 3000"}},
        {"CashRowAddedOnBothPCs", "cash-add", [] { cashRow(true); },
         addNew<CashBook>({{"xEditKVB02", "문구"}, {"xEditKVB12", "3300"}}), cashRows,
         {"식대 11000 0 VAT 1000", "교통비 5000 0 VAT 454", "문구 3300 0 VAT 300"}},   // the tick stays for F2
        {"CashRowAddedHereDeletedThere", "cash-delete", [] { cashRow(true); },
         addNew<CashBook>({{"xEditKVB02", "문구"}, {"xEditKVB12", "3300"}}), cashRows, {"문구 3300 0 VAT 300"}},
        {"CashAmountOnBothPCs", "cash-amount", [] { cashRow(true); }, changeBox<CashBook>("xEditKVB12", "22000"),
         cashRows, {"식대 22000 0 VAT 2000"}},   // the later amount, and its own VAT

        // The point window's product: named as it is when the row is written.
        {"PointProductPickedWhileItIsRenamed", "rename", {}, pointsForProduct(), productRows,
         {"아메리카노B 99", "아메리카노B 입고 100 100", "아메리카노B 적립 1 99"}},
        {"PointProductPickedWhileStockIsBooked", "stock-in", {}, pointsForProduct(), productRows,
         {"아메리카노 109", "아메리카노 입고 100 100", "아메리카노 입고 10 110", "아메리카노 적립 1 109"}},
        {"PointProductPickedAfterItWasDeleted", "product-delete", {}, pointsForProduct(), pointState,
         {"적립 100 1", "1000 1000"},
         "'아메리카노' 제품은 다른 곳에서 삭제되었습니다.\r\r포인트 내역을 저장하지 않았습니다."},

        // The register editor: a change to a line another PC deleted is refused by it.
        {"RegisterLineChangedHereDeletedThere", "register-empty-1",
         [] { registerDocument({{"볼펜", 1000}, {"공책", 2000}}); },
         inRegisterRefused({{"xEditQty1", "5"}}, {{"xEditQty1", "5"}}), registerState,
         {"1 공책 2000 1 2000 200", "2000 200 2200 0 0 0"},
         "1번째 줄의 품목 '볼펜'은(는) 다른 곳에서 삭제되었습니다.\r\r저장하지 않았습니다."},
    };
}

class TwoPCAmounts : public test::DataFolderTest, public ::testing::WithParamInterface<AmountCase> {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createInstalledTables(dataDir());
        ASSERT_TRUE(WritePassNoUse("Y").ok());   // every right granted
        // A product with a goods in of 100; a paper line of party 12 (1,000 x 1); a
        // company and its ledger row (1,000 + 100 VAT, paid); a customer's accrual of 100.
        test::addRecord("NQG.DBF", {{"NQG01", kProduct}, {"NQG02", "10"}, {"NQG04", "100"}});
        test::addRecord("NQS.DBF", {{"NQS01", "2026.05.01"}, {"NQS02", "10:00:00"}, {"NQS06", kProduct},
                                    {"NQS08", "입고"}, {"NQS11", "100"}, {"NQS07", "100"}});
        test::addRecord("JHDOC.DBF", {{"JHDOC01", PartyNumber("12")}, {"JHDOC03", "가나상사"}});
        test::addRecord("JHDOCLST.DBF", {{"LST01", PartyNumber("12")}, {"LST02", "0001"}, {"LST10", "2026"},
                                         {"LST11", "05"}, {"LST12", "20"}, {"LST13", "볼펜"}, {"LST15", "1000"},
                                         {"LST16", "1"}, {"LST17", "1000"}, {"LST18", "10"}, {"LST19", "100"}});
        test::addRecord("KVC.DBF", {{"KVM05", kCompany}, {"KVM01", "가나상사"}});
        test::addRecord("KVLST.DBF", {{"KVLST01", LedgerOwnerKey(kCompany)}, {"KVLST02", "2026.05.01"},
                                      {"KVLST03", "사과"}, {"KVLST08", "99:99"}, {"KVLST13", "C"},
                                      {"KVLST10", "1000"}, {"KVLST12", "100"}, {"KVLST11", "1"},
                                      {"KVLST04", "1100"}, {"KVLST06", "1100"}, {"KVLST05", "0"}, {"KVLST07", "0"}});
        test::addRecord("NQM.DBF", {{"KVM05", customer()}, {"KVM01", "홍길동"}, {"NQM02", "1000"}, {"NQM03", "1000"}});
        test::addRecord("NQS.DBF", {{"NQS03", customer()}, {"NQS01", "2026.05.02"}, {"NQS02", "10:00:00"},
                                    {"NQS04", "적립"}, {"NQS05", "100"}, {"NQS11", "1"}});
    }

    // The other PC does `how` (TwoPCAmountSeat below) and has finished when this returns.
    void otherPC(const char* how)
    {
        auto seat = test::startSeat("TwoPCAmountSeat.Does", {{"NQ_2PA_PROGRAM", programDir()}, {"NQ_2PA_HOW", how}});
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }

    ScopedFixedClock clock{kNow};
    MessageRecorder messages;
};

TEST_P(TwoPCAmounts, NothingIsLostAndWhatFollowsFollowsTheRecordAsStored)
{
    const AmountCase& c = GetParam();
    if (c.fill)
        c.fill();
    for (int i = 0; i < c.yes; ++i)
        messages.queueAnswer(true);
    c.play([&] { otherPC(c.other); });
    EXPECT_EQ(c.read().join(" | ").toStdString(), c.stored.join(" | ").toStdString());
    EXPECT_EQ(messages.count(), c.yes + (c.said.isEmpty() ? 0 : 1)) << messages.texts().join(" | ").toStdString();
    if (!c.said.isEmpty()) {
        EXPECT_EQ(messages.lastText(), c.said);
    }
}

INSTANTIATE_TEST_SUITE_P(SavePaths, TwoPCAmounts, ::testing::ValuesIn(amountCases()),
                         [](const ::testing::TestParamInfo<AmountCase>& info) { return info.param.name; });

// The other PC of the table above, through its own window. NQ_2PA_HOW names the step.
TEST(TwoPCAmountSeat, Does)
{
    const QString program = qEnvironmentVariable("NQ_2PA_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the two-PC amount tests";
    setProgramFolder(program);
    ScopedFixedClock clock{kNow};
    MessageRecorder messages;
    const auto alone = [](const Play& play) { return [play] { play([] {}); }; };
    const std::map<QString, std::function<void()>> steps = {
        {"rename", alone(changeBox<Products>("xEditNQG01", "아메리카노B"))},
        {"product-delete", [&] { deleteShown<Products>(messages); }},
        {"stock-in", alone(bookStock("입고", "10"))},
        {"register-add-two",
         alone(inRegister({{"xEditItem1", "추가1"}, {"xEditPrice1", "100"}, {"xEditItem2", "추가2"}, {"xEditPrice2", "200"}}))},
        {"register-empty-1", alone(inRegister({{"xEditItem1", ""}}))},
        {"register-quantity-1", alone(inRegister({{"xEditQty1", "4"}}))},
        {"register-price-1", alone(inRegister({{"xEditPrice1", "300"}}))},
        {"paper-quantity", alone(changeBox<PaperLines>("xEditLST16", "3"))},
        {"paper-price", alone(changeBox<PaperLines>("xEditLST15", "1500"))},
        {"paper-add", alone(addNew<PaperLines>({{"xEditLST02", "0002"}, {"xEditLST13", "연필"}, {"xEditLST15", "500"},
                                                   {"xEditLST16", "2"}}))},
        {"paper-delete", [&] { deleteShown<PaperLines>(messages); }},
        {"ledger-quantity", alone(changeBox<CompanyLedger>("xEditKVLST11", "3"))},
        {"ledger-price", alone(changeBox<CompanyLedger>("xEditKVLST10", "1500"))},
        {"ledger-add", alone(addNew<CompanyLedger>({{"xEditKVLST03", "배"}, {"xEditKVLST10", "500"}, {"xEditKVLST11", "1"}}))},
        {"ledger-delete", [&] { deleteShown<CompanyLedger>(messages); }},
        {"point-quantity", alone(changeBox<PointRows>("xEditNQS11", "2"))},
        {"point-points", alone(changeBox<PointRows>("xEditNQS05", "500"))},
        {"point-add", alone(addNew<PointRows>({{"xEditNQS05", "50"}}))},
        {"point-delete", [&] { deleteShown<PointRows>(messages); }},
        {"cash-vat", alone(tickCashVat())},
        {"cash-amount", alone(changeBox<CashBook>("xEditKVB12", "33000"))},
        {"cash-add", alone(addNew<CashBook>({{"xEditKVB02", "교통비"}, {"xEditKVB12", "5000"}}))},
        {"cash-delete", [&] { deleteShown<CashBook>(messages); }},
    };
    const auto step = steps.find(qEnvironmentVariable("NQ_2PA_HOW"));
    ASSERT_NE(step, steps.end()) << qEnvironmentVariable("NQ_2PA_HOW").toStdString();
    step->second();
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
}

} // namespace
