// The small windows of the four money books, driven by keys as a user meets them, one
// table of cases over the books per family: each book's find (the fields it searches,
// its result line and hint, the book's state while it is open), each book's sort
// order (the item shown on opening, a key that picks and closes, the order kept
// between openings where the book keeps it), the list windows of the bank accounts,
// loans and cards (new, change, cancel, delete, an empty table), and the pick windows
// alone and from the book's master box (a cancelled pick changes nothing).
#include "books/form_bank_main.h"
#include "books/form_card_main.h"
#include "books/form_coin_main.h"
#include "books/form_lent_main.h"
#include "books/master_list_window.h"
#include "books/master_pick_window.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/find_dialog.h"
#include "platform/clock.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace nq;
using nq::test::control;
using nq::test::keyTo;
using nq::test::pressKey;
using nq::test::showActive;
using nq::test::typeInto;

namespace {

using Fields = std::vector<std::pair<QString, QString>>;
using Opener = xb::Status (*)(const QString&, QtTable&, bool, bool);

// Each row becomes its own appended record, filled field by field, then unlocked; the single
// commit comes only after the last row. Being a void helper, a failing ASSERT here returns from
// the helper alone, so the caller keeps running with whatever rows were added so far.
void addRows(QtTable& t, const std::vector<Fields>& rows)
{
    for (const Fields& row : rows) {
        ASSERT_TRUE(t.append().ok());
        // The failure message carries the field name, so a row with many fields shows which one
        // setText refused.
        for (const auto& [field, value] : row)
            ASSERT_TRUE(t.setText(field, value).ok()) << field.toStdString();
        ASSERT_TRUE(t.unlockRecord().ok());
    }
    ASSERT_TRUE(t.commit().ok());
}

// Opens the table through the given opener with both flags false into a local QtTable, which goes
// out of scope when this returns. The pick test passes OpenTableKVG, OpenTableKVL and OpenTableKVD
// here.
void addRows(const QString& folder, Opener open, const std::vector<Fields>& rows)
{
    QtTable t;
    ASSERT_TRUE(open(folder, t, false, false).ok());
    addRows(t, rows);
}

// The book's entry pane says "자료찾기" (a group box of the book itself).
bool bookSaysFinding(QWidget* book)
{
    // findChildren also returns widgets inside dialogs the book owns. The window() check keeps
    // only boxes whose top-level window is the book itself, so a box with the same title in the
    // find dialog does not count.
    for (QGroupBox* box : book->findChildren<QGroupBox*>())
        if (box->window() == book && box->title() == QStringLiteral("자료찾기"))
            return true;
    return false;
}

// The name feeds SCOPED_TRACE. make builds a fresh window on each call, so every case, and every
// reopening in the sort test, gets a new window.
struct Book {
    const char* name;
    std::function<std::unique_ptr<MoneyBookWindow>()> make;
};

const Book kCash{"cash", [] { return std::make_unique<FormCoinMain>(); }};
const Book kBank{"bank", [] { return std::make_unique<FormBankMain>(); }};
const Book kLoan{"loan", [] { return std::make_unique<FormLentMain>(); }};
const Book kCard{"card", [] { return std::make_unique<FormCardMain>(); }};

// Each test starts with empty book and master tables. The clock is fixed at 2024-01-15 10:00 for
// the fixture's lifetime, and the recorder captures message boxes, their count and last text, and
// takes queued answers.
class BookDialogs : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The find test calls this again before each case, so no rows from an earlier case are
        // left.
        emptyBooks();
    }
    // Every book and master table empty, and no cash month.
    void emptyBooks()
    {
        // Removing the COIN folder removes every cash month at once.
        QDir(dataFile("COIN")).removeRecursively();
        // Each table loses its .DBF and the .NSX beside it. The .DBF is then recreated empty with
        // the field list the registry gives for that file name.
        for (const QString name : {"KVBANK", "KVG", "KVLENT", "KVL", "KVCARD", "KVD"}) {
            QFile::remove(dataFile(name + ".NSX"));
            QFile::remove(dataFile(name + ".DBF"));
            nq::test::createTable(dataFile(name + ".DBF"), findTable((name + ".DBF").toStdString())->fields);
        }
    }
    ScopedFixedClock clock{QDateTime(QDate(2024, 1, 15), QTime(10, 0))};
    MessageRecorder messages;
};

TEST_F(BookDialogs, EachBooksFindSearchesItsFieldsAndShowsItsResult)
{
    // showsFinding says whether the book's own group box carries the find title while the dialog
    // is open. It is true for the bank, loan and card books and false for cash.
    struct Case {
        Book book;
        std::vector<Fields> rows;
        const char* text;
        const char* result;   // nullptr: no match
        const char* hint;
        bool showsFinding;
    };
    const std::vector<Fields> cashRows = {{{"KVB01", "03"}, {"KVB02", "사무용품"}, {"KVB03", "문구점"}},
                                          {{"KVB01", "07"}, {"KVB02", "점심식대"}, {"KVB03", "김밥집"}}};
    // Row 1 has "신한" only in KVB04. The "신한" case expects row 2, so KVB04 is not among the
    // searched fields.
    const std::vector<Fields> bankRows = {
        {{"KVB01", "2024.01.02"}, {"KVB02", "이자"}, {"KVB03", "국민은행"}, {"KVB04", "신한"}},
        {{"KVB01", "2024.01.05"}, {"KVB02", "급여"}, {"KVB03", "신한은행"}}};
    const std::vector<Fields> loanRows = {{{"KVB01", "2024.01.02"}, {"KVB03", "주택자금"}},
                                          {{"KVB01", "2024.02.02"}, {"KVB03", "운영자금"}}};
    const std::vector<Fields> cardRows = {{{"KVB01", "2024.01.02"}, {"KVB03", "국민카드"}, {"KVB04", "삼성"}},
                                          {{"KVB01", "2024.01.20"}, {"KVB03", "삼성카드"}}};
    const char* cashHint = "적요,비고중 한가지로 검색할 수 있습니다.";
    const char* bankHint = "적요일자,적요,거래은행중 한가지로 검색할 수 있습니다.";
    const char* loanHint = "적요일자,거래은행중 한가지로 검색할 수 있습니다";
    const char* cardHint = "적요일자,거래카드중 한가지로 검색할 수 있습니다";
    // Tracing the first case: "김밥" is found in row 2's note, and the result line is summary then
    // note, "점심식대, 김밥집", without the day. "07" appears only in row 2's day, so it finds nothing
    // and the no-match message is expected.
    const Case cases[] = {
        {kCash, cashRows, "김밥", "점심식대, 김밥집", cashHint, false},   // the note
        {kCash, cashRows, "07", nullptr, cashHint, false},               // the day is not searched
        {kBank, bankRows, "신한", "2024.01.05, 급여, 신한은행", bankHint, true},   // not the note of row 1
        {kBank, bankRows, "01.02", "2024.01.02, 이자, 국민은행", bankHint, true},
        {kLoan, loanRows, "운영", "2024.02.02, 운영자금", loanHint, true},
        {kCard, cardRows, "삼성", "2024.01.20, 삼성카드", cardHint, true},
        {kCard, cardRows, "2024.01.02", "2024.01.02, 국민카드", cardHint, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.book.name) + " " + c.text);
        emptyBooks();
        std::unique_ptr<MoneyBookWindow> book = c.book.make();
        showActive(book.get());
        addRows(book->table(), c.rows);
        // Leaves the last row current, so the bank "01.02" case finds row 1 while the current
        // record sits after it.
        ASSERT_TRUE(book->table().goBottom().ok());
        // After this, count() and lastText() speak only of what the find produced.
        messages.clear();
        QStringList usable;   // the book's buttons usable before: usable again after
        // Enabled button captions in findChildren order. The later comparison therefore needs the
        // same buttons, enabled, in the same order.
        for (QPushButton* b : book->findChildren<QPushButton*>())
            if (b->isEnabled())
                usable << b->text();
        QString result;
        bool finding = false;
        // F5 opens the find as a modal dialog, and its event loop runs this zero-delay timer. That
        // way the checks and keystrokes inside happen while the dialog is open.
        QTimer::singleShot(0, [&] {
            // A null result means F5 opened no FindDialog, or opened some other modal window.
            auto* find = dynamic_cast<FindDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(find, nullptr);
            EXPECT_EQ(find->windowTitle(), " 자료찾기");
            EXPECT_NE(control<QLabel>(find, QString::fromUtf8(c.hint)), nullptr);
            finding = bookSaysFinding(book.get());
            typeInto(find, "xEditSearch", QString::fromUtf8(c.text));
            // Return in the search edit runs the search. The result text is read before Escape
            // closes the dialog.
            keyTo(control(find, "xEditSearch"), Qt::Key_Return);
            result = find->resultText();
            pressKey(find, Qt::Key_Escape);
        });
        // pressKey returns only after the modal find closes, so the checks below see the book
        // after the dialog.
        pressKey(book.get(), Qt::Key_F5);
        EXPECT_EQ(finding, c.showsFinding);
        EXPECT_FALSE(book->group()->editing());
        EXPECT_FALSE(bookSaysFinding(book.get()));
        QStringList usableAfter;
        for (QPushButton* b : book->findChildren<QPushButton*>())
            if (b->isEnabled())
                usableAfter << b->text();
        EXPECT_EQ(usableAfter, usable);
        // A match produces no message box. No match leaves the result empty and shows kFindNoMatch
        // instead.
        if (c.result) {
            EXPECT_EQ(result, QString::fromUtf8(c.result));
            EXPECT_EQ(messages.count(), 0);
        } else {
            EXPECT_TRUE(result.isEmpty());
            EXPECT_EQ(messages.lastText(), QString::fromUtf8(kFindNoMatch));
        }
        // Closes this case's window before the next case builds its own.
        book->reject();
    }
}

TEST_F(BookDialogs, EachBooksSortShowsTheOrderAKeyPicksAndTheBookKeepsItsOwn)
{
    // order is the table order after the key: the key's digit, capped at the list's last item.
    struct Case {
        Book book;
        int key;
        int order;        // after the key
        bool kept;        // the next opening of the book starts in that order
        QStringList items;
    };
    // Only bank and card number their items and keep the order. For the loan book, Key_4 with two
    // items gives order 2.
    const Case cases[] = {
        {kCash, Qt::Key_3, 3, false, {"적요일자순", "적요순", "비고순"}},
        {kBank, Qt::Key_2, 2, true, {"1.적요일자순", "2.적요순", "3.거래은행순"}},
        {kLoan, Qt::Key_4, 2, false, {"적요일자순", "거래은행순"}},   // past the last: the last
        {kCard, Qt::Key_2, 2, true, {"1.적요일자순", "2.거래카드순"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book.name);
        {
            std::unique_ptr<MoneyBookWindow> book = c.book.make();
            showActive(book.get());
            EXPECT_EQ(book->table().order(), 1);
            QStringList items;
            int shown = -1;
            QTimer::singleShot(0, [&] {
                QWidget* sort = QApplication::activeModalWidget();
                ASSERT_NE(sort, nullptr);
                EXPECT_EQ(sort->windowTitle(), " 정렬순서");
                auto* list = control<QListWidget>(sort, "ListBoxSort");
                ASSERT_NE(list, nullptr);
                for (int i = 0; i < list->count(); ++i)
                    items << list->item(i)->text();
                // Expected 0: the first item is highlighted on opening, matching the table's order
                // 1.
                shown = list->currentRow();
                pressKey(sort, c.key);
            });
            pressKey(book.get(), Qt::Key_F6);
            EXPECT_EQ(items, c.items);
            EXPECT_EQ(shown, 0);
            EXPECT_EQ(book->table().order(), c.order);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);   // the key closed it
            book->reject();
        }
        // For bank with Key_2, the new window opens in order 2. For cash it opens in order 1
        // again, not 3.
        std::unique_ptr<MoneyBookWindow> again = c.book.make();
        showActive(again.get());
        EXPECT_EQ(again->table().order(), c.kept ? c.order : 1);
        again->reject();
    }
}

TEST_F(BookDialogs, TheListWindowsAddChangeCancelAndDelete)
{
    // first, second, date and amount are field names, and each field's edit box is "xEdit" plus
    // the name. Loans alone have an amount box and save under a shorter caption.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<MasterListWindow>()> make;
        const char* title;
        const char* saveCaption;
        const char* cancelCaption;
        const char* first;    // control, field and a typed value
        const char* second;
        const char* typed[2];
        const char* date;     // a date box
        const char* amount;   // an amount box and its field, or nullptr
    };
    const Case cases[] = {
        {"bank accounts", [] { return std::make_unique<FormBankData>(); }, " 은행자료", "자료저장[F12]",
         "저장취소[Esc]", "KVG01", "KVG02", {"국민은행", "급여통장"}, "KVG05", nullptr},
        {"loans", [] { return std::make_unique<FormLentData>(); }, " 대출자료", "저장[F12]", "취소[Esc]", "KVL01",
         "KVL04", {"주택자금", "4.5"}, "KVL02", "KVL05"},
        {"cards", [] { return std::make_unique<FormCardData>(); }, " 카드자료", "자료저장[F12]", "저장취소[Esc]",
         "KVD01", "KVD02", {"삼성카드", "1234-5678"}, "KVD06", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The field names are plain ASCII, so Latin-1 conversion is enough.
        const QString first = QString::fromLatin1(c.first), second = QString::fromLatin1(c.second);
        std::unique_ptr<MasterListWindow> list = c.make();
        showActive(list.get());
        EXPECT_EQ(list->windowTitle(), c.title);
        QtTable& t = list->table();

        // An empty table: nothing to delete.
        messages.clear();
        // F4 on an empty table only shows this message; no question is asked.
        pressKey(list.get(), Qt::Key_F4);
        EXPECT_EQ(messages.lastText(), "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");

        // F2 opens new entry, shown by the group box found under that string.
        pressKey(list.get(), Qt::Key_F2);
        EXPECT_NE(control<QGroupBox>(list.get(), "신규입력"), nullptr);
        typeInto(list.get(), "xEdit" + first, QString::fromUtf8(c.typed[0]));
        typeInto(list.get(), "xEdit" + second, QString::fromUtf8(c.typed[1]));
        typeInto(list.get(), QStringLiteral("xEdit") + c.date, "20240102");
        if (c.amount)
            typeInto(list.get(), QStringLiteral("xEdit") + c.amount, "1234567890");
        EXPECT_TRUE(nq::test::click(list.get(), c.saveCaption));
        ASSERT_EQ(t.recordCount(), 1u);
        EXPECT_EQ(t.trimmed(first), QString::fromUtf8(c.typed[0]));
        EXPECT_EQ(t.trimmed(second), QString::fromUtf8(c.typed[1]));
        EXPECT_EQ(t.text(c.date), "2024.01.02");
        if (c.amount) {
            EXPECT_EQ(t.integer(c.amount), 1234567890);
        }
        EXPECT_NE(control<QGroupBox>(list.get(), "자료조회"), nullptr);

        // A change cancelled with Esc writes nothing and leaves the window open.
        pressKey(list.get(), Qt::Key_F3);
        typeInto(list.get(), "xEdit" + second, "X");
        // The cancel button, found by its caption, exists while the change is open.
        EXPECT_NE(control<QPushButton>(list.get(), c.cancelCaption), nullptr);
        pressKey(list.get(), Qt::Key_Escape);
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(t.trimmed(second), QString::fromUtf8(c.typed[1]));
        // Esc also restores the edit box, not only the table field.
        EXPECT_EQ(control<TxEdit>(list.get(), "xEdit" + second)->text().trimmed(), QString::fromUtf8(c.typed[1]));

        // A change saved with F12.
        pressKey(list.get(), Qt::Key_F3);
        typeInto(list.get(), "xEdit" + second, "77");
        pressKey(list.get(), Qt::Key_F12);
        EXPECT_EQ(t.trimmed(second), "77");

        // Delete: the question names the row; no keeps it, yes deletes it.
        messages.clear();
        // The queued no is the answer to the delete question, so the record stays.
        messages.queueAnswer(false);
        pressKey(list.get(), Qt::Key_F4);
        ASSERT_EQ(messages.count(), 1);
        // Formed from the first field's name: "KVL01" gives "KVL02", the loan's date field and not
        // its typed second field KVL04. "KVG01" gives "KVG02", which is the typed field.
        const QString secondField = first.left(3) + "02";   // the table's second field
        // Untrimmed texts, so any padding of the stored fields is part of the expected start.
        EXPECT_TRUE(messages.lastText().startsWith(t.text(first) + " " + t.text(secondField)));
        EXPECT_TRUE(messages.lastText().endsWith("\r\r 확실히 삭제하겠습니까 ?"));
        EXPECT_FALSE(t.deleted());
        messages.queueAnswer(true);
        pressKey(list.get(), Qt::Key_F4);
        ASSERT_TRUE(t.goTop().ok());
        // After a yes, the first record is either gone from view (eof) or marked deleted.
        EXPECT_TRUE(t.eof() || t.deleted());

        // Esc with no change open closes the window.
        pressKey(list.get(), Qt::Key_Escape);
        EXPECT_FALSE(list->isVisible());
    }
}

TEST_F(BookDialogs, ThePickWindowsGiveTheFirstFieldAsStoredAndACancelChangesNothing)
{
    // width is the length ChosenName is padded to. padded says whether the book's master box keeps
    // that padding. Cards filter and lift with F11 and F12 rather than F10 and F11.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<MasterPickWindow>()> make;
        Opener open;
        const char* field;
        int width;
        const char* title;
        Book book;
        bool padded;   // the book's master box takes the name filled to its width
        int filterKey, liftKey;
    };
    const Case cases[] = {
        {"bank accounts", [] { return std::make_unique<FormBankSeek>(); }, OpenTableKVG, "KVG01", 20, " 은행찾기",
         kBank, false, Qt::Key_F10, Qt::Key_F11},
        {"loans", [] { return std::make_unique<FormLentSeek>(); }, OpenTableKVL, "KVL01", 12, " 대출찾기", kLoan, true,
         Qt::Key_F10, Qt::Key_F11},
        {"cards", [] { return std::make_unique<FormCardSeek>(); }, OpenTableKVD, "KVD01", 14, " 카드찾기", kCard,
         false, Qt::Key_F11, Qt::Key_F12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString field = QString::fromLatin1(c.field);
        // The names are added in the order "나중자료", "가나자료". The grid lists them by name, so "가나자료"
        // comes first.
        addRows(dataDir(), c.open, {{{field, "나중자료"}}, {{field, "가나자료"}}});

        // Alone: the grid in name order; Down and Enter take the second.
        {
            std::unique_ptr<MasterPickWindow> pick = c.make();
            showActive(pick.get());
            EXPECT_EQ(pick->windowTitle(), c.title);
            // Down then Return takes the second row by name, "나중자료", padded to 20, 12 or 14
            // characters.
            keyTo(control(pick.get(), "DBGridList"), Qt::Key_Down);
            keyTo(control(pick.get(), "DBGridList"), Qt::Key_Return);
            EXPECT_EQ(pick->result(), QDialog::Accepted);
            EXPECT_EQ(pick->ChosenName, PadRight("나중자료", c.width));
        }
        {
            std::unique_ptr<MasterPickWindow> pick = c.make();
            showActive(pick.get());
            pressKey(pick.get(), Qt::Key_Escape);
            EXPECT_EQ(pick->result(), QDialog::Rejected);
        }

        // From the book's master box: Enter in it while blank opens the pick.
        std::unique_ptr<MoneyBookWindow> book = c.book.make();
        showActive(book.get());
        // F2 starts a new row, so the master box is blank and editable.
        pressKey(book.get(), Qt::Key_F2);
        auto* master = control<TxEdit>(book.get(), "xEditKVB03");
        ASSERT_NE(master, nullptr);
        const QString before = master->text();
        // Escape answers the pick that Return opens; the master box keeps its earlier text.
        QTimer::singleShot(0, [] { pressKey(QApplication::activeModalWidget(), Qt::Key_Escape); });
        keyTo(master, Qt::Key_Return);
        EXPECT_EQ(master->text(), before);
        // F12 with no Down pressed takes the first row by name, "가나자료".
        QTimer::singleShot(0, [] { pressKey(QApplication::activeModalWidget(), Qt::Key_F12); });
        keyTo(master, Qt::Key_Return);
        EXPECT_EQ(master->text().trimmed(), "가나자료");
        // For loans the text is filled to 12 characters; for bank and card it is the bare name.
        EXPECT_EQ(master->text().size() > QString("가나자료").size(), c.padded);
        // Saving the new row makes the book's single record, which the filter below finds.
        pressKey(book.get(), Qt::Key_F12);
        ASSERT_FALSE(book->group()->editing());
        ASSERT_EQ(book->table().recordCount(), 1u);

        // The one-name filter through the same pick: the other name shows no row, the
        // saved one its row; lifting it shows every row again.
        auto* grid = control<QAbstractItemView>(book.get(), "DBGridKVB");
        ASSERT_NE(grid, nullptr);
        struct Pick {
            int downs;
            const char* name;
            int rows;
        };
        // One Down picks "나중자료", a name no book row carries, so no rows show and the table is at
        // eof. No Down picks "가나자료", the saved row, so one row shows and it is current.
        for (const Pick& p : {Pick{1, "나중자료", 0}, Pick{0, "가나자료", 1}}) {
            QTimer::singleShot(0, [&] {
                QWidget* pick = QApplication::activeModalWidget();
                ASSERT_NE(pick, nullptr);
                for (int i = 0; i < p.downs; ++i)
                    keyTo(control(pick, "DBGridList"), Qt::Key_Down);
                keyTo(control(pick, "DBGridList"), Qt::Key_Return);
            });
            pressKey(book.get(), c.filterKey);
            // Pending events run before the grid's row count is read.
            QApplication::processEvents();
            EXPECT_EQ(book->filterName().trimmed(), p.name);
            EXPECT_EQ(grid->model()->rowCount(), p.rows) << p.name;
            EXPECT_EQ(!book->table().eof(), p.rows == 1) << p.name;
            if (p.rows == 1) {
                EXPECT_EQ(book->table().trimmed("KVB03"), p.name);
            }
        }
        // Lifting clears the filter name and shows the single row again.
        pressKey(book.get(), c.liftKey);
        QApplication::processEvents();
        EXPECT_TRUE(book->filterName().isEmpty());
        EXPECT_EQ(grid->model()->rowCount(), 1);
        book->reject();
    }
}

} // namespace
