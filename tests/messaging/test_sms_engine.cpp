// The send engine with a fake vendor: the counter, the questions and checks before
// sending, the recipient marks, the import, the group summary and the kept messages.
#include "messaging/sms_engine.h"

#include "common/settings/messages.h"
#include "common/widgets/form_progress.h"
#include "platform/clock.h"
#include "support/temp_program_folder.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace nq;

namespace {

// Stands in for the vendor, recording every request it gets in singles or batches and answering
// with the values a test sets beforehand; duringBatch runs inside each batch call, so a test can
// look at the screen while the engine is still sending.
class FakeBackend : public SmsBackend {
public:
    bool login(const QString&, const QString&, QString* failure) override
    {
        // The failure text is written only on refusal, so a successful login leaves the caller's
        // string as it was.
        if (!loginOk)
            *failure = QStringLiteral("login failed");
        return loginOk;
    }
    SmsBalance balance() override { return balanceReply; }
    SmsReply sendOne(const SmsRequest& r) override
    {
        singles.push_back(r);
        return singleReply;
    }
    SmsReply sendBatch(const SmsRequest& r) override
    {
        batches.push_back(r);
        if (duringBatch)
            duringBatch();
        // The request was pushed first, so size() - 1 is this call's index; calls past the end of
        // batchReplies get code 1 with nothing accepted, e.g. replies {1, -21} make the third call
        // succeed.
        SmsReply reply = batchReplies.value(batches.size() - 1, {1, {}, 0});
        // Only a positive code fills accepted with the request's number count; a failing reply
        // keeps its own accepted value, 0 in these tests, which is what the engine then totals.
        if (reply.code > 0)
            reply.accepted = r.numbers.size();
        return reply;
    }
    // An empty path means no photo and gives an empty name; any other path gives the same uploaded
    // name.
    QString uploadPhoto(const QString& path) override { return path.isEmpty() ? QString() : QStringLiteral("up.jpg"); }
    QString failureNotice(const SmsReply& r) const override { return QStringLiteral("failed(%1)").arg(r.code); }
    QString successNotice(SmsKind) const override { return QStringLiteral("sent"); }

    bool loginOk = true;
    SmsBalance balanceReply{true, 100000, 20, 50, 200, 0};
    SmsReply singleReply{1, {}, 0};
    QVector<SmsReply> batchReplies;
    QVector<SmsRequest> singles, batches;
    // Empty unless a test sets it; it is checked before each call.
    std::function<void()> duringBatch;
};

// The group's progress window on screen, if any.
ProgressWindow* shownProgress()
{
    // Scans every top-level widget and returns the first visible ProgressWindow, so a nullptr
    // after a send shows the engine closed or hid its window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<ProgressWindow*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// A screen that passes every check with the default engine: each check case breaks one field of
// it, and its date and time equal kNow, so it is never taken for a reservation.
SmsScreen single(const QString& message = QStringLiteral("안녕하세요"))
{
    SmsScreen s;
    s.to = QStringLiteral("010-1234-5678");
    s.from = QStringLiteral("02-555-0000");
    s.message = message;
    s.date = QStringLiteral("2026.03.05");
    s.time = QStringLiteral("10:00");
    return s;
}

// Replaces the whole recipient list with one entry per mark, numbered phones from 0001, and keeps
// DupCount equal to the number of "*" marks itself.
void fill(SmsEngine& engine, const QStringList& marks)
{
    engine.recipients().clear();
    int n = 0;
    for (const QString& mark : marks) {
        SmsRecipient e;
        // n is raised before use and padded to four digits, so the third mark gets
        // "010-0000-0003".
        e.Phone = QStringLiteral("010-0000-%1").arg(++n, 4, 10, QLatin1Char('0'));
        e.Mark = mark;
        // ASSERT_TRUE in a void helper returns from fill only; the calling test carries on with a
        // shorter list.
        ASSERT_TRUE(engine.recipients().add(e));
        engine.recipients().DupCount += mark == "*" ? 1 : 0;
    }
}

// The fixed time every clock-dependent test runs at; single() uses the same day and time.
const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 0));

} // namespace

// Each case builds an engine for a vendor code and checks the byte count of the message and
// whether that count selects MMS.
TEST(SmsEngine, CounterSwitchesToMmsPastEachVendorsLimit)
{
    const QString hangul45 = QString(45, QChar(0xD55C)); // 90 bytes
    // bytes is the expected byteCount, mms whether selectsMms switches at that count under that
    // code's policy.
    struct Case {
        const char* code;
        QString message;
        int bytes;
        bool mms;
    } cases[] = {
        {"5", hangul45, 90, false},
        {"5", hangul45 + "a", 91, true},
        {"4", hangul45 + "a  \r\n", 91, true},
        {"1", hangul45.left(44), 88, false},
        {"2", hangul45.left(44) + "a", 89, true},
        {"3", hangul45 + "a", 91, false}, // no switch in the Namoo window
    };
    // One backend serves every case because counting and choosing the kind never call it.
    FakeBackend backend;
    for (const Case& c : cases) {
        SmsEngine engine(smsPolicy(c.code), backend);
        // Each Hangul character counts two bytes and the trailing spaces and line break of the
        // code "4" case add nothing: 90 + 1 for "a" gives 91.
        EXPECT_EQ(SmsEngine::byteCount(c.message), c.bytes) << c.code;
        EXPECT_EQ(engine.selectsMms(SmsEngine::byteCount(c.message)), c.mms) << c.code;
    }
}

// The same screen date and time is written in each vendor's own reservation format; for a send now
// only code "1" gives a zero-filled placeholder, the others an empty string.
TEST(SmsEngine, ReservationTextPerVendor)
{
    FakeBackend backend;
    SmsScreen s = single();
    s.date = QStringLiteral("2026.03.06");
    s.time = QStringLiteral("09:30");
    const struct {
        const char* code;
        QString reserved, now;
    } cases[] = {{"5", "20260306093000", ""},
                 {"4", "2026-03-06 09:30", ""},
                 {"1", "20260306 093000", "00000000 000000"},
                 {"3", "202603060930", ""}};
    for (const auto& c : cases) {
        SmsEngine engine(smsPolicy(c.code), backend);
        // With reserve true the text comes from the screen's date and time, e.g. code "5" joins
        // date, hour, minute and a "00" second into fourteen digits.
        EXPECT_EQ(engine.reservationText(s, true), c.reserved) << c.code;
        EXPECT_EQ(engine.reservationText(s, false), c.now) << c.code;
    }
}

// A screen time later than the fixed clock asks whether to reserve; answering No stops before any
// request, answering Yes reserves and then the confirm switch asks again.
TEST(SmsEngine, AFutureTimeAsksToReserveAndAQuietSendAsksNothing)
{
    ScopedFixedClock clock(kNow);
    MessageRecorder messages;
    FakeBackend backend;
    SmsEngine engine(smsPolicy("5"), backend);
    // The first switch is the confirm question, the second the duplicate rule, as the exclusion
    // test shows by turning only the second off.
    engine.setSwitches(true, true);

    SmsScreen later = single();
    later.date = QStringLiteral("2026.03.06");
    // Queued answers are handed out in order, one for each question the engine asks.
    messages.queueAnswer(false);
    EXPECT_EQ(engine.checkAndSend(later).outcome, SmsEngine::Outcome::Stopped);
    EXPECT_TRUE(backend.singles.isEmpty());
    EXPECT_EQ(messages.at(0).text, QStringLiteral("바로 전송하지않고 2026.03.06 10:00 예약전송하시겠습니까 ?"));

    messages.clear();
    messages.queueAnswer(true); // reserve
    messages.queueAnswer(true); // the confirm switch
    EXPECT_EQ(engine.checkAndSend(later).outcome, SmsEngine::Outcome::Sent);
    // checkAndSend writes the reserve choice back into the caller's screen, so the same object
    // shows it afterwards.
    EXPECT_TRUE(later.reserve);
    ASSERT_EQ(backend.singles.size(), 1);
    // The reservation text in the request is the code "5" format built from the later date and
    // kNow's time.
    EXPECT_EQ(backend.singles[0].reservation, QStringLiteral("20260306100000"));
    EXPECT_EQ(messages.at(1).text, QStringLiteral("확실히 전송하겠습니까 ?"));

    // The away alert sends without a question even with the confirm switch on.
    messages.clear();
    // A quiet send asks no question and shows no notice, not even the one for success, which is
    // why the count stays at zero.
    engine.setQuiet(true);
    SmsScreen alert = single();
    EXPECT_EQ(engine.checkAndSend(alert).outcome, SmsEngine::Outcome::Sent);
    EXPECT_EQ(messages.count(), 0);
    EXPECT_EQ(backend.singles.size(), 2);
}

// Each case breaks one field of a valid screen; the engine must stop, show that check's notice as
// its last message, and send nothing.
TEST(SmsEngine, ChecksStopTheSendWithTheirNotice)
{
    ScopedFixedClock clock(kNow);
    const struct {
        const char* code;
        std::function<void(SmsScreen&)> change;
        QString notice;
    } cases[] = {
        {"5", [](SmsScreen& s) { s.message = QString(46, QChar(0xD55C)); }, "SMS 문자전송 글자수(90)를 초과하였습니다"},
        {"5", [](SmsScreen& s) { s.from = "123"; }, "오류 : 보내는 사람 전화번호를 4자리 이상 입력하세요"},
        {"4", [](SmsScreen& s) { s.from = "  "; }, "오류 : 보내는 사람 전화번호가 공백이면 안됩니다"},
        {"3", [](SmsScreen& s) { s.from = "--"; }, "오류 : 보낼사람 전화번호가 공백이면 안됩니다"},
        {"5", [](SmsScreen& s) { s.message = " \r\n "; }, "오류 : 보낼 메시지가 공백이면 안됩니다"},
        {"5", [](SmsScreen& s) { s.to = "010-123"; }, "오류 : 받을사람 전화번호가 올바르지 않습니다"},
        {"1", [](SmsScreen& s) { s.to = "010-123-45"; }, "오류 : 받을사람 전화번호가 올바르지 않습니다"},
        {"4", [](SmsScreen& s) { s.sms = false; s.title = " "; }, "LMS/MMS 문자전송에는 문자제목이 필요합니다"},
    };
    for (const auto& c : cases) {
        // A recorder and backend per case keep lastText and singles limited to that case.
        MessageRecorder messages;
        FakeBackend backend;
        SmsEngine engine(smsPolicy(c.code), backend);
        SmsScreen s = single();
        c.change(s);
        // 46 two-byte characters are 92 bytes, past the 90 of code "5"; "123" has three digits
        // where four are needed; "--" counts as blank for code "3" once the dashes go.
        EXPECT_EQ(engine.checkAndSend(s).outcome, SmsEngine::Outcome::Stopped) << c.notice.toStdString();
        EXPECT_EQ(messages.lastText(), c.notice);
        EXPECT_TRUE(backend.singles.isEmpty());
    }
}

// Marks " ", "*", " ", "*", " " give five entries with two duplicates, so with the duplicate
// switch on three are sent; exclusion toggles cycle "*" to "x" to " ".
TEST(SmsEngine, ExclusionTogglesAndTheSendCountFollowTheMarks)
{
    MessageRecorder messages;
    FakeBackend backend;
    SmsEngine engine(smsPolicy("5"), backend);
    // The balance is read from the fake before the group send, which is checked against it.
    engine.refreshBalance();
    fill(engine, {" ", "*", " ", "*", " "});
    engine.setSwitches(false, true);
    EXPECT_EQ(engine.sendCount(), 3);

    // toggleExclusion takes a zero-based index while recipients().at() is one-based: index 1 is
    // entry 2.
    ASSERT_TRUE(engine.toggleExclusion(1)); // "*" -> "x"
    EXPECT_EQ(engine.recipients().at(2).Mark, "x");
    EXPECT_EQ(engine.sendCount(), 3);        // it was left out already: not subtracted twice
    ASSERT_TRUE(engine.toggleExclusion(1)); // "x" -> " ": now sent
    EXPECT_EQ(engine.recipients().at(2).Mark, " ");
    EXPECT_EQ(engine.recipients().ExcludeCount, 0);
    // Entry 2 is now a plain entry, so 3 + 1 = 4 are sent and only entry 4 is still left out as a
    // duplicate.
    EXPECT_EQ(engine.sendCount(), 4);
    EXPECT_EQ(engine.duplicatesLeftOut(), 1);
    // -1 and 5 both fall outside the five entries, so the toggle refuses and changes nothing.
    EXPECT_FALSE(engine.toggleExclusion(-1));
    EXPECT_FALSE(engine.toggleExclusion(5));

    SmsScreen s = single();
    // A "to" field set to the group heading routes the send through sendBatch for the list instead
    // of sendOne.
    s.to = groupHeading(5);
    ASSERT_EQ(engine.checkAndSend(s).outcome, SmsEngine::Outcome::Sent);
    ASSERT_EQ(backend.batches.size(), 1);
    // Code "5" puts every number in one request; entry 4, still marked "*", is missing.
    EXPECT_EQ(backend.batches[0].numbers,
              (QStringList{"010-0000-0001", "010-0000-0002", "010-0000-0003", "010-0000-0005"}));
    EXPECT_EQ(messages.lastText(), QStringLiteral("단체발송을 완료하였습니다 ( 4 )\r"
                                                  "1개의 자료가 중복되어 발송에서 제외되었습니다\r"
                                                  "4개의 자료가 전송되었습니다\r"
                                                  "성공여부는 [전송결과조회]에서 확인이 가능합니다"));

    // With the duplicate switch off every entry goes and the line is empty.
    engine.setSwitches(false, false);
    messages.clear();
    ASSERT_EQ(engine.checkAndSend(s).outcome, SmsEngine::Outcome::Sent);
    EXPECT_EQ(backend.batches[1].numbers.size(), 5);
    // The duplicate line is still there but empty, so two line breaks follow the completion line.
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("단체발송을 완료하였습니다 ( 5 )\r\r5개의")));
}

// A code "4" engine sends one request per recipient and replaces ".name" in each message with that
// recipient's name, trailing spaces trimmed.
TEST(SmsEngine, PerRecipientTextAndOneRequestPerNumberForOtherVendors)
{
    MessageRecorder messages;
    FakeBackend backend;
    SmsEngine engine(smsPolicy("4"), backend);
    engine.refreshBalance();
    fill(engine, {" ", " "});
    engine.recipients().at(1).Name = QStringLiteral("홍길동 ");
    SmsScreen s = single(QStringLiteral("안녕 .name님"));
    s.to = groupHeading(2);
    ASSERT_EQ(engine.checkAndSend(s).outcome, SmsEngine::Outcome::Sent);
    // Two recipients give two requests, one number each.
    ASSERT_EQ(backend.batches.size(), 2);
    EXPECT_EQ(backend.batches[0].message, QStringLiteral("안녕 홍길동님"));
    EXPECT_EQ(backend.batches[1].numbers, QStringList{"010-0000-0002"});
}

// The code "4" engine shows a FormProgressTerm counting "i / n" with a stop button; a stop clicked
// during the second request ends the group before the third, and the window closes either way.
TEST(SmsEngine, GroupSendsShowTheirProgressAndOneRequestPerNumberCanBeStopped)
{
    MessageRecorder messages;
    FakeBackend backend;
    SmsEngine msoft(smsPolicy("4"), backend);
    msoft.refreshBalance();
    fill(msoft, {" ", " ", " ", " ", " "});
    QStringList counters;
    // The hook runs inside each request; ASSERT_NE inside it returns from the lambda only, not
    // from the test.
    backend.duringBatch = [&] {
        auto* progress = dynamic_cast<FormProgressTerm*>(shownProgress());
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->findChild<QGroupBox*>()->title(), QStringLiteral(" 단체발송 처리중입니다. "));
        counters << progress->counterText();
        // The click happens while the second request is in progress, so the engine sees the stop
        // only before it would start the third.
        if (backend.batches.size() == 2)
            progress->stopButton()->click();
    };
    SmsScreen s = single();
    s.to = groupHeading(5);
    // The outcome is not checked here: the requests, counters and notice are.
    std::ignore = msoft.checkAndSend(s);
    EXPECT_EQ(backend.batches.size(), 2);   // stopped before the third recipient
    EXPECT_EQ(counters, (QStringList{"1 / 5", "2 / 5"}));
    EXPECT_EQ(shownProgress(), nullptr);
    // A stopped group is not called complete: it says how far it got.
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("단체발송을 중지하였습니다 ( 5건 중 2건 발송 )\r")))
        << messages.lastText().toStdString();

    // The batch vendor's window has no stop button: it runs to the end.
    backend.batches.clear();
    SmsEngine munjane(smsPolicy("5"), backend);
    munjane.refreshBalance();
    fill(munjane, {" ", " ", " "});
    // The new hook replaces the first one, so no stop click happens for this engine.
    backend.duringBatch = [&] {
        ProgressWindow* progress = shownProgress();
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(dynamic_cast<FormProgressTerm*>(progress), nullptr);
    };
    std::ignore = munjane.checkAndSend(s);
    // Code "5" sends all three numbers in one request.
    EXPECT_EQ(backend.batches.size(), 1);
    EXPECT_EQ(shownProgress(), nullptr);
}

// batchSize 2 splits five recipients into requests of 2, 2 and 1; the second fails with accepted
// 0, the third gets the default success, so 2 + 0 + 1 = 3 are reported as accepted of 5.
TEST(SmsEngine, AFailedBatchIsReportedWithWhatWasAccepted)
{
    MessageRecorder messages;
    FakeBackend backend;
    backend.batchReplies = {{1, {}, 0}, {-21, QStringLiteral("접속오류"), 0}};
    SmsPolicy policy = smsPolicy("5");
    policy.batchSize = 2;
    SmsEngine engine(policy, backend);
    engine.refreshBalance();
    fill(engine, {" ", " ", " ", " ", " "});
    SmsScreen s = single();
    s.to = groupHeading(5);
    // One failed request makes the whole group Failed, yet the engine still sends the remaining
    // request.
    EXPECT_EQ(engine.checkAndSend(s).outcome, SmsEngine::Outcome::Failed);
    EXPECT_EQ(backend.batches.size(), 3);
    const QString text = messages.texts().join("\n");
    EXPECT_FALSE(text.contains(QStringLiteral("단체발송을 완료하였습니다")));
    // The vendor's failure notice comes first, then the accepted count.
    EXPECT_TRUE(text.contains(QStringLiteral("failed(-21)\r\r단체발송 5건 중 3건만 접수되었습니다")));
}

// A balance reply with zero prices must give zero possible messages of that kind instead of
// dividing by zero, and a group of that kind must stop for want of balance.
TEST(SmsEngine, AZeroPriceAllowsNoMessagesOfThatKind)
{
    MessageRecorder messages;
    FakeBackend backend;
    backend.balanceReply = {true, 10000, 20, 0, 0, 0};
    SmsEngine engine(smsPolicy("5"), backend);
    engine.refreshBalance();
    EXPECT_EQ(engine.possibleCount(SmsKind::Lms), 0);
    // The balance text shows the zero price and its count of 0.
    EXPECT_TRUE(engine.balanceMessage().contains(QStringLiteral("LMS 단가(가능건수) : 0.00 (0)")));
    fill(engine, {" "});
    SmsScreen s = single(QStringLiteral("long message"));
    s.sms = false;
    s.title = QStringLiteral("t");
    s.to = groupHeading(1);
    // The Yes goes to the question the engine asks before the balance check; the send still stops
    // at that check.
    messages.queueAnswer(true); // the "cheaper as SMS" question
    EXPECT_EQ(engine.checkAndSend(s).outcome, SmsEngine::Outcome::Stopped);
    EXPECT_TRUE(backend.batches.isEmpty());
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("단체발송 1건을 보내기에 잔액이 부족합니다\r\rLSM 가능건수 : 0")));
}

// Eight rows, one without a phone and two sharing a number: seven entries result, and only the
// earlier of the two equal numbers is marked "*".
TEST(SmsEngine, ImportMarksTheEarlierOfTwoEqualNumbers)
{
    FakeBackend backend;
    SmsEngine engine(smsPolicy("5"), backend);
    QVector<QPair<QString, QString>> rows(8);
    for (int i = 0; i < rows.size(); ++i)
        rows[i] = {QStringLiteral("010-1111-%1").arg(i), QStringLiteral("n%1").arg(i)};
    // Rows 1 and 6 become entries 2 and 6 once row 3, with no phone, is dropped.
    rows[1].first = rows[6].first = QStringLiteral("010-2222-3333"); // rows 2 and 7
    rows[3].first.clear();
    // importRows returns how many rows did not fit; all seven fit here.
    EXPECT_EQ(engine.importRows(rows), 0);
    const SmsRecipients& list = engine.recipients();
    ASSERT_EQ(list.Count, 7);
    EXPECT_EQ(list.DupCount, 1);
    EXPECT_EQ(list.at(2).Mark, "*");
    EXPECT_EQ(list.at(6).Phone, "010-2222-3333");
    EXPECT_EQ(list.at(6).Mark, " ");
    // recipientLine writes the mark, the padded entry number, the phone and the name.
    EXPECT_EQ(SmsEngine::recipientLine(list.at(2), 2), QStringLiteral("*    2)  010-2222-3333   n1"));
}

// Capacity + 3 rows of one number: three are left over, and every entry but the last is the
// earlier copy of a later one, so capacity - 1 are marked.
TEST(SmsEngine, ImportStopsAtTheCapacityAndCountsTheRest)
{
    FakeBackend backend;
    SmsEngine engine(smsPolicy("5"), backend);
    QVector<QPair<QString, QString>> rows(kSmsCapacity + 3, {QStringLiteral("010-1"), QString()});
    EXPECT_EQ(engine.importRows(rows), 3);
    EXPECT_EQ(engine.recipients().Count, kSmsCapacity);
    EXPECT_EQ(engine.recipients().DupCount, kSmsCapacity - 1);
}

// Saved lines, including an empty first line and one longer than 16 bytes, must come back
// unchanged with their title; an empty list restores as empty.
TEST(SmsEngine, KeptLinesComeBackWhole)
{
    test::TempProgramFolder root;
    const QString ini = root.path() + QStringLiteral("KVSMSMSG.INI");
    const QStringList message{"", QStringLiteral("한 줄이 열여섯 바이트보다 훨씬 깁니다"), "끝"};
    saveKeptLines(ini, message, QStringLiteral("제목"));
    QString title;
    EXPECT_EQ(restoreKeptLines(ini, &title), message);
    EXPECT_EQ(title, QStringLiteral("제목"));

    saveKeptLines(ini, {}, QStringLiteral("_"));
    EXPECT_TRUE(restoreKeptLines(ini, &title).isEmpty());
}

// A 400-byte name is cut so it ends on whole characters, 127 of them, and add refuses once full()
// reports kSmsCapacity entries.
TEST(SmsRecipients, FieldsAreCutAtACharacterBoundaryAndTheListIsCapped)
{
    SmsRecipients list;
    SmsRecipient e;
    e.Name = QString(200, QChar(0xD55C)); // 400 bytes
    ASSERT_TRUE(list.add(e));
    EXPECT_EQ(list.at(1).Name.size(), 127);
    // Empty entries fill the list up to its cap.
    while (!list.full())
        ASSERT_TRUE(list.add({}));
    EXPECT_EQ(list.Count, kSmsCapacity);
    EXPECT_FALSE(list.add({}));
}
