// The register list: its scope (dates, "제외" always hidden, the electronic issue by
// state), the issue lists' filters with quotes in names, marks with the print seam,
// deleting, the link cancels, the rights of every control, and the kept order.
#include "common/data/table_open.h"
#include "common/data/selection_marks.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "invoices/form_kv_scope43.h"
#include "invoices/form_kv_scope45.h"
#include "invoices/form_kv_stat_get.h"
#include "invoices/form_kv_tax_main.h"
#include "invoices/form_kv_tax_pri.h"
#include "invoices/register_list.h"
#include "invoices/register_services.h"
#include "support/register_fixture.h"
#include "support/window_controls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::click;
using test::control;
using test::pressKey;
using test::RegisterDoc;

// Each test starts from the register data that RegisterFixture provides. The helpers read a table
// under a filter, find a document by its number and answer the next modal dialog. `messages`
// records every message box, so a test can read its text or queue a yes/no answer, and `services`
// holds the register services that a test fills in.
class RegisterList : public test::RegisterFixture {
protected:
    // The documents in view of the table under the filter, by number.
    QStringList under(const QString& filter)
    {
        // Opens its own KVTAX set, so the filter is tried apart from any window's set and moves no
        // window's record.
        QtTable t;
        EXPECT_TRUE(OpenTableKVTAX(dataDir(), t, false, false).ok());
        // The filter text goes into the failure message, so an expression the table rejects can be
        // seen as written.
        const xb::Status s = t.setFilter(filter);
        EXPECT_TRUE(s.ok()) << s.message() << " " << filter.toStdString();
        QStringList found;
        // Reads from the top in the table's order up to eof, stopping early if goTop or skip
        // fails; the numbers come back trimmed, so padding never affects a comparison.
        for (xb::Status m = t.goTop(); m && !t.eof(); m = t.skip(1))
            found << t.trimmed("KVTAX01");
        return found;
    }
    // The numbers the window's grid set holds in view.
    QStringList inView(QtTable& t)
    {
        QStringList found;
        // The record number is kept and restored after the scan, so a caller that later checks the
        // window's current record sees it unchanged.
        const std::uint32_t at = t.recNo();
        for (xb::Status m = t.goTop(); m && !t.eof(); m = t.skip(1))
            found << t.trimmed("KVTAX01");
        EXPECT_TRUE(t.go(at).ok());
        return found;
    }
    // Leaves the first document with that number as the current record; if none matches, the test
    // gets a fatal failure and the helper returns at once.
    void goTo(QtTable& t, const QString& number)
    {
        for (xb::Status m = t.goTop(); m && !t.eof(); m = t.skip(1))
            if (t.trimmed("KVTAX01") == number)
                return;
        FAIL() << number.toStdString();
    }
    // Answers the next modal dialog with `fill`, then F12.
    template <class D>
    void nextDialog(std::function<void(D&)> fill)
    {
        // The answer is queued with a zero timer before the key that opens the dialog, because the
        // modal dialog blocks the caller until it closes; the timer fires inside the dialog's own
        // event loop.
        QTimer::singleShot(0, [fill] {
            // The cast gives null when no modal widget is up or when it is another window; the
            // assertion then ends only this lambda.
            auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            fill(*d);
            pressKey(d, Qt::Key_F12);
        });
    }
    MessageRecorder messages;
    ScopedRegisterServices services;
};

TEST_F(RegisterList, ScopesKeepTheirDatesHideExcludedAndTellIssuedByState)
{
    // Document 1 has only a number and a date, so it has no state and no result. Document 4's
    // result field holds a date followed by text, which shows that the state alone decides the
    // electronic-issue scope.
    document({"1", "2024.01.31"});
    document({"2", "2024.02.01", "가", "1", "영수", "연동예정", "2024.02.01"});
    document({"3", "2024.02.29", "가", "1", "청구", "연동완료", "2024.03.02"});
    document({"4", "2024.03.01", "가", "1", "영수", "발행완료", "2024.03.05발행완료"});
    document({"5", "2024.02.10", "가", "1", "제외", "연동완료"});
    document({"6", "2024.02.15", "가", "1", "영수", "연동취소", "2024.03.01"});
    document({"7", "2024.02.16", "가", "1", "영수", "발행안함"});
    // The last field of each scope picks the issue state. 1 keeps all states; 3 keeps the
    // linked-done and issue-done documents (3, 4); 2 keeps the rest (1, 2, 6, 7). Document 5
    // ("제외") appears under none of them.
    const struct {
        RegisterScope scope;
        const char* kept;
    } cases[] = {
        {{ScopeNoDate, {}, {}, 1}, "1 2 3 4 6 7"},   // "제외" never shows
        {{ScopeMonth, "2024.02", {}, 1}, "2 3 6 7"},
        {{ScopeDay, "2024.02.29", {}, 1}, "3"},
        {{ScopePeriod, "2024.02.01", "2024.03.01", 1}, "2 3 4 6 7"},   // both ends
        // issued electronically: linked or issued, whatever the result text says
        {{ScopeNoDate, {}, {}, 3}, "3 4"},
        {{ScopeNoDate, {}, {}, 2}, "1 2 6 7"},
        {{ScopeMonth, "2024.02", {}, 3}, "3"},
    };
    for (const auto& c : cases) {
        // The filter text is built once per case and shown on failure, so a wrong expression can
        // be read next to the numbers it kept.
        const QString filter = RegisterScopeFilter(c.scope);
        EXPECT_EQ(under(filter).join(' '), c.kept) << filter.toStdString();
    }
}

TEST_F(RegisterList, IssueListFiltersFindQuotedNamesAndIncludeTheLastDay)
{
    // The names hold both a double and a single quote. Document 2's name starts with document 1's
    // name and carries "제외" in the kind field, and document 4's business number holds a single
    // quote.
    document({"1", "2024.02.29", "가\"나'다", "111-11-11111"});
    document({"2", "2024.02.10", "가\"나'다 상사", "111-11-11112", "제외"});
    document({"3", "2024.03.01", "가\"나'다", "111-11-11111"});
    document({"4", "2024.02.01", "라마", "2'2"});
    // `mode` chooses the company test: 1 takes no value, 2 matches the name exactly, 3 matches the
    // business number. Unlike the register scopes, option 1 keeps the "제외" document 2, option 2
    // keeps only it and option 3 drops it.
    const struct {
        bool period;
        int kind;
        const char *from, *to;
        int mode;
        const char* value;
        int option;
        const char* kept;
        int list;
    } cases[] = {
        {true, ScopePeriod, "2024.02.01", "2024.02.29", 1, "", 1, "1 2 4", 51},
        {true, ScopeMonth, "2024.02", "", 2, "가\"나'다", 1, "1", 51},          // not the longer name
        {true, ScopeMonth, "2024.02", "", 1, "", 2, "2", 51},
        {true, ScopeMonth, "2024.02", "", 1, "", 3, "1 4", 51},
        {true, ScopeDay, "2024.02.01", "", 3, "2'2", 1, "4", 51},
        {false, ScopePeriod, "2024.01.01", "2024.03.01", 3, "111-11-11111", 1, "1 3", 52},
        {false, ScopePeriod, "2024.01.01", "2024.03.01", 1, "", 3, "1 3 4", 52},   // the option applies
    };
    for (const auto& c : cases) {
        IssueListAnswers a;
        a.forPeriodList = c.period;
        a.kind = c.kind;
        a.from = c.from;
        a.to = c.to;
        a.companyMode = c.mode;
        a.companyValue = QString::fromUtf8(c.value);
        a.issueOption = c.option;
        const IssueListCall call = BuildIssueList(a);
        // Every case checks both the filter's result and the report it chooses; 51 and 52 follow
        // from `forPeriodList` alone in these cases.
        EXPECT_EQ(under(call.filter).join(' '), c.kept) << call.filter.toStdString();
        EXPECT_EQ(call.list, c.list);
    }
    // `forPeriodList` is left at its default here and the period-list title comes out; with
    // `printDetail` set to 2 the list becomes 53.
    IssueListAnswers month;
    month.kind = ScopeMonth;
    month.from = "2024.02";
    month.printDetail = 2;
    EXPECT_EQ(BuildIssueList(month).title, "기간별 발행내역서 ( 월별: 2024.02 )");
    EXPECT_EQ(BuildIssueList(month).list, 53);
    month.forPeriodList = false;
    month.kind = ScopePeriod;
    month.from = "2024.02.01";
    month.to = "2024.02.29";
    // A period puts both ends in the title, joined by "~", where a month shows the one month.
    EXPECT_EQ(BuildIssueList(month).title, "업체별 세금계산서 발행내역 ( 기간: 2024.02.01 ~ 2024.02.29 )");
}

TEST_F(RegisterList, PrintingTakesTheMarkedRecordsInsideTheScopeAndPutsTheViewBack)
{
    document({"1", "2024.02.01"});
    document({"2", "2024.02.02"});
    document({"11", "2024.03.01"});
    document({"3", "2024.02.03"});
    QStringList printed;
    services->printTaxInvoices = [&](const RegisterPrintRequest& r) {
        printed = inView(*r.headers);
        EXPECT_TRUE(r.fromFirst);
        EXPECT_EQ(r.title, "세금계산서 인쇄");
    };
    // Gives the window its selection tags for this test, so marks can be made and counted.
    ScopedSelectionTags tags({1234, 5678});
    FormKVTaxMain w;
    test::showActive(&w);
    QtTable& t = w.headers();
    // mark 1 and 11 (outside the coming scope)
    for (const char* n : {"1", "11"}) {
        goTo(t, n);
        test::keyTo(w.grid(), Qt::Key_Space);
    }
    EXPECT_EQ(w.selection().markedCount, 2);
    // Answers the scope dialog that F11 opens with one month, 2024.02, and issue button 1.
    nextDialog<FormKVScope45>([](FormKVScope45& d) {
        d.choiceButton(FormKVScope92::OneMonth)->setChecked(true);
        d.monthEdit()->setText("2024.02");
        d.issueButton(1)->setChecked(true);
    });
    pressKey(&w, Qt::Key_F11);
    // Three documents fall in the February scope (1, 2, 3); document 11 is dated in March.
    EXPECT_EQ(w.selection().filteredCount, 3);
    // The current record and the filter are taken before printing, to prove the print leaves both
    // as they were.
    goTo(t, "2");
    const QString scope = t.filter();
    pressKey(&w, Qt::Key_F7);
    // Only document 1 is both marked and inside the scope; the mark on 11 is left out of the
    // printed set.
    EXPECT_EQ(printed, QStringList{"1"});
    EXPECT_EQ(t.filter(), scope);
    EXPECT_EQ(t.trimmed("KVTAX01"), "2");
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('|').toStdString();

    // Only a mark outside the scope: refused, the view as it was.
    goTo(t, "1");
    test::keyTo(w.grid(), Qt::Key_Space);
    printed.clear();
    pressKey(&w, Qt::Key_F7);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(t.filter(), scope);

    // "전체자료[F12]": no scope, no marks counted.
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.selection().filteredCount, 0);
    EXPECT_EQ(w.selection().markedCount, 0);
    EXPECT_TRUE(t.filter().isEmpty());
    // F8 has no printer yet: its button is off and says why.
    auto* statements = control<QPushButton>(&w, "거래명세서 인쇄[F8]");
    EXPECT_FALSE(statements->isEnabled());
    EXPECT_EQ(statements->toolTip(), kRegisterPrinterMissing);
    w.reject();
}

TEST_F(RegisterList, DeletingRemovesTheLinesAndRefusesALinkedDocument)
{
    // The last values give document 1 twelve lines and document 2 three, fifteen in all. Document
    // 2 is linked and carries the key "zt1".
    document({"1", "2024.02.01", "가", "1", "영수", "연동예정", {}, {}, 1000, 100, 12});
    document({"2", "2024.02.01", "가", "1", "영수", "연동완료", "2024.02.02", "zt1", 1000, 100, 3});
    FormKVTaxMain w;
    test::showActive(&w);
    goTo(w.headers(), "2");
    // Pop-up entry 3 deletes. On a linked document it refuses without asking, since no answer is
    // queued, and no lines go.
    w.popupEntry(3)->trigger();
    EXPECT_EQ(messages.lastText(), kDeleteLinkedRefused);
    EXPECT_EQ(numbers(), (QStringList{"1", "2"}));
    EXPECT_EQ(lineCount(), 15);

    goTo(w.headers(), "1");
    // A "no" to the question leaves both documents and all fifteen lines.
    messages.queueAnswer(false);
    w.popupEntry(3)->trigger();
    EXPECT_EQ(lineCount(), 15);
    messages.queueAnswer(true);
    w.popupEntry(3)->trigger();
    // The question is the last message, so a successful delete shows nothing after it. Only
    // document 2 and its three lines remain.
    EXPECT_EQ(messages.lastText(), kAskDelete);
    EXPECT_EQ(numbers(), QStringList{"2"});
    EXPECT_EQ(lineCount(), 3);
    w.reject();
}

// The open issue history follows a delete in the list: the document is gone from it
// and its count says so.
TEST_F(RegisterList, TheOpenHistoryFollowsADelete)
{
    // The three documents share one name and business number, so the history of any of them lists
    // all three.
    for (const char* number : {"1", "2", "3"})
        document({number, "2024.02.01", "가나상사", "123-45-67890", "영수", "연동예정"});
    FormKVTaxPri history;
    FormKVTaxMain w;
    // The history window is set before showing, so the button that opens it works and a delete in
    // the list can reach it.
    w.HistoryWindow = &history;
    test::showActive(&w);
    goTo(w.headers(), "2");
    click(&w, "개별발행이력");
    EXPECT_EQ(control<QLabel>(&history, "LabelPosition")->text(), "3 건");
    messages.queueAnswer(true);
    w.popupEntry(3)->trigger();
    EXPECT_EQ(control<QLabel>(&history, "LabelPosition")->text(), "2 건");
    // The deleted document 2 is gone from the history set, and the label drops from 3 to 2.
    EXPECT_EQ(inView(history.table()), (QStringList{"1", "3"}));
    history.reject();
    w.reject();
}

TEST_F(RegisterList, CancellingALinkAsksFirstAndOnlyForALinkedDocument)
{
    document({"1", "2024.02.01", "가", "1", "영수", "연동예정"});
    document({"2", "2024.02.01", "가", "1", "영수", "연동완료", "2024.02.02", "zt123"});
    QStringList cancelled;
    bool succeed = true;
    // Records each key the service is asked to cancel. `succeed` decides between a success
    // carrying a date and a failure carrying its text.
    services->cancelLink = [&](const QString&, const QString& key) {
        cancelled << key;
        return CancelLinkResult{succeed, succeed ? "2024.05.01" : "오류"};
    };
    FormKVTaxMain w;
    test::showActive(&w);
    goTo(w.headers(), "1");
    // Pop-up entry 1 cancels the link of the current document; document 1 is not linked, so it is
    // refused before any question.
    w.popupEntry(1)->trigger();
    EXPECT_EQ(messages.lastText(), kCancelOnlyLinked);
    EXPECT_TRUE(cancelled.isEmpty());

    goTo(w.headers(), "2");
    messages.queueAnswer(false);
    w.popupEntry(1)->trigger();
    // The question names the document's key, and a "no" keeps the service from being called.
    EXPECT_EQ(messages.lastText(), AskCancelLinkText("zt123"));
    EXPECT_TRUE(cancelled.isEmpty());
    messages.queueAnswer(true);
    w.popupEntry(1)->trigger();
    EXPECT_EQ(cancelled, QStringList{"zt123"});
    // The record is found again before its fields are read. The state becomes "연동취소" and KVTAX27
    // takes the date the service returned.
    goTo(w.headers(), "2");
    EXPECT_EQ(w.headers().trimmed("KVTAX29"), "연동취소");
    EXPECT_EQ(w.headers().trimmed("KVTAX27"), "2024.05.01");

    // By key: the dialog, the question, then the result; no record changes.
    succeed = false;
    // Pop-up entry 2 asks for a key in its own modal dialog, so the answer is queued first. The
    // queued "yes" then answers the question that follows the dialog.
    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<FormKVStatGet*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->entry()->setText(" zt999 ");
        pressKey(d, Qt::Key_F12);
    });
    messages.queueAnswer(true);
    w.popupEntry(2)->trigger();
    // The key typed with spaces around it reaches the service trimmed. The failure text from the
    // service is shown after "연동취소 실패 : ".
    EXPECT_EQ(cancelled.last(), "zt999");
    EXPECT_EQ(messages.lastText(), "연동취소 실패 : 오류");
    w.reject();
}

TEST_F(RegisterList, EveryControlFollowsItsRight)
{
    // The LOG folder and the pass setting are written first so the window reads the rights below.
    ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
    ASSERT_TRUE(WritePassNoUse("N").ok());
    services->printTaxInvoices = [](const RegisterPrintRequest&) {};
    services->printStatements = [](const RegisterPrintRequest&) {};
    services->showElectronicWindow = [](QWidget*, const RegisterSelectionCopy&) {};
    services->cancelLink = [](const QString&, const QString&) { return CancelLinkResult{}; };
    const QStringList buttons = {"신규입력[F2]", "자료수정[F3]", "자료검색[F5]", "정렬순서[F6]", "세금계산서 인쇄[F7]",
                                 "거래명세서 인쇄[F8]", "기간별 발행내역[F9]", "업체별 발행내역[F10]", "범위설정[F11]",
                                 "전체자료[F12]", "환경설정", "전자세금계산서", "개별발행이력", "완료[Esc]"};
    // What each right alone turns off: buttons, then pop-up entries 1 to 7.
    const struct {
        const char* right;
        QStringList buttonsOff;
        QList<int> entriesOff;
    } cases[] = {
        {"ADD", {"신규입력[F2]"}, {}},
        {"REP", {"자료수정[F3]", "전자세금계산서"}, {1, 2, 4}},
        {"DEL", {}, {3}},
        {"PRT", {"세금계산서 인쇄[F7]", "거래명세서 인쇄[F8]", "기간별 발행내역[F9]", "업체별 발행내역[F10]"}, {}},
        {"SUP", {"환경설정"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right);
        // One right is set to "N" and the other four to "Y", so each case shows what that right
        // alone turns off.
        for (const char* key : {"ADD", "REP", "DEL", "PRT", "SUP"})
            ASSERT_TRUE(WriteStringSetting("PASS", key, QString(key) == c.right ? "N" : "Y").ok());
        FormKVTaxMain w;
        w.HistoryWindow = nullptr;
        test::showActive(&w);
        for (const QString& b : buttons) {
            // With no history window the history button is expected to be off in every case.
            const bool expectOn = !c.buttonsOff.contains(b) && b != "개별발행이력";   // no history window here
            EXPECT_EQ(control<QPushButton>(&w, b)->isEnabled(), expectOn) << b.toStdString();
        }
        for (int e = 1; e <= 7; ++e)
            EXPECT_EQ(w.popupEntry(e)->isEnabled(), !c.entriesOff.contains(e)) << e;
        w.reject();
    }
    // Without the service the cancels and the e-invoice button are off whatever the rights.
    ScopedRegisterServices none;
    FormKVTaxMain w;
    test::showActive(&w);
    EXPECT_FALSE(w.popupEntry(1)->isEnabled());
    EXPECT_FALSE(w.popupEntry(2)->isEnabled());
    EXPECT_FALSE(control<QPushButton>(&w, "전자세금계산서")->isEnabled());
    EXPECT_EQ(control<QPushButton>(&w, "전자세금계산서")->toolTip(), kRegisterServiceMissing);
    w.reject();
}

TEST_F(RegisterList, RowsAreColouredByTheirStateAndMarkedRowsSaySo)
{
    document({"1", "2024.02.01", "가", "1", "영수", "발행완료"});
    document({"2", "2024.02.01", "가", "1", "영수", "연동예정"});
    document({"3", "2024.02.01", "가", "1", "영수", "삭제완료"});
    FormKVTaxMain w;
    test::showActive(&w);
    goTo(w.headers(), "2");
    // The mark goes on document 2; the events are processed so the model shows it.
    test::keyTo(w.grid(), Qt::Key_Space);
    QApplication::processEvents();
    TableGridModel* model = w.grid()->gridModel();
    const int number = model->columnOf("KVTAX01");
    const int mark = model->columnOf("KVTAX99_N");
    QMap<QString, QString> seen;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QColor c = model->cellColor(row, number, false);
        // The key is the number and the value is the colour or "default", a space, then the mark
        // text. "default " therefore means no colour and no mark.
        seen[model->cellText(row, number)] =
            (c.isValid() ? c.name() : QString("default")) + " " + model->data(model->index(row, mark)).toString();
    }
    EXPECT_EQ(seen.value("1"), "default ");
    // The waiting-to-link document is blue and marked "선택"; the deleted-state document is red, and
    // the issued one keeps the default.
    EXPECT_EQ(seen.value("2"), "#0000ff 선택");
    EXPECT_EQ(seen.value("3"), "#ff0000 ");
    w.reject();
}

TEST_F(RegisterList, TheOrderIsKeptAndMarksOfAnEarlierShowStopCounting)
{
    document({"1"});
    document({"2"});
    ScopedSelectionTags tags({1111, 2222});
    {
        FormKVTaxMain w;
        test::showActive(&w);
        // Order 5 is chosen and a record is marked under the first show.
        ASSERT_TRUE(w.headers().setOrder(5).ok());
        test::keyTo(w.grid(), Qt::Key_Space);
        EXPECT_EQ(w.selection().markedCount, 1);
        w.reject();
        // Closing the window stores the order under "KVTaxMain9"/"SORT", which the second show
        // reads back.
        EXPECT_EQ(ReadStringSetting("KVTaxMain9", "SORT", "1"), "5");
        test::showActive(&w);
        EXPECT_EQ(w.headers().order(), 5);
        // The second show counts no marks and takes the second tag, so the mark made under the
        // first show no longer counts.
        EXPECT_EQ(w.selection().markedCount, 0);
        EXPECT_EQ(w.selection().tag, "2222");
        w.reject();
    }
}

} // namespace
} // namespace nq
