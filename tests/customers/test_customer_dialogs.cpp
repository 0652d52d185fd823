// The small windows around the customer table: the quick search and its launcher,
// the sort order, the duplicate check, the form settings with the captions they
// give, and the contact summary of a customer.
#include "customers/customer_form_settings.h"
#include "customers/customer_summary.h"
#include "customers/form_nq_point_dupe.h"
#include "customers/form_nq_point_seek.h"
#include "customers/form_nq_point_set.h"
#include "customers/form_nq_point_sort.h"

#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

using namespace nq;
using nq::test::showActive;
using nq::test::click;
using nq::test::control;
using nq::test::keyTo;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

// Each test gets a fresh NQM table holding three customers.
class CustomerDialogs : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        nq::test::createTable(dataFile("NQM.DBF"), nqmFields());
        ASSERT_TRUE(OpenTableNQM(QString(), customers, true, false).ok());
        // The rows are chosen so that 17 and 170 share a prefix, two mobiles begin "010-2468", and
        // one name and one member number are lower case.
        struct Customer {
            const char *number, *name, *phone, *mobile, *address, *member, *category;
        } rows[] = {
            {"17", "홍길동", "02-555-0147", "010-2468-0135", "서울 성북구 안암동", "A100", "VIP"},
            {"170", "홍길순", "", "010-2468-9999", "부산시 해운대구", "a200", "일반"},
            {"3", "kim minsu", "", "011-555-0147", "대전시", "B300", "VIP"},
        };
        for (const Customer& c : rows) {
            ASSERT_TRUE(customers.append().ok());
            // KVM39 "2" and KVM49 "1" come back as labelChoice and smsPermission in the contact
            // summary test.
            for (auto [field, value] :
                 {std::pair{"KVM05", ManagementNumber(c.number)}, {"KVM01", QString(c.name)}, {"KVM27", QString(c.phone)},
                  {"KVM12", QString(c.mobile)}, {"KVM32", QString(c.address)}, {"NQM01", QString(c.member)},
                  {"KVM04", QString(c.category)}, {"KVM39", QString("2")}, {"KVM49", QString("1")}})
                ASSERT_TRUE(customers.setText(field, value).ok());
            // Reads fields back from the current record, so KVM65 and KVM66 are derived from the
            // values just written and must follow them.
            const FieldValues values = [&](const char* f) { return customers.text(QString::fromLatin1(f)); };
            ASSERT_TRUE(customers.setText("KVM65", CustomerKVM65(values)).ok());
            ASSERT_TRUE(customers.setText("KVM66", CustomerKVM66(values, true)).ok());
            ASSERT_TRUE(customers.unlockRecord().ok());
        }
        ASSERT_TRUE(customers.commit().ok());
    }

    // Types the text and presses Return, the way a user submits a search.
    static void search(QWidget* d, const QString& text)
    {
        typeInto(d, "xEditSearch", text);
        keyTo(control<TxEdit>(d, "xEditSearch"), Qt::Key_Return);
    }

    QtTable customers;
    MessageRecorder messages;
};

TEST_F(CustomerDialogs, QuickSearchModesReachTheirKeys)
{
    struct Case {
        Qt::Key mode;
        bool continuous;
        const char* text;
        const char* chosen;    // the customer chosen at once, or empty
        const char* message;   // else the message line
    } cases[] = {
        {Qt::Key_1, false, "/ 17", "홍길동", ""},
        {Qt::Key_1, false, "/18", "", "관리번호가 없습니다. 찾을 자료를 다시 입력하세요"},
        {Qt::Key_1, false, "010-2468", "", "해당자료가 2개 존재합니다."},
        {Qt::Key_1, false, "MINSU", "kim minsu", ""},
        {Qt::Key_1, false, "해운대", "", "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
        {Qt::Key_1, true, "해운대", "홍길순", ""},
        {Qt::Key_2, false, "서울 성북", "홍길동", ""},
        {Qt::Key_3, false, "b300", "kim minsu", ""},
    };
    // Alt with a digit picks the search mode. If a case's chosen name is empty, the window must
    // stay open and show the expected message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a fresh window, so no mode or checkbox state carries over from the case
        // before.
        FormNQPointSeek d{QString()};
        showActive(&d);
        pressKey(&d, c.mode, Qt::AltModifier);
        // The checkbox is found by its caption. With it on, the same 해운대 search that fails without
        // it chooses 홍길순.
        control<QCheckBox>(&d, "1번 검색항목에 연속검색 기능을 사용합니다.")->setChecked(c.continuous);
        search(&d, QString::fromUtf8(c.text));
        if (*c.chosen) {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            const CustomerChoice chosen = d.current();
            EXPECT_TRUE(chosen.chosen);
            EXPECT_EQ(chosen.name.trimmed(), QString::fromUtf8(c.chosen));
            // For example, "/ 17" chooses 17 and not 170, and the number comes back padded to 10
            // characters.
            EXPECT_EQ(chosen.number.size(), 10);   // as stored
        } else {
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(control<QLabel>(&d, "LabelMessage")->text(), QString::fromUtf8(c.message));
        }
    }
    // The last case pressed Alt+3, and the stored value is 2.
    EXPECT_EQ(ReadFoundChoice("NQGuestSeek"), 2);   // the last mode chosen
}

TEST_F(CustomerDialogs, QuickSearchCustomerInsideTheCallersFilter)
{
    // An empty box with a filter that lets one customer through chooses it at once.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        search(d, " ");
    });
    // The filter text keeps only customers whose KVM04 is 일반, and only 170 qualifies.
    CustomerChoice c = QuickSearchCustomer(true, "KVM04 = \"일반\"");
    ASSERT_TRUE(c.chosen);
    EXPECT_EQ(c.number, ManagementNumber("170"));
    EXPECT_EQ(c.mobile.trimmed(), "010-2468-9999");
    EXPECT_TRUE(c.spare.isEmpty());
    EXPECT_NE(c.recordNo, 0u);

    // Escape closes the window without a choice, and recordNo stays 0.
    QTimer::singleShot(0, [] { keyTo(QApplication::activeModalWidget(), Qt::Key_Escape); });
    c = QuickSearchCustomer(false, "KVM04 = \"일반\"");
    EXPECT_FALSE(c.chosen);
    EXPECT_EQ(c.recordNo, 0u);
}

TEST_F(CustomerDialogs, SortKeyFiveIsTheNameOrder)
{
    FormNQPointSort sort(customers);
    showActive(&sort);
    EXPECT_EQ(control<QListWidget>(&sort, "ListBoxSort")->count(), 7);
    // Key 5 picks the fifth of the seven orders and closes the window; the import tests show order
    // 5 as the KVM01 (name) order.
    keyTo(control<QListWidget>(&sort, "ListBoxSort"), Qt::Key_5);
    EXPECT_FALSE(sort.isVisible());
    EXPECT_EQ(customers.order(), 5);
}

TEST_F(CustomerDialogs, DuplicateCheckMovesToTheChosenRow)
{
    // "010 2468", written with a blank, matches two of the three customers. The grid shows those
    // two, while the window's table still counts all three records.
    FormNQPointDupe dupe("010 2468");
    showActive(&dupe);
    EXPECT_EQ(dupe.table().recordCount(), 3u);
    auto* grid = control<TableGridView>(&dupe, "DBGridDupe");
    EXPECT_EQ(grid->model()->rowCount(), 2);
    keyTo(grid, Qt::Key_Down);
    // The record number is read after Down and before Return, so it is the row the move must land
    // on.
    const std::uint32_t second = dupe.table().recNo();
    keyTo(grid, Qt::Key_Return);
    EXPECT_EQ(dupe.result(), FormNQPointDupe::Moved);
    EXPECT_EQ(dupe.recordNo(), second);
    EXPECT_EQ(dupe.table().trimmed("KVM01"), "홍길순");

    FormNQPointDupe none("777");
    showActive(&none);
    // With no row matching "777", F12 has nothing to move to and leaves the window open.
    pressKey(&none, Qt::Key_F12);   // nothing to move to
    EXPECT_TRUE(none.isVisible());
    pressKey(&none, Qt::Key_Escape);
    EXPECT_EQ(none.result(), FormNQPointDupe::Closed);
}

TEST_F(CustomerDialogs, SettingsRenameCaptionsOnlyWhenSaved)
{
    // Defaults before any save: the KVM07 caption carries a leading "*", and NQM06 reads 기타사항.
    CustomerFormSettings s = ApplySettings();
    EXPECT_FALSE(s.memoOnTop);
    EXPECT_EQ(s.caption("KVM07"), "*등록일자");
    EXPECT_EQ(s.caption("NQM06"), "기타사항");
    {
        FormNQPointSet set;
        showActive(&set);
        EXPECT_EQ(control<TxEdit>(&set, "FLDP06")->text(), "여권번호");   // the dialog's own default
        ASSERT_TRUE(click(&set, "GoMemo"));
        control<QCheckBox>(&set, "CHKS07")->setChecked(true);
        typeInto(&set, "FLDS07", "입회일자");
        control<QCheckBox>(&set, "CHKP01")->setChecked(true);
        pressKey(&set, Qt::Key_Escape);   // cancel writes nothing
    }
    // After Escape the caption is unchanged, so cancelling wrote nothing.
    EXPECT_EQ(ApplySettings().caption("KVM07"), "*등록일자");
    {
        FormNQPointSet set;
        showActive(&set);
        // The box left unchecked after the cancel above also shows that nothing was saved.
        EXPECT_FALSE(control<QCheckBox>(&set, "CHKS07")->isChecked());
        control<QCheckBox>(&set, "CHKS07")->setChecked(true);
        typeInto(&set, "FLDS07", "입회일자");
        control<QCheckBox>(&set, "CHKP06")->setChecked(true);
        ASSERT_TRUE(click(&set, "AddPic"));
        pressKey(&set, Qt::Key_F12);
        EXPECT_EQ(set.result(), QDialog::Accepted);
    }
    // After F12, the new KVM07 text keeps its "*". NQM06 takes 여권번호, the text FLDP06 showed, once
    // CHKP06 was checked.
    s = ApplySettings();
    EXPECT_TRUE(s.withPicture);
    EXPECT_FALSE(s.memoOnTop);
    EXPECT_EQ(s.caption("KVM07"), "*입회일자");
    EXPECT_EQ(s.caption("NQM06"), "여권번호");
    EXPECT_EQ(s.caption("NQM01"), "회원번호");
}

TEST_F(CustomerDialogs, ContactSummaryOfACustomerOrOfNobody)
{
    // FillCustomerDMRecord finds the customer by the number given, so the KVM05 order is set
    // first.
    ASSERT_TRUE(customers.setOrder("KVM05").ok());
    aDMRecord r;
    FillCustomerDMRecord(customers, "17", r);
    EXPECT_EQ(r.name, QString("홍길동").leftJustified(27));   // 30 bytes as stored: 3 Hangul take 6
    EXPECT_EQ(r.phone1.trimmed(), "02-555-0147");
    EXPECT_EQ(r.category.trimmed(), "VIP");
    EXPECT_EQ(r.homeAddress.trimmed(), "서울 성북구 안암동");
    EXPECT_EQ(r.labelChoice, "2");
    EXPECT_EQ(r.smsPermission, "1");
    EXPECT_TRUE(r.workAddress.isEmpty());

    // The same r is reused, so a number with no customer must clear the name and reset both
    // choices to "0".
    FillCustomerDMRecord(customers, "18", r);
    EXPECT_TRUE(r.name.isEmpty());
    EXPECT_EQ(r.labelChoice, "0");
    EXPECT_EQ(r.smsPermission, "0");
}

} // namespace
