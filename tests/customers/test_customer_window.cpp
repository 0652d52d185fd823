// The customer points window: buttons by rights and state, saving a new or changed
// customer (the duplicate-number question, the check boxes, the remarks width, the
// memo), the field keys, the jump into the window and a new customer from a call,
// and what a second PC sees when two PCs (real processes) work on one customer.
#include "customers/form_nq_point.h"
#include "customers/form_nq_point_all.h"
#include "customers/point_entries.h"
#include "owners/received_calls.h"

#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "platform/path_resolver.h"
#include "xbase/environment.h"
#include "xbase/table.h"
#include "support/box_probe.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

const QString N7 = ManagementNumber("7");
const QString N8 = ManagementNumber("8");

const QStringList kViewingButtons = {"신규고객[F2]", "자료수정[F3]", "고객삭제[F4]", "고객검색[F5]", "정렬순서[F6]",
                                     "전체보기[F7]", "포인트 적립,공제[F10]", "메모장", "가족사항", "ButtonPicture",
                                     "기념관리", "개별문자", "환경설정", "관계인자료", "신상카드", "ButtonDocuments",
                                     "수신내역", "완료[Esc]", "자료저장[F12]", "취소[Esc]"};

QStringList enabledButtons(QWidget* w)
{
    QStringList out;
    for (const QString& key : kViewingButtons)
        if (auto* b = control<QPushButton>(w, key); b && b->isEnabled())
            out << key;
    return out;
}

TxEdit* edit(QWidget* w, const char* field)
{
    return control<TxEdit>(w, QStringLiteral("xEdit") + QLatin1String(field));
}

// Answers the next modal dialog once it is up.
void whenModal(const std::function<void(QWidget*)>& act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

struct Stored {
    QString field;
    QString value;
};

class CustomerWindow : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));
        addRecord("NQM.DBF", {{"KVM05", ManagementNumber("3")}, {"KVM01", "김철수"}, {"KVM12", "010-1111-2222"}});
        addRecord("NQM.DBF", {{"KVM05", N7}, {"KVM01", "홍길동"}, {"KVM02", "단골"}, {"KVM27", "02  -555-0101"},
                              {"KVM12", "010-9876-5432"}, {"NQM02", "1500"}, {"NQM03", "1200"},
                              {"KVM65", "홍길동단골025550101,,01098765432"}});
    }

    // The stored customer with that number.
    QString stored(const QString& number, const char* field)
    {
        QtTable t;
        EXPECT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
        EXPECT_TRUE(t.setOrder("KVM05").ok());
        const auto found = t.seek(number);
        if (!found.ok() || !*found)
            return QStringLiteral("<none>");
        return t.text(field);
    }
    QString memoPath(const QString& number) { return resolvePath(joinPath(GetDataFolder(), MemoFile(OwnerKind::Customer, number))); }

    MessageRecorder messages;
};

} // namespace

TEST_F(CustomerWindow, ButtonsFollowTheRightsAndTheState)
{
    const struct {
        const char* denied;   // rights set to "N" (login on)
        QStringList missing;  // the buttons that go grey
    } cases[] = {
        {"", {}},
        {"ADD", {"신규고객[F2]"}},
        {"REP", {"자료수정[F3]", "메모장", "가족사항", "ButtonPicture", "ButtonDocuments"}},
        {"DEL", {"고객삭제[F4]"}},
        {"PRT", {"신상카드"}},
        {"SUP", {"환경설정"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.denied);
        ASSERT_TRUE(WritePassNoUse("N"));
        for (const char* key : {"ADD", "REP", "DEL", "PRT", "SUP"})
            ASSERT_TRUE(WriteStringSetting("PASS", key, QString::fromLatin1(key) == QLatin1String(c.denied) ? "N" : "Y").ok());
        FormNQPoint w;
        w.show();
        QStringList expected = kViewingButtons;
        expected.removeAll("자료저장[F12]");
        expected.removeAll("취소[Esc]");
        for (const QString& m : c.missing)
            expected.removeAll(m);
        EXPECT_EQ(enabledButtons(&w), expected);
        EXPECT_EQ(w.group().caption(), "조회");
        w.close();
    }
    // Entering: only save, cancel and the related persons stay usable.
    ASSERT_TRUE(WritePassNoUse("Y"));
    FormNQPoint w;
    showActive(&w);
    for (const auto& [key, caption] : {std::pair{Qt::Key_F2, "입력"}, std::pair{Qt::Key_F3, "수정"}}) {
        pressKey(&w, key);
        EXPECT_EQ(control<QGroupBox>(&w, caption)->title(), caption);
        EXPECT_EQ(enabledButtons(&w), (QStringList{"관계인자료", "자료저장[F12]", "취소[Esc]"}));
        EXPECT_EQ(edit(&w, "KVM05")->isReadOnly(), key == Qt::Key_F3);
        messages.queueAnswer(true);
        pressKey(&w, Qt::Key_Escape);
        EXPECT_EQ(messages.lastText(), kCancelEntryQuestion);
        EXPECT_EQ(w.group().caption(), "조회");
    }
}

TEST_F(CustomerWindow, ANewCustomerIsSavedUnderAFreeNumberOrNotAtAll)
{
    FormNQPoint w;
    showActive(&w);
    EXPECT_EQ(edit(&w, "KVM05")->text(), N7);   // the last in the saved order
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(edit(&w, "KVM05")->text(), N8);
    EXPECT_EQ(control<QLabel>(&w, "LabelSortTitle")->text(), "LastNo");
    EXPECT_EQ(control<QLabel>(&w, "LabelSortName")->text(), "7");
    EXPECT_EQ(edit(&w, "KVM12")->text().trimmed().left(2), "01");
    EXPECT_TRUE(control<QCheckBox>(&w, "CheckBoxKVM49")->isChecked());

    // Enter walks the pane from the number: the date, then the name.
    ASSERT_TRUE(edit(&w, "KVM05")->hasFocus());
    for (const char* next : {"xEditKVM07", "xEditKVM01"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), next);
    }
    QTest::keyClicks(QApplication::focusWidget(), "KIM");
    EXPECT_EQ(edit(&w, "KVM01")->text(), "KIM");
    EXPECT_TRUE(control<QPlainTextEdit>(&w, "MemoNQM")->toPlainText().isEmpty());

    // Typing a taken number: the question; "no" keeps the pane and writes nothing.
    edit(&w, "KVM05")->setText("7");
    edit(&w, "KVM01")->setText("새고객");
    // The remarks box takes the field's 20 bytes, no more.
    typeInto(&w, "xEditNQM06", "가나다라마바사아자차카타");
    EXPECT_EQ(edit(&w, "NQM06")->text(), "가나다라마바사아자차");
    control<QPlainTextEdit>(&w, "MemoNQM")->setPlainText("첫 메모");
    messages.queueAnswer(false);
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), kDuplicateNumberQuestion);
    EXPECT_EQ(w.group().caption(), "입력");
    EXPECT_EQ(liveRows("NQM.DBF"), 2);
    // "yes" takes the next free number.
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.group().caption(), "조회");
    EXPECT_EQ(stored(N8, "KVM01").trimmed(), "새고객");
    EXPECT_EQ(stored(N8, "NQM06").trimmed(), "가나다라마바사아자차");
    EXPECT_EQ(stored(N8, "KVM49"), "1");
    EXPECT_TRUE(stored(N8, "KVM65").startsWith("새고객"));
    QFile memo(memoPath(N8));
    ASSERT_TRUE(memo.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored(N8, "KVM07"), QDate::currentDate().toString("yyyy.MM.dd"));
}

TEST_F(CustomerWindow, AChangeWritesTheBoxesAndAnEmptiedMemoStaysEmpty)
{
    ASSERT_TRUE(QDir().mkpath(dataFile("MEMO")));
    {
        QFile f(memoPath(N7).isEmpty() ? dataFile("MEMO/NQM-7.TXT") : memoPath(N7));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old memo\r\n");
    }
    FormNQPoint w;
    showActive(&w);
    // Blank KVM39 and KVM49 show ticked, and are written as "2" and "1".
    EXPECT_TRUE(control<QCheckBox>(&w, "CheckBoxKVM39")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&w, "CheckBoxKVM49")->isChecked());
    EXPECT_EQ(control<QPlainTextEdit>(&w, "MemoNQM")->toPlainText(), "old memo");
    pressKey(&w, Qt::Key_F3);
    control<QCheckBox>(&w, "CheckBoxKVM39")->setChecked(false);
    control<QCheckBox>(&w, "CheckBoxKVM39")->setChecked(true);
    control<QCheckBox>(&w, "CheckBoxKVM49")->setChecked(false);
    // Alt+M opens a line under the memo's last one, for the new text.
    auto* memo = control<QPlainTextEdit>(&w, "MemoNQM");
    pressKey(&w, Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(memo->toPlainText(), "old memo\n");
    EXPECT_EQ(memo->textCursor().blockNumber(), 1);
    EXPECT_TRUE(memo->hasFocus());
    // Closing the window now asks first; "no" keeps the change open.
    messages.queueAnswer(false);
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.group().caption(), "수정");
    memo->clear();
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.group().caption(), "조회");
    EXPECT_EQ(stored(N7, "KVM49"), "0");
    EXPECT_FALSE(QFile::exists(dataFile("MEMO/NQM-7.TXT")));
    EXPECT_EQ(control<QPlainTextEdit>(&w, "MemoNQM")->toPlainText(), "");
    EXPECT_EQ(messages.texts(), QStringList{kCancelEntryQuestion});   // only the close's question
}

TEST_F(CustomerWindow, FieldKeysCheckDuplicatesAndPadTheNumber)
{
    FormNQPoint w;
    showActive(&w);
    pressKey(&w, Qt::Key_F2);
    // A phone another customer has: the message names that customer.
    typeInto(&w, "xEditKVM12", "010-9876-5432");
    keyTo(edit(&w, "KVM12"), Qt::Key_Return);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("이미 존재하는 전화번호/휴대폰번호입니다.\r\r관리번호: 7\r"));
    EXPECT_TRUE(messages.lastText().contains("고객성명: 홍길동\r고객정보: 단골\r전화번호: 02  -555-0101\r"));
    // A quote in the typed phone stays text: no filter error, no match.
    messages.clear();
    edit(&w, "KVM27")->setText("0\"+.T.+\"12345678");
    keyTo(edit(&w, "KVM27"), Qt::Key_Return);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();

    // A name another customer has opens the duplicate dialog; moving there cancels.
    whenModal([](QWidget* dupe) { pressKey(dupe, Qt::Key_F12); });
    messages.queueAnswer(true);
    edit(&w, "KVM01")->setText("홍길동");
    keyTo(edit(&w, "KVM01"), Qt::Key_Return);
    EXPECT_EQ(w.group().caption(), "조회");
    EXPECT_EQ(edit(&w, "KVM05")->text(), N7);

    // Leaving the number field pads it to ten characters.
    pressKey(&w, Qt::Key_F2);
    edit(&w, "KVM05")->setFocus();
    edit(&w, "KVM05")->setText("12");
    edit(&w, "KVM01")->setFocus();
    EXPECT_EQ(edit(&w, "KVM05")->text(), ManagementNumber("12"));
}

// A new customer's phone boxes are empty: what is typed goes in from the start, with
// nothing selected behind the dash that would drop the area code, and a box left is
// laid out as the number typed.
TEST_F(CustomerWindow, TypingIntoANewCustomersEmptyPhoneBoxKeepsEveryDigit)
{
    FormNQPoint w;
    showActive(&w);
    pressKey(&w, Qt::Key_F2);
    edit(&w, "KVM01")->setText("새고객");
    const struct {
        const char* field;
        const char* typed;
        const char* stored;
    } cases[] = {{"KVM27", "0212345678", "02  -1234-5678"}, {"KVM34", "02-1234-5678", "02  -1234-5678"}};
    for (const auto& c : cases) {
        TxEdit* box = edit(&w, c.field);
        box->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();   // what entering the box queues
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
    }
    pressKey(&w, Qt::Key_F12);
    ASSERT_EQ(w.group().caption(), "조회") << messages.lastText().toStdString();
    for (const auto& c : cases)
        EXPECT_EQ(stored(N8, c.field), c.stored) << c.field;
}

// A date box that holds no day refuses the save, whichever way the text came in and
// however the save is asked for (F12 with the focus still in the box, or after
// leaving it with the mouse): the message names the box, the caret is on it, and
// nothing is written. A whole day, or an empty 기타일자, is saved.
TEST_F(CustomerWindow, ADateThatIsNoDayIsNeverSaved)
{
    const QString refusal = QStringLiteral("%1 \"%2\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r"
                                           "연도 네 자리를 포함한 실제 날짜(예: 2026.01.05)로 입력하거나 비워 두십시오.");
    FormNQPoint w;
    showActive(&w);
    struct Case {
        const char* field;
        const char* typed;    // typed keys over the selected box, or
        const char* pasted;   // pasted over it
        bool leftByMouse;     // the box left with a click on the name first
        const char* shown;    // the box's text
        const char* stored;   // nullptr: refused, naming the caption
        const char* caption;
    } cases[] = {
        {"KVM07", nullptr, "26-01-05", false, "26  .01.05", nullptr, "등록일자"},
        {"KVM07", "26-01-05", nullptr, false, "26  .01.05", nullptr, "등록일자"},
        {"KVM07", "2026.02.30", nullptr, false, "2026.02.30", nullptr, "등록일자"},
        {"KVM07", nullptr, "2026.13.01", true, "2026.13.01", nullptr, "등록일자"},
        {"NQM08", nullptr, "26-01-05", true, "26  .01.05", nullptr, "기타일자"},
        {"NQM08", "0000.00.00", nullptr, false, "0000.00.00", nullptr, "기타일자"},
        {"KVM07", nullptr, "2026/1/5", false, "2026.01.05", "2026.01.05", nullptr},
        {"NQM08", "", nullptr, false, "    .  .  ", "    .  .  ", nullptr},   // may stay empty
    };
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + (c.typed ? c.typed : c.pasted));
        if (!w.group().editing()) {
            pressKey(&w, Qt::Key_F2);
            edit(&w, "KVM01")->setText(QStringLiteral("새고객%1").arg(saved));
        }
        messages.clear();
        TxEdit* box = edit(&w, c.field);
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (c.typed) {
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
        } else {
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(test::BoxProbe::typed(*box), QString::fromLatin1(c.shown));
        QStringList told;
        if (c.leftByMouse && !c.stored) {
            QTest::mouseClick(edit(&w, "KVM01"), Qt::LeftButton);
            QCoreApplication::processEvents();
            told << QStringLiteral("%1 \"%2\": ").arg(QString::fromUtf8(c.caption), QString::fromLatin1(c.shown))
                        + QString::fromUtf8(kInvalidDateMessage);
            EXPECT_TRUE(box->hasFocus());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        const QString number = ManagementNumber(QString::number(8 + saved));
        if (c.stored) {
            ASSERT_EQ(w.group().caption(), "조회") << messages.texts().join('\n').toStdString();
            EXPECT_EQ(stored(number, c.field), QString::fromLatin1(c.stored));
            ++saved;
            continue;
        }
        told << refusal.arg(QString::fromUtf8(c.caption), QString::fromLatin1(c.shown));
        EXPECT_EQ(messages.texts(), told);
        EXPECT_EQ(w.group().caption(), "입력");
        EXPECT_EQ(liveRows("NQM.DBF"), 2 + saved);
        EXPECT_EQ(QApplication::focusWidget(), box);
        box->clear();
    }
    EXPECT_EQ(saved, 2);

    // A change the same way: the stored day stays.
    pressKey(&w, Qt::Key_F3);
    const QString number = edit(&w, "KVM05")->text();
    const QString before = stored(number, "KVM07");
    TxEdit* registered = edit(&w, "KVM07");
    registered->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(registered, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("26-01-05"));
    QTest::keyClick(registered, Qt::Key_V, Qt::ControlModifier);
    messages.clear();
    QTest::keyClick(registered, Qt::Key_F12);
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(w.group().caption(), "수정");
    EXPECT_EQ(stored(number, "KVM07"), before);
    EXPECT_EQ(before, QDate::currentDate().toString("yyyy.MM.dd"));
}

// Post codes of five digits typed or pasted are stored as the road-name search stores
// them and shown so again; six digits keep their dash, an old record its code.
TEST_F(CustomerWindow, AFiveDigitPostCodeIsStoredAndShownAsItIs)
{
    FormNQPoint w;
    showActive(&w);
    EXPECT_EQ(edit(&w, "KVM31")->QLineEdit::text(), "___-___");
    struct Case {
        const char* typed;
        const char* pasted;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"12345", nullptr, "12345  ", "12345"},
        {nullptr, "51301", "51301  ", "51301"},
        {"123456", nullptr, "123-456", "123-456"},
        {nullptr, "135-080", "135-080", "135-080"},
    };
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : c.pasted);
        pressKey(&w, Qt::Key_F2);
        EXPECT_EQ(edit(&w, "KVM31")->TextFormat(), "999-999");   // a new customer's box takes six digits
        edit(&w, "KVM01")->setText(QStringLiteral("우편%1").arg(saved));
        TxEdit* box = edit(&w, "KVM31");
        box->setFocus(Qt::MouseFocusReason);
        if (c.typed) {
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
        } else {
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        QTest::keyClick(box, Qt::Key_F12);
        ASSERT_EQ(w.group().caption(), "조회") << messages.texts().join('\n').toStdString();
        const QString number = ManagementNumber(QString::number(8 + saved++));
        EXPECT_EQ(stored(number, "KVM31"), QString::fromLatin1(c.stored));
        EXPECT_EQ(edit(&w, "KVM31")->QLineEdit::text(), QString::fromLatin1(c.shown));
        // A change of another box leaves the code as it is.
        pressKey(&w, Qt::Key_F3);
        edit(&w, "KVM02")->setText(QStringLiteral("고쳐짐"));
        pressKey(&w, Qt::Key_F12);
        EXPECT_EQ(stored(number, "KVM31"), QString::fromLatin1(c.stored));
    }
}

// An imported count as wide as its field shows whole, and a change keeps it.
TEST_F(CustomerWindow, ABoxShowsAllItsFieldHolds)
{
    addRecord("NQM.DBF", {{"KVM05", N8}, {"KVM01", "가져온고객"}, {"NQM04", "999999"}});
    FormNQPoint w;
    showActive(&w);
    ASSERT_EQ(edit(&w, "KVM05")->text(), N8);
    EXPECT_EQ(edit(&w, "NQM04")->text().trimmed(), "999999");
    pressKey(&w, Qt::Key_F3);
    edit(&w, "KVM02")->setText(QStringLiteral("고쳐짐"));
    edit(&w, "NQM04")->setFocus(Qt::MouseFocusReason);
    pressKey(&w, Qt::Key_F12);
    ASSERT_EQ(w.group().caption(), "조회") << messages.texts().join('\n').toStdString();
    EXPECT_EQ(stored(N8, "NQM04").trimmed(), "999999");
}

TEST_F(CustomerWindow, APostCodeLookupFillsTheAddressAndGivesBothPhonesItsAreaCode)
{
    const QString path = dataFile("POSTCODE.DBF");
    createTable(path, {{"ZIPCODE", xb::FieldType::Character, 7, 0}, {"SIDO", xb::FieldType::Character, 4, 0},
                       {"GUGUN", xb::FieldType::Character, 17, 0}, {"DONG", xb::FieldType::Character, 52, 0},
                       {"BUNJI", xb::FieldType::Character, 17, 0}, {"DDD", xb::FieldType::Character, 3, 0},
                       {"ETC", xb::FieldType::Character, 70, 0}});
    {
        auto t = xb::Table::open(path.toStdString(), xb::ShareMode::Exclusive);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE((*t)->append().ok());
        const char* row[] = {"463-400", "경기", "성남시 분당구", "정자동", "", "031", "경기 성남시 분당구 정자동"};
        for (int i = 0; i < 7; ++i)
            ASSERT_TRUE((*t)->putString(i, row[i]).ok());
        ASSERT_TRUE((*t)->commit().ok());
    }
    FormNQPoint w;
    showActive(&w);
    pressKey(&w, Qt::Key_F2);
    edit(&w, "KVM27")->setText("02  -5550101");
    edit(&w, "KVM34")->setText("02  -7771234");
    edit(&w, "KVM33")->setText("3층");
    typeInto(&w, "xEditKVM31", "463400");
    keyTo(edit(&w, "KVM31"), Qt::Key_Return);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    EXPECT_EQ(edit(&w, "KVM31")->text(), "463-400");
    EXPECT_EQ(edit(&w, "KVM32")->text().trimmed(), "경기 성남시 분당구 정자동");
    EXPECT_EQ(edit(&w, "KVM33")->text(), "3층");
    // The area code, "-", then the field's text from its sixth character on.
    EXPECT_EQ(edit(&w, "KVM27")->text().trimmed(), "031 -5550101");   // as the mask lays it out
    EXPECT_EQ(edit(&w, "KVM34")->text().trimmed(), "031 -7771234");
    EXPECT_EQ(QApplication::focusWidget(), edit(&w, "KVM32"));
}

TEST_F(CustomerWindow, AJumpShowsTheCustomerAndMarksTheMatchingPhone)
{
    FormNQPoint w;
    showActive(&w);
    QWidget owner;
    const QColor mark = colorFromWindowsValue(0xF8E4D8);
    const struct {
        const char* phone;
        const char* number;
        const char* shownName;
        const char* marked;   // the field painted, or ""
    } cases[] = {
        {"025550101", "7", "홍길동", "KVM27"},
        {"01098765432", "7", "홍길동", "KVM12"},
        {"0311234567", "7", "홍길동", ""},
        {"", "3", "김철수", ""},
        {"025550101", "99", "김철수", ""},   // no such customer: the shown one stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + "/" + c.number);
        w.LocateCustomer(&owner, c.phone, c.number, "발신 메모");
        EXPECT_TRUE(w.OpenedByJump);
        EXPECT_EQ(w.JumpOwner, &owner);
        EXPECT_EQ(edit(&w, "KVM01")->text(), c.shownName);
        EXPECT_EQ(w.callerText(), "발신 메모");
        for (const char* f : {"KVM27", "KVM12"})
            EXPECT_EQ(edit(&w, f)->color() == mark, QLatin1String(c.marked) == QLatin1String(f)) << f;
    }
    // A jump while a change is open saves it first.
    pressKey(&w, Qt::Key_F3);
    edit(&w, "KVM02")->setText("바뀐정보");
    w.LocateCustomer(&owner, "", "7", "");
    EXPECT_EQ(stored(ManagementNumber("3"), "KVM02").trimmed(), "바뀐정보");
    EXPECT_EQ(edit(&w, "KVM01")->text(), "홍길동");
    EXPECT_EQ(w.group().caption(), "조회");
}

TEST_F(CustomerWindow, ANewCustomerFromACallTakesThePhoneByItsKind)
{
    FormNQPoint w;
    showActive(&w);
    const struct {
        const char* phone;
        const char* filled;
        const char* digits;
    } cases[] = {{"0315550199", "KVM27", "0315550199"}, {"01098765432", "KVM12", "01098765432"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        w.NewFromCall(c.phone, "전화 온 분");
        EXPECT_EQ(w.group().caption(), "입력");
        EXPECT_EQ(w.callerText(), "전화 온 분");
        QString digits = edit(&w, c.filled)->text();
        digits.remove(QRegularExpression("[^0-9]"));
        EXPECT_EQ(digits, c.digits);
        messages.queueAnswer(true);
        pressKey(&w, Qt::Key_Escape);
    }
}

// A customer saved after a call owns the call: the call's row names it, and the
// customer's received calls list it; another call's row stays as it was.
TEST_F(CustomerWindow, ACustomerSavedFromACallListsThatCall)
{
    const QString key = "c240501-101010123-54321";
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.05.01"}, {"CIDTIME", "10:10"}, {"CIDTELE", "02  -555-0199"},
                             {"CIDMODE", "P"}, {"CIDSNUM", key}});
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.05.01"}, {"CIDTIME", "10:11"}, {"CIDMODE", "P"},
                             {"CIDSNUM", "c240501-101011000-11111"}});
    FormNQPoint w;
    showActive(&w);
    w.NewFromCall("025550199", key);
    edit(&w, "KVM01")->setText("전화고객");
    edit(&w, "KVM02")->setText("신규");
    pressKey(&w, Qt::Key_F12);
    ASSERT_EQ(w.group().caption(), "조회");
    const auto calls = LoadReceivedCalls(Owner{OwnerKind::Customer, N8});
    ASSERT_TRUE(calls.ok()) << calls.message();
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_EQ((*calls)[0].time, "10:10");
    EXPECT_EQ((*calls)[0].name.trimmed(), "전화고객/신규");
    // A change saved later (no call pending now) leaves the other call alone.
    pressKey(&w, Qt::Key_F3);
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(LoadReceivedCalls(Owner{OwnerKind::Customer, N8})->size(), 1u);
}

TEST_F(CustomerWindow, DeleteTakesTheSideRecordsSoAFreedNumberInheritsNothing)
{
    addRecord("NQS.DBF", {{"NQS01", "2024.01.02"}, {"NQS03", N7}, {"NQS04", "적립"}});
    addRecord("NQS.DBF", {{"NQS01", "2024.01.03"}, {"NQS03", ManagementNumber("3")}, {"NQS04", "공제"}});
    addRecord("KVREL.DBF", {{"KVREL01", N7}, {"KVREL03", "관계인"}});
    FormNQPoint w;
    showActive(&w);
    ASSERT_EQ(edit(&w, "KVM05")->text(), N7);
    // The ledger grid shows the customer's rows only.
    QApplication::processEvents();
    auto* grid = control<QTableView>(&w, "DBGridNQS");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "2024.01.02");
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F4);
    EXPECT_EQ(messages.at(0).text, FormNQPointAll::kDeleteQuestion);
    EXPECT_EQ(liveRows("NQM.DBF"), 1);
    EXPECT_EQ(liveRows("NQS.DBF"), 1);   // customer 3's row stays
    EXPECT_EQ(liveRows("KVREL.DBF"), 0);
    EXPECT_EQ(edit(&w, "KVM01")->text(), "김철수");
    // The counter counts the customers there are: the deleted one no more.
    EXPECT_EQ(control<QLabel>(&w, "LabelCount")->text(), "1 / 1");
    pressKey(&w, Qt::Key_F2);
    typeInto(&w, "xEditKVM01", "이영희");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(edit(&w, "KVM01")->text(), "이영희");
    EXPECT_EQ(control<QLabel>(&w, "LabelCount")->text(), "2 / 2");
}

TEST_F(CustomerWindow, TheSmsButtonHandsOnePersonsJob)
{
    ScopedModuleHooks hooks;
    QString seen;
    hooks->sendSms = [&](TxSMS& job) {
        seen = job.Mode + "|" + job.Name + "|" + job.Phone + "|" + job.Message;
        return 0;
    };
    FormNQPoint w;
    showActive(&w);
    ASSERT_TRUE(click(&w, "개별문자"));
    EXPECT_EQ(seen, "P|홍길동|010-9876-5432|");
}

// ---- two PCs: the other seat runs in a child process ----

// The other seat: acts on customer 7 in its own process and exits.
TEST(CustomerSeat, ActsOnTheSharedCustomer)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_CW_PROGRAM"));
    if (dir.isEmpty())
        GTEST_SKIP() << "started by the two-PC tests";
    const QString action = QString::fromLocal8Bit(qgetenv("NQ_CW_ACTION"));
    const QString markers = QString::fromLocal8Bit(qgetenv("NQ_CW_MARKERS"));
    setProgramFolder(dir);
    MessageRecorder messages;
    if (action == "hold") {
        QtTable t;
        ASSERT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
        ASSERT_TRUE(t.setOrder("KVM05").ok());
        ASSERT_TRUE(*t.seek(N7));
        ASSERT_TRUE(t.lockRecord().ok());
        touchFile(markers + "/held");
        ASSERT_TRUE(waitForFile(markers + "/release", 30000));
        ASSERT_TRUE(t.unlockRecord().ok());
        return;
    }
    if (action == "book") {
        QtTable customers, ledger;
        ASSERT_TRUE(OpenTableNQM(QString(), customers, true, false).ok());
        ASSERT_TRUE(OpenTableNQS(QString(), ledger, true, false).ok());
        ASSERT_TRUE(customers.setOrder("KVM05").ok());
        ASSERT_TRUE(*customers.seek(N7));
        ASSERT_TRUE(ledger.setOrder("NQS03").ok());
        ASSERT_TRUE(SavePointEntry(customers, ledger, N7, {"2024.03.01", "09:00:00", "적립", 300, "", 1}, PointSave::New)
                        .ok());
    }
    FormNQPoint w;
    w.show();
    QWidget owner;
    w.LocateCustomer(&owner, "", "7", "");
    ASSERT_EQ(w.table().text("KVM05"), N7);
    if (action == "book" || action == "change") {
        ASSERT_TRUE(control<QPushButton>(&w, "자료수정[F3]")->isEnabled());
        control<QPushButton>(&w, "자료수정[F3]")->click();
        edit(&w, "KVM02")->setText("A의정보");
        edit(&w, "KVM01")->setText("A가바꾼이름");
        control<QPushButton>(&w, "자료저장[F12]")->click();
    } else if (action == "delete") {
        messages.queueAnswer(true);
        control<QPushButton>(&w, "고객삭제[F4]")->click();
    } else if (action == "new") {
        control<QPushButton>(&w, "신규고객[F2]")->click();
        edit(&w, "KVM01")->setText("A의새고객");
        control<QPushButton>(&w, "자료저장[F12]")->click();
    }
    EXPECT_EQ(messages.count(), action == "delete" ? 1 : 0) << messages.texts().join("|").toStdString();
    w.close();
}

class TwoSeats : public CustomerWindow {
protected:
    // Runs the other seat's action to its end.
    void otherSeat(const char* action)
    {
        const QString markers = dataDir() + "/markers";
        ASSERT_TRUE(QDir().mkpath(markers));
        auto seat = startSeat("CustomerSeat.ActsOnTheSharedCustomer",
                              {{"NQ_CW_PROGRAM", programDir()}, {"NQ_CW_ACTION", action}, {"NQ_CW_MARKERS", markers}});
        ASSERT_TRUE(seat->waitForFinished(60000));
        ASSERT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }
};

TEST_F(TwoSeats, TheLaterSaveWritesOnlyItsOwnChangesAndKeepsPointsBookedMeanwhile)
{
    FormNQPoint w;
    showActive(&w);
    pressKey(&w, Qt::Key_F3);
    edit(&w, "KVM01")->setText("B가바꾼이름");   // both change the name: B's wins
    edit(&w, "NQM07")->setText("B의직장");
    otherSeat("book");   // books 300 points, then changes the name and the information
    EXPECT_EQ(stored(N7, "NQM03").trimmed(), "1500");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    EXPECT_EQ(stored(N7, "KVM01").trimmed(), "B가바꾼이름");
    EXPECT_EQ(stored(N7, "KVM02").trimmed(), "A의정보");
    EXPECT_EQ(stored(N7, "NQM07").trimmed(), "B의직장");
    EXPECT_EQ(stored(N7, "NQM02").trimmed(), "1800");
    EXPECT_EQ(stored(N7, "NQM03").trimmed(), "1500");
    EXPECT_TRUE(stored(N7, "KVM65").startsWith("B가바꾼이름A의정보"));
    // B shows the record as stored, A's changes included.
    EXPECT_EQ(edit(&w, "KVM02")->text(), "A의정보");
    EXPECT_EQ(edit(&w, "NQM03")->text().remove(',').trimmed(), "1500");
    // F3 reads the record again before the pane opens.
    otherSeat("change");
    pressKey(&w, Qt::Key_F3);
    EXPECT_EQ(edit(&w, "KVM01")->text(), "A가바꾼이름");
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_Escape);
}

TEST_F(TwoSeats, ACustomerDeletedMeanwhileIsNotWrittenAgain)
{
    FormNQPoint w;
    showActive(&w);
    pressKey(&w, Qt::Key_F3);
    edit(&w, "KVM02")->setText("B의정보");
    otherSeat("delete");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), kDeletedNotSaved);
    EXPECT_EQ(stored(N7, "KVM01"), "<none>");
    EXPECT_EQ(liveRows("NQM.DBF"), 1);
    EXPECT_EQ(w.group().caption(), "조회");
    EXPECT_EQ(edit(&w, "KVM01")->text(), "김철수");
}

// "↻" on a customer another PC deleted moves to the next customer (in the window's
// order) and shows it, counted among the customers there are.
TEST_F(TwoSeats, ARefreshMovesOffACustomerDeletedMeanwhile)
{
    addRecord("NQM.DBF", {{"KVM05", ManagementNumber("9")}, {"KVM01", "이영희"}});
    FormNQPoint w;
    showActive(&w);
    ASSERT_TRUE(click(&w, "NavPrior"));
    ASSERT_EQ(edit(&w, "KVM05")->text(), N7);
    ASSERT_EQ(control<QLabel>(&w, "LabelCount")->text(), "2 / 3");
    otherSeat("delete");
    ASSERT_TRUE(click(&w, "NavRefresh"));
    EXPECT_EQ(edit(&w, "KVM05")->text(), ManagementNumber("9"));
    EXPECT_EQ(edit(&w, "KVM01")->text(), "이영희");
    EXPECT_EQ(edit(&w, "KVM02")->text(), "");
    EXPECT_EQ(control<QLabel>(&w, "LabelCount")->text(), "2 / 2");
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
}

TEST_F(TwoSeats, TwoNewCustomersNeverShareANumber)
{
    FormNQPoint w;
    showActive(&w);
    pressKey(&w, Qt::Key_F2);
    ASSERT_EQ(edit(&w, "KVM05")->text(), N8);
    edit(&w, "KVM01")->setText("B의새고객");
    otherSeat("new");   // saves its new customer under 8 first
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), kDuplicateNumberQuestion);
    EXPECT_EQ(stored(N8, "KVM01").trimmed(), "A의새고객");
    EXPECT_EQ(stored(ManagementNumber("9"), "KVM01").trimmed(), "B의새고객");
    EXPECT_EQ(liveRows("NQM.DBF"), 4);
}

TEST_F(TwoSeats, ARecordHeldPastTheTimeOutKeepsTheChangeOpen)
{
    const QString markers = dataDir() + "/markers";
    ASSERT_TRUE(QDir().mkpath(markers));
    FormNQPoint w;
    showActive(&w);
    pressKey(&w, Qt::Key_F3);
    edit(&w, "KVM02")->setText("B의정보");
    auto seat = startSeat("CustomerSeat.ActsOnTheSharedCustomer",
                          {{"NQ_CW_PROGRAM", programDir()}, {"NQ_CW_ACTION", "hold"}, {"NQ_CW_MARKERS", markers}});
    ASSERT_TRUE(waitForFile(markers + "/held", 20000));
    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 300;
    pressKey(&w, Qt::Key_F12);
    xb::environment().lockTimeoutMs = timeout;
    touchFile(markers + "/release");
    ASSERT_TRUE(seat->waitForFinished(30000));
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(w.group().caption(), "수정");
    EXPECT_EQ(edit(&w, "KVM02")->text(), "B의정보");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(stored(N7, "KVM02").trimmed(), "B의정보");
}
