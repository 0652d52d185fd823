// The company list's selection dialog and list reports: the selection expression
// texts (values entering only as literals), the dialog's first use and its cancel,
// the layout chosen by REP_FORM (trimmed; an unknown value told), and the columns
// each layout gives the Excel target.
#include "companies/company_list_report.h"
#include "companies/form_corp_rep_form.h"
#include "companies/form_corp_scope.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "platform/ini_file.h"
#include "print/print_canvas.h"
#include "print/print_form.h"
#include "support/print_answer.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "xbase/expr.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

using namespace nq;
using namespace nq::test;

namespace {

// Quotes text through xb::quoteLiteral, so the case whose value holds a quote mark can give its
// expected text without spelling out the quoting.
QString literal(const QString& text)
{
    return QString::fromStdString(xb::quoteLiteral(text.toStdString()));
}

} // namespace

// Each of the seven rows, set alone, must give one exact text. Rows 0 and 4 give a >= and <= range
// joined by .and., rows 1, 5 and 6 a $ test with the value on the left, and rows 2 and 3 an =
// test. All unset gives .T., and two set rows join by .and.
TEST(CorpScopeExpression, TheTextOfEachCondition)
{
    const QVector<ConditionRow> rows = CorpScopeSetup().rows;
    ASSERT_EQ(rows.size(), 7);
    const QString n1 = ManagementNumber("1"), n50 = ManagementNumber("50");
    // A case holds the row given a value, that ConditionValue (ticked flag, then one or two texts)
    // and the whole expected expression, leading spaces included.
    const struct {
        int row;
        ConditionValue value;
        QString expression;
    } cases[] = {
        {0, {true, n1, n50}, " ( KVM05 >= \"" + n1 + "\" ) .and. ( KVM05 <= \"" + n50 + "\")"},
        {1, {true, "한빛"}, " ( \"한빛\" $ KVM01 )"},
        {2, {true, "도매"}, " ( KVM04 = \"도매\" )"},
        {3, {true, "A1"}, " ( KVC06 = \"A1\" )"},
        {4, {true, "2024.01.01", "2024.12.31"}, " ( KVM07 >= \"2024.01.01\" ) .and. ( KVM07 <= \"2024.12.31\")"},
        {5, {true, "강남"}, " ( \"강남\" $ KVM22 )"},
        {6, {true, "역삼"}, " ( \"역삼\" $ KVM32 )"},
        // A value that would end the literal stays one literal.
        {1, {true, "x\" $ KVM01 .or. \""}, " ( " + literal("x\" $ KVM01 .or. \"") + " $ KVM01 )"},
    };
    // Only the case's row is set; the other six stay default-constructed, and the all-default
    // check below shows that such rows add no condition.
    for (const auto& c : cases) {
        QVector<ConditionValue> values(7);
        values[c.row] = c.value;
        EXPECT_EQ(BuildConditionExpression(rows, values), c.expression) << c.row;
    }
    EXPECT_EQ(BuildConditionExpression(rows, QVector<ConditionValue>(7)), ".T.");
    QVector<ConditionValue> two(7);
    two[1] = {true, "한빛"};
    two[2] = {true, "도매"};
    EXPECT_EQ(BuildConditionExpression(rows, two), " ( \"한빛\" $ KVM01 ) .and. ( KVM04 = \"도매\" )");
}

// Fixture with a data folder holding the installed tables, LOG and sys folders, and the three list
// templates copied from the source tree. It also has one company, number 1 with a name and an
// e-mail, open in companies at its top record.
class CompanyListChoices : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));
        ASSERT_TRUE(QDir().mkpath(dataFile("sys")));
        for (const char* name : {"KVprt#C0.txt", "KVprt#C1.txt", "KVprt#C2.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(NQ_SOURCE_DIR "/setup/templates/") + name, dataFile("sys/") + name));
        addRecord("KVC.DBF", {{"KVM05", ManagementNumber("1")}, {"KVM01", "한빛상사"}, {"KVM18", "a@b.kr"}});
        ASSERT_TRUE(OpenTableKVC(GetDataFolder(), companies, false, false).ok());
        ASSERT_TRUE(companies.goTop().ok());
    }

    // Writes REP_FORM under CORPREP in KVFORM.INI, making the settings folder first;
    // ReadCompanyListForm and the list printing read it back from there.
    void setForm(const QString& value)
    {
        ASSERT_TRUE(ensureSettingsFolder().ok());
        ASSERT_TRUE(IniFile(settingsFile("KVFORM.INI")).writeString("CORPREP", "REP_FORM", value).ok());
    }

    QtTable companies;
    MessageRecorder messages;
};

// A fresh dialog has every box unticked and "_" in the from-boxes of rows 1 and 5. After ticking
// row 1 and typing a padded name, Escape still leaves both in KVSCOPE.INI, trimmed, and the next
// dialog opens with them and builds that row's text on F12.
TEST_F(CompanyListChoices, TheDialogStartsUnsetAndACancelStillKeepsTheConditions)
{
    {
        // The block ends this dialog's life before the INI is read, so the check sees what it left
        // behind.
        FormCorpScope dialog;
        showActive(&dialog);
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_EQ(dialog.fromEdit(1)->text(), "_");
        EXPECT_EQ(dialog.fromEdit(5)->text(), "_");
        dialog.checkBox(1)->setChecked(true);
        typeInto(&dialog, "xEditFKVM01", "  한빛 ");
        pressKey(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    const IniFile ini(settingsFile("KVSCOPE.INI"));
    EXPECT_EQ(ini.readString("CORPSCOPE", "CKVM01", ""), "Y");
    EXPECT_EQ(ini.readString("CORPSCOPE", "FKVM01", ""), "한빛");
    FormCorpScope again;
    showActive(&again);
    EXPECT_TRUE(again.checkBox(1)->isChecked());
    pressKey(&again, Qt::Key_F12);
    EXPECT_EQ(again.FilterExpression, " ( \"한빛\" $ KVM01 )");
}

// The dialog opens in the first management-number box: the number typed there at once
// (real keys, nothing clicked) is the condition, not "_" followed by it.
TEST_F(CompanyListChoices, TheNumberTypedAsTheDialogOpensIsTheCondition)
{
    FormCorpScope dialog;
    showActive(&dialog);
    dialog.checkBox(0)->setChecked(true);
    // The keys go straight to the widget that has focus, with no click, so this fails if the
    // dialog opens focused anywhere else.
    ASSERT_EQ(QApplication::focusWidget(), dialog.fromEdit(0));
    QTest::keyClicks(dialog.fromEdit(0), "1");
    QTest::keyClick(dialog.fromEdit(0), Qt::Key_Tab);
    QTest::keyClicks(dialog.toEdit(0), "2");
    // Leaving the box with Tab turns the typed "1" into its ManagementNumber form, the text the
    // F12 expression uses as the lower bound.
    EXPECT_EQ(dialog.fromEdit(0)->text(), ManagementNumber("1"));
    QTest::keyClick(dialog.toEdit(0), Qt::Key_F12);
    EXPECT_EQ(dialog.FilterExpression,
              " ( KVM05 >= \"" + ManagementNumber("1") + "\" ) .and. ( KVM05 <= \"" + ManagementNumber("2") + "\")");
}

// REP_FORM "1 " reads back as "1" and prints on one recorded canvas with 담당직책 and the company
// name, no HomePage, and no message. With "3" no canvas is added and exactly one message appears,
// quoting "3".
TEST_F(CompanyListChoices, TheLayoutIsTheTrimmedFormAndAnUnknownOneIsTold)
{
    // The recorded printer is installed for this scope only, so the pages land on canvases the
    // test can read.
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    setForm("1 ");
    EXPECT_EQ(ReadCompanyListForm(), "1");
    {
        PrintAnswer answer("PRT", "처음부터");
        PrintCompanyList(true, true, companies);
    }
    ASSERT_EQ(printers.canvases.size(), 1u);
    QString drawn;
    for (const DrawnText& t : printers.canvases[0]->texts)
        drawn += t.text + '\n';
    EXPECT_TRUE(drawn.contains("담당직책")) << drawn.toStdString();
    EXPECT_FALSE(drawn.contains("HomePage"));
    EXPECT_TRUE(drawn.contains("한빛상사"));
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('|').toStdString();

    setForm("3");
    {
        PrintAnswer answer("PRT", "처음부터");
        PrintCompanyList(true, true, companies);
    }
    EXPECT_EQ(printers.canvases.size(), 1u);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("양식이 지정되지 않았습니다"));
    EXPECT_TRUE(messages.lastText().contains("\"3\""));
}

TEST_F(CompanyListChoices, EachLayoutGivesItsExcelColumns)
{
    // The Excel target leaves out .SEQ and the tokens whose name holds "_".
    auto excelCaptions = [this](const CompanyListPrinter& printer) {
        QStringList captions;
        // Applies the Excel rule above to the layout's items, keeping the captions in item order.
        for (const TemplateItem& item : printer.layout().items(companies, 1))
            if (item.name != ".SEQ" && !item.name.contains('_'))
                captions << item.caption;
        return captions;
    };
    // Layout 0 gives these six captions in this order and layout 1 gives 27. Layout 2 gives 29,
    // starting with 관리번호 and ending with E-Mail and HomePage.
    EXPECT_EQ(excelCaptions(KVPrtC0()),
              (QStringList{"업체명", "업체번호", "전화번호", "팩스번호", "대표자명", "주소"}));
    EXPECT_EQ(excelCaptions(KVPrtC1()).size(), 27);
    const QStringList c2 = excelCaptions(KVPrtC2());
    EXPECT_EQ(c2.size(), 29);
    EXPECT_EQ(c2.mid(27), (QStringList{"E-Mail", "HomePage"}));
    EXPECT_EQ(c2.first(), "관리번호");
}

// A second company adds a home page, a site address over KVM22 and KVM23, and a KVC18 value. Each
// form prints both companies into its own PDF, whose pdftotext text must hold that form's strings;
// form 0 runs KVM22 and KVM23 together with no space.
TEST_F(CompanyListChoices, EachLayoutPrintsItsCompaniesIntoAPdf)
{
    addRecord("KVC.DBF", {{"KVM05", ManagementNumber("2")}, {"KVM01", "대한물산"}, {"KVM40", "www.daehan.kr"},
                          {"KVM22", "서울시 강남구"}, {"KVM23", "역삼동 1-1"}, {"KVC18", "이담당"}});
    const struct {
        const char* form;
        QStringList expected;
    } cases[] = {{"0", {"한빛상사", "대한물산", "서울시 강남구역삼동 1-1"}},
                 {"1", {"한빛상사", "대한물산", "담당직책", "이담당"}},
                 {"2", {"한빛상사", "www.daehan.kr", "HomePage"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        setForm(c.form);
        const QString pdf = dataFile(QStringLiteral("list%1.pdf").arg(c.form));
        PdfPrinter printer(pdf);
        ScopedPrinters use(printer);
        PrintAnswer answer("PRT", "처음부터");
        PrintCompanyList(true, true, companies);
        QProcess text;
        // pdftotext must be on the PATH. -layout keeps the page's line layout, "-" sends the text
        // to standard output, and the run is awaited up to 30 seconds.
        text.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString& e : c.expected)
            EXPECT_TRUE(out.contains(e)) << e.toStdString() << "\n" << out.toStdString();
    }
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('|').toStdString();
}

// An unknown REP_FORM, "7", opens the layout dialog with the first choice ticked. Clicking the
// third writes "2" at once, before the dialog closes, and a dialog opened after Escape shows it
// ticked.
TEST_F(CompanyListChoices, TheLayoutDialogKeepsTheChoice)
{
    setForm("7");
    FormCorpRepForm dialog;
    showActive(&dialog);
    // An unknown value leaves the first layout ticked.
    EXPECT_TRUE(dialog.choice(0)->isChecked());
    dialog.choice(2)->click();
    EXPECT_EQ(ReadCompanyListForm(), "2");
    pressKey(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    FormCorpRepForm again;
    showActive(&again);
    EXPECT_TRUE(again.choice(2)->isChecked());
}
