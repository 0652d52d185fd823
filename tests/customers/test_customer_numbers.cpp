// New customer numbers beside a deleted customer's history: customers 3, 7 and 9,
// customer 7 deleted with two point rows, a row in every side table, a memo and a
// picture left under its number (as another program, an older data folder or a
// stopped delete leaves them). The proposal passes over such numbers, the import
// refuses a row that names one, and the customer window's F2 never hands one out;
// a number typed over the proposal is taken only when the user says so.
#include "customers/form_nq_point.h"
#include "customers/nq_mimport.h"
#include "owners/owner_numbers.h"
#include "owners/side_records.h"

#include "common/data/customer_tables.h"
#include "common/data/locked_write.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "platform/text.h"
#include "platform/xlsx_book.h"
#include "support/import_window.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

using namespace nq;
using namespace nq::test;

namespace {

QString number(int n)
{
    return ManagementNumber(QString::number(n));
}

void writeFile(const QString& relative, const QByteArray& content)
{
    const QString path = GetDataFolder() + "/" + relative;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Deletes the customer's own row and nothing else.
void deleteCustomerRow(int n)
{
    QtTable t;
    ASSERT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
    ASSERT_TRUE(t.setOrder("KVM05").ok());
    ASSERT_TRUE(*t.seek(number(n)));
    ASSERT_TRUE(t.lockRecord().ok());
    ASSERT_TRUE(ReleaseRecord(t, t.deleteRecord()).ok());
}

// A customer's row with its side records in every table and its two files.
void addCustomerWithHistory(int n, const char* name)
{
    const QString no = number(n);
    const QString key = "M" + no;
    addRecord("NQM.DBF", {{"KVM05", no}, {"KVM01", name}});
    addRecord("NQS.DBF", {{"NQS01", "2024.02.01"}, {"NQS03", no}, {"NQS04", "적립"}, {"NQS05", "1500"}});
    addRecord("NQS.DBF", {{"NQS01", "2024.02.03"}, {"NQS03", no}, {"NQS04", "공제"}, {"NQS05", "500"}});
    addRecord("KVFAM.DBF", {{"KVFAM01", key}, {"KVFAM02", "1"}, {"KVFAM07", "가족"}});
    addRecord("KVMS.DBF", {{"KVMS01", key}, {"KVMS02", "2000.05.05"}, {"KVMS04", "결혼기념"}});
    addRecord("KVDOC.DBF", {{"KVDOC01", key}, {"KVDOC02", "1"}});
    addRecord("KVREL.DBF", {{"KVREL01", no}, {"KVREL03", "관계인"}});
    addRecord("KVFRONT.DBF", {{"KVFRONT10", no}, {"KVFRONT01", "2024.03.01"}});
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.04.01"}, {"CIDSERI", no}, {"CIDMODE", "P"}});
    writeFile(QStringLiteral("MEMO/NQM-%1.TXT").arg(n), toCp949("남은 메모\r\n"));
    writeFile(QStringLiteral("IMAGE/MP%1.OLE").arg(n), "picture");
}

QStringList left(int n)
{
    const xb::Result<QStringList> what = RemainingSideRecords(Owner{OwnerKind::Customer, number(n)});
    EXPECT_TRUE(what.ok()) << what.message();
    return what.ok() ? *what : QStringList{"?"};
}

class CustomerNumbers : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));
        addRecord("NQM.DBF", {{"KVM05", number(3)}, {"KVM01", "김철수"}});
        addCustomerWithHistory(7, "홍길동");
        addRecord("NQM.DBF", {{"KVM05", number(9)}, {"KVM01", "이영희"}});
        deleteCustomerRow(7);
        history7_ = left(7);
        ASSERT_EQ(history7_.size(), 8) << history7_.join(", ").toStdString();
    }

    QString stored(int n, const char* field)
    {
        QtTable t;
        EXPECT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
        EXPECT_TRUE(t.setOrder("KVM05").ok());
        const auto found = t.seek(number(n));
        return found.ok() && *found ? t.trimmed(field) : QStringLiteral("<none>");
    }

    QStringList history7_;
    MessageRecorder messages;
};

} // namespace

TEST_F(CustomerNumbers, TheProposalFollowsTheLastNumberAndPassesOverLeftHistories)
{
    QtTable customers;
    ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
    ASSERT_TRUE(customers.setOrder("KVM01").ok());
    ASSERT_TRUE(customers.goTop().ok());
    const int order = customers.order();
    const std::uint32_t standing = customers.recNo();
    const auto propose = [&] {
        const xb::Result<NumberProposal> p = SuggestOwnerNumber(customers, OwnerKind::Customer);
        EXPECT_TRUE(p.ok()) << p.message();
        return p.ok() ? p->lastNumber.trimmed() + " -> " + p->number : QString();
    };
    EXPECT_EQ(propose(), "9 -> " + number(10));
    // The table keeps its order and record.
    EXPECT_EQ(customers.order(), order);
    EXPECT_EQ(customers.recNo(), standing);

    // Leftovers of any kind under the next numbers: a point row, a call, a memo file.
    addRecord("NQS.DBF", {{"NQS01", "2020.01.01"}, {"NQS03", number(10)}, {"NQS04", "적립"}});
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2020.01.01"}, {"CIDSERI", number(11)}, {"CIDMODE", "P"}});
    writeFile("MEMO/NQM-12.TXT", "메모");
    // A company's leftovers under 13 are no customer's.
    addRecord("KVLST.DBF", {{"KVLST01", number(13) + "C"}, {"KVLST02", "2020.01.01"}});
    EXPECT_EQ(propose(), "9 -> " + number(13));
    addRecord("NQM.DBF", {{"KVM05", number(13)}, {"KVM01", "새고객"}});
    EXPECT_EQ(propose(), "13 -> " + number(14));
}

// An import keeps the side tables open from row to row: what is written into them
// meanwhile, here or by another seat, is seen all the same, also after a scope
// inside the first one has ended.
TEST_F(CustomerNumbers, TablesKeptOpenForAnImportSeeWhatIsWrittenMeanwhile)
{
    QtTable customers;
    ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
    const auto proposed = [&] {
        const xb::Result<NumberProposal> p = SuggestOwnerNumber(customers, OwnerKind::Customer);
        EXPECT_TRUE(p.ok()) << p.message();
        return p.ok() ? p->number : QString();
    };
    const SideRecordLooks looks;
    EXPECT_EQ(proposed(), number(10));
    {
        const SideRecordLooks inner;
        EXPECT_EQ(left(7), history7_);
    }
    addRecord("NQS.DBF", {{"NQS01", "2020.01.01"}, {"NQS03", number(10)}, {"NQS04", "적립"}});
    addRecord("KVFAM.DBF", {{"KVFAM01", "M" + number(11)}, {"KVFAM02", "1"}});
    addRecord("KVDOC.DBF", {{"KVDOC01", "M" + number(12)}, {"KVDOC02", "1"}});
    EXPECT_EQ(proposed(), number(13));
    EXPECT_EQ(left(11), QStringList{"가족, 기념일"});
}

TEST_F(CustomerNumbers, TheImportRefusesARowNumberedLikeALeftHistoryAndNamesIt)
{
    // Leftovers under 10 too: the row without a number passes over it.
    addRecord("NQS.DBF", {{"NQS01", "2020.01.01"}, {"NQS03", number(10)}, {"NQS04", "적립"}});
    const QString path = dataFile("customers.xlsx");
    {
        XlsxBook book;
        ASSERT_TRUE(book.open(path));
        ASSERT_TRUE(book.addSheet());
        const QList<QStringList> rows = {{"관리번호", "등록일자", "고객분류", "회원번호", "고객정보", "고객성명"},
                                         {"7", "2024.05.01", "", "", "", "NEWPERSON"},
                                         {"", "2024.05.02", "", "", "", "NONUMBER"},
                                         {"20", "2024.05.01", "", "", "", "OTHERNEW"}};
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty()) {
                    ASSERT_TRUE(book.writeText(r, c, rows[r][c], true));
                }
        ASSERT_TRUE(book.close()) << book.errorMessage().toStdString();
    }
    QtTable customers;
    ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
    runImportWindow(path, 0, [&] {
        NQMimport import;
        import.DataSet = &customers;
        import.Import();
    });
    ASSERT_FALSE(messages.texts().isEmpty());
    const QString summary = messages.texts().last();
    EXPECT_TRUE(summary.contains("저장할 수 없어서 제외된 자료가 1개 입니다.\r\r정상적으로 2개의 자료가 처리되었습니다."))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains("엑셀 2행: A열(관리번호) 관리번호 7에는 삭제된 고객의 " + history7_.join(", ")))
        << summary.toStdString();
    EXPECT_EQ(stored(7, "KVM01"), "<none>");
    EXPECT_EQ(stored(20, "KVM01"), "OTHERNEW");
    EXPECT_EQ(stored(11, "KVM01"), "NONUMBER");
    // Nobody took the histories over; they wait under their numbers.
    EXPECT_EQ(left(7), history7_);
    EXPECT_EQ(left(10).size(), 1);
    EXPECT_TRUE(left(20).isEmpty());
    EXPECT_TRUE(left(11).isEmpty());
}

TEST_F(CustomerNumbers, F2NeverHandsOutALeftHistoryAndATypedOneIsTakenOnlyWhenAsked)
{
    // Customer 10, the highest, deleted with its history left: last live number + 1
    // would be 10.
    addCustomerWithHistory(10, "박민지");
    deleteCustomerRow(10);
    const QStringList history10 = left(10);
    FormNQPoint w;
    showActive(&w);
    pressKey(&w, Qt::Key_F2);
    auto* numberBox = control<TxEdit>(&w, "xEditKVM05");
    EXPECT_EQ(numberBox->text(), number(11));
    EXPECT_EQ(control<QLabel>(&w, "LabelSortName")->text(), "9");
    typeInto(&w, "xEditKVM01", "새고객");
    pressKey(&w, Qt::Key_F12);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(w.group().caption(), "조회");
    EXPECT_EQ(stored(11, "KVM01"), "새고객");
    EXPECT_TRUE(left(11).isEmpty());
    // The grid of the new customer shows no one's points.
    QApplication::processEvents();
    EXPECT_EQ(control<QTableView>(&w, "DBGridNQS")->model()->rowCount(), 0);

    // 10 typed over the proposal: the question names what lies there; "no" saves nothing.
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(numberBox->text(), number(12));
    typeInto(&w, "xEditKVM05", "10");
    typeInto(&w, "xEditKVM01", "옛고객");
    control<QPlainTextEdit>(&w, "MemoNQM")->setPlainText("돌아온 고객");
    messages.queueAnswer(false);
    pressKey(&w, Qt::Key_F12);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("관리번호 10에는 전에 삭제된 고객의 " + history10.join(", ")))
        << messages.lastText().toStdString();
    EXPECT_EQ(w.group().caption(), "입력");
    EXPECT_EQ(stored(10, "KVM01"), "<none>");
    // "yes": the user brings the customer back with its history.
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.group().caption(), "조회");
    EXPECT_EQ(stored(10, "KVM01"), "옛고객");
    EXPECT_EQ(left(10), history10);
    // The memo typed goes on top of the one kept.
    QFile memo(GetDataFolder() + "/MEMO/NQM-10.TXT");
    ASSERT_TRUE(memo.open(QIODevice::ReadOnly));
    EXPECT_EQ(fromCp949(memo.readAll()), "돌아온 고객\r\n남은 메모\r\n");
    QApplication::processEvents();
    EXPECT_EQ(control<QTableView>(&w, "DBGridNQS")->model()->rowCount(), 2);
}
