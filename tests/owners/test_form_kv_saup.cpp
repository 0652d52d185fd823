// The business details of a company in the invoice party table: a new record from the
// caller's defaults, a record of another kind left alone, the number warnings and the
// search key.
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "owners/form_kv_saup.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

using namespace nq;
using nq::test::activate;
using nq::test::control;
using nq::test::keyTo;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

class BusinessDetailsTest : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The company the details belong to: a save is written under its lock.
        nq::test::createInstalledTables(dataDir());
        nq::test::addRecord("KVC.DBF", {{"KVM05", "        12"}, {"KVM01", "가나 상사"}});
    }
    void prepare(FormKVSaup& w)
    {
        w.Number = "        12";
        w.Kind = "C";
        w.CompanyName = " 가나 상사 ";
        w.CEOName = "A 대표";
        w.Address1 = "서울시 중구";
        w.Address2 = "1층";
        w.ContactName = "홍길동";
        w.Mobile = "010-1234-5678";
        w.EMail = "a@b.kr";
    }
    QString groupTitle(QWidget& w) { return w.findChild<QGroupBox*>()->title(); }
    MessageRecorder messages;
};

TEST_F(BusinessDetailsTest, ANewRecordFromTheDefaultsThenItsChange)
{
    {
        // A party of the same number but another kind stays out of it.
        QtTable table;
        ASSERT_TRUE(OpenTableJHDOC(dataDir(), table, true, false).ok());
        ASSERT_TRUE(table.append().ok());
        ASSERT_TRUE(table.setText("JHDOC01", "        12").ok());
        ASSERT_TRUE(table.setText("JHDOC03", "다른 거래처").ok());
        ASSERT_TRUE(table.commit().ok());
    }
    {
        FormKVSaup w;
        prepare(w);
        w.show();
        nq::test::activate(&w);   // focus moves only in the active window
        EXPECT_EQ(w.windowTitle(), " 사업자등록증");
        EXPECT_EQ(groupTitle(w), " 사업자정보 ( 신규 ) ");
        EXPECT_EQ(control<TxEdit>(&w, "xEditJHDOC03")->text(), "가나 상사");
        EXPECT_EQ(control<TxEdit>(&w, "xEditJHDOC25")->text(), "010-1234-5678");
        EXPECT_EQ(control<QComboBox>(&w, "ComboBoxJHDOC31")->currentText(), "개인");
        EXPECT_TRUE(control<TxEdit>(&w, "xEditJHDOC07")->text().isEmpty());
        EXPECT_FALSE(control<QLabel>(&w, "사업자번호 오류")->isVisible());

        // A failing number warns when its box is left; a valid or blank one does not.
        struct Case { QString typed; bool warned; };
        for (const Case& c : {Case{"1234567890", true}, Case{"6028153049", false}, Case{"0000000000", false}}) {
            control<TxEdit>(&w, "xEditJHDOC12")->setFocus();
            typeInto(&w, "xEditJHDOC12", c.typed);
            control<TxEdit>(&w, "xEditJHDOC32")->setFocus();
            EXPECT_EQ(control<QLabel>(&w, "사업자번호 오류")->isVisible(), c.warned) << c.typed.toStdString();
        }
        typeInto(&w, "xEditJHDOC12", "6028153049");
        // The mobile typed is laid out as it is left, as every mobile box lays it out.
        typeInto(&w, "xEditJHDOC25", "01012345678");
        control<TxEdit>(&w, "xEditJHDOC32")->setFocus();
        EXPECT_EQ(control<TxEdit>(&w, "xEditJHDOC25")->text(), "010-1234-5678");
        typeInto(&w, "xEditJHDOC32", "010-5555-6677");
        pressKey(&w, Qt::Key_F12);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    QtTable table;
    ASSERT_TRUE(OpenTableJHDOC(dataDir(), table, false, false).ok());
    EXPECT_EQ(table.recordCount(), 2u);
    ASSERT_TRUE(table.go(2).ok());
    EXPECT_EQ(table.text("JHDOC01"), "        12");
    EXPECT_EQ(table.text("JHDOC35"), "C");
    EXPECT_EQ(table.trimmed("JHDOC12"), "602-81-53049");
    EXPECT_EQ(table.trimmed("JHDOC65"), "6028153049,A대표,가나상사,01055556677");
    EXPECT_EQ(table.trimmed("JHDOC31"), "개인");
    ASSERT_TRUE(table.go(1).ok());
    EXPECT_EQ(table.trimmed("JHDOC03"), "다른 거래처");   // untouched
    table.close();

    {
        FormKVSaup w;
        prepare(w);
        w.CompanyName = "바뀐 이름";   // defaults count only for a new record
        w.show();
        EXPECT_EQ(groupTitle(w), " 사업자정보 ( 수정 ) ");
        EXPECT_EQ(control<TxEdit>(&w, "xEditJHDOC03")->text(), "가나 상사");
        EXPECT_EQ(control<TxEdit>(&w, "xEditJHDOC12")->text(), "602-81-53049");
        auto* kind = control<QComboBox>(&w, "ComboBoxJHDOC31");
        kind->setCurrentIndex(1);
        // Enter in the kind box moves on to the identity and saves nothing yet.
        activate(&w);
        kind->setFocus();
        keyTo(kind, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&w, "xEditJHDOC32"));
        typeInto(&w, "xEditJHDOC07", "도소매");
        pressKey(&w, Qt::Key_F12);
    }
    ASSERT_TRUE(OpenTableJHDOC(dataDir(), table, false, false).ok());
    EXPECT_EQ(table.recordCount(), 2u);   // changed in place
    ASSERT_TRUE(table.go(2).ok());
    EXPECT_EQ(table.trimmed("JHDOC07"), "도소매");
    EXPECT_EQ(table.trimmed("JHDOC31"), "사업");
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
}

TEST_F(BusinessDetailsTest, EscWritesNothingAndTheSearchKeyDropsBlanksAndDashes)
{
    {
        FormKVSaup w;
        prepare(w);
        w.show();
        pressKey(&w, Qt::Key_Escape);
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    QtTable table;
    ASSERT_TRUE(OpenTableJHDOC(dataDir(), table, false, false).ok());
    EXPECT_EQ(table.recordCount(), 0u);
    EXPECT_EQ(FormKVSaup::searchKey("602-81-53049", "A 대표", "가나 상사", "010-5555-6677"),
              "6028153049,A대표,가나상사,01055556677");
}

} // namespace
