/*
 * Prints the company list in one of three text-template layouts, chosen by the REP_FORM setting in
 * KVFORM.INI. PrintCompanyList reads that setting, builds the matching printer and hands it the
 * company table. PrintList loads the template's lines and drives a TxDBReport through callbacks
 * for start, page header, detail row and page footer. Each detail row fills the template's dot
 * tokens from the current company row through the layout's item function.
 */
#include "companies/company_list_report.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "print/print_form.h"
#include "print/tx_db_report.h"

#include <memory>

namespace nq {
namespace {

// The list form is kept in the CORPREP section of KVFORM.INI in the settings folder, under the key
// REP_FORM.
const QString kSettingsFile = QStringLiteral("KVFORM.INI");
const QString kSection = QStringLiteral("CORPREP");
const QString kKey = QStringLiteral("REP_FORM");

// Tokens of form C0. The sequence is right-justified to four columns, so 7 prints as "   7". JUSO
// joins the trimmed address lines with no space between them.
QList<TemplateItem> c0Items(const QtTable& c, int seq)
{
    auto field = [&c](const char* name) { return c.text(QString::fromLatin1(name)); };
    return {
        {QStringLiteral(".SEQ"), QString::asprintf("%4d", seq), QStringLiteral("순번")},
        {QStringLiteral(".KVM01"), field("KVM01"), QStringLiteral("업체명")},
        {QStringLiteral(".KVM05"), field("KVM05"), QStringLiteral("업체번호")},
        {QStringLiteral(".KVM27"), field("KVM27"), QStringLiteral("전화번호")},
        {QStringLiteral(".KVM28"), field("KVM28"), QStringLiteral("팩스번호")},
        {QStringLiteral(".KVC08"), field("KVC08"), QStringLiteral("대표자명")},
        {QStringLiteral(".JUSO"), c.trimmed(QStringLiteral("KVM22")) + c.trimmed(QStringLiteral("KVM23")),
         QStringLiteral("주소")},
    };
}

// C1 and C2 share their tokens but for the number's caption, the order and captions
// of the free fields, and C2's e-mail and home page at the end.
QList<TemplateItem> wideItems(const QtTable& c, int seq, bool withWeb)
{
    auto field = [&c](const char* name) { return c.text(QString::fromLatin1(name)); };
    auto item = [&](const char* name, const char* caption) {
        return TemplateItem{QStringLiteral(".") + QString::fromLatin1(name), field(name), QString::fromUtf8(caption)};
    };
    auto address = [&c](const char* zip, const char* line1, const char* line2) {
        return c.text(QString::fromLatin1(zip)) + QLatin1Char(' ') + c.trimmed(QString::fromLatin1(line1)) +
               QLatin1Char(' ') + c.trimmed(QString::fromLatin1(line2));
    };
    // Only the part SplitAtBytes cuts from KVM33 at 40 bytes fills the .KVM33 token. The .ADDR2_
    // token still uses the whole field.
    QString officeLine2, rest;
    SplitAtBytes(field("KVM33"), 0, 40, officeLine2, rest);
    QList<TemplateItem> items = {
        {QStringLiteral(".SEQ"), QString::asprintf("%4d", seq), QStringLiteral("순번")},
        {QStringLiteral(".KVM05"), c.trimmed(QStringLiteral("KVM05")),
         withWeb ? QStringLiteral("관리번호") : QStringLiteral("업체번호")},
        item("KVM07", "구분일자"), item("KVM01", "업체명"), item("KVC08", "대표자명"), item("KVC06", "구분코드"),
        item("KVC18", "담당자명"), item("KVC19", "담당직책"), item("KVC09", "개업일자"), item("KVC12", "년매출액"),
        item("KVC13", "종업원수"), item("KVM21", "사업부:우편번호"), item("KVM22", "사업부:시,구,동"),
        item("KVM23", "사업부:번지,호"), item("KVM27", "사업부:전화번호"), item("KVM28", "사업부:팩스번호"),
        item("KVM31", "본  사:우편번호"), item("KVM32", "본  사:시,구,동"),
        {QStringLiteral(".KVM33"), officeLine2, QStringLiteral("본  사:번지,호")},
        item("KVM34", "본  사:전화번호"), item("KVM35", "본  사:팩스번호"), item("KVM04", "분류"),
    };
    // C2 lists the free fields in the order KVC41 to KVC44. C1 swaps KVC42 and KVC43, so its 기타(2)
    // is KVC43.
    if (withWeb)
        items << item("KVC41", "기타(1)") << item("KVC42", "기타(2)") << item("KVC43", "기타(3)")
              << item("KVC44", "기타(4)");
    else
        items << item("KVC41", "기타(1)") << item("KVC43", "기타(2)") << item("KVC42", "기타(3)")
              << item("KVC44", "기타(4)");
    items << item("KVM12", "휴대폰#1") << item("KVM13", "휴대폰#2")
          << TemplateItem{QStringLiteral(".ADDR1_"), address("KVM21", "KVM22", "KVM23"), QStringLiteral("사업부주소")}
          << TemplateItem{QStringLiteral(".ADDR2_"), address("KVM31", "KVM32", "KVM33"), QStringLiteral("본사주소")};
    // Only C2 ends with the e-mail and home-page tokens.
    if (withWeb)
        items << item("KVM18", "E-Mail") << item("KVM40", "HomePage");
    return items;
}

QList<TemplateItem> c1Items(const QtTable& c, int seq)
{
    return wideItems(c, seq, false);
}

QList<TemplateItem> c2Items(const QtTable& c, int seq)
{
    return wideItems(c, seq, true);
}

// Line numbers count from 1, as the layouts are described.
const CompanyListLayout kC0{QStringLiteral("KVprt#C0.txt"), QStringLiteral("KVPRT#C0"), 11, 6, 7, 8, 9, 10, 10, c0Items};
const CompanyListLayout kC1{QStringLiteral("KVprt#C1.txt"), QStringLiteral("KVPRT#C1"), 18, 10, 11, 12, 16, 17, 10,
                            c1Items};
const CompanyListLayout kC2{QStringLiteral("KVprt#C2.txt"), QStringLiteral("KVPRT#C2"), 18, 10, 11, 12, 16, 17, 10,
                            c2Items};

} // namespace

KVPrtC0::KVPrtC0() : CompanyListPrinter(kC0) {}
KVPrtC1::KVPrtC1() : CompanyListPrinter(kC1) {}
KVPrtC2::KVPrtC2() : CompanyListPrinter(kC2) {}

// When the key is missing the default is "0". The value is trimmed, so " 1" selects C1.
QString ReadCompanyListForm()
{
    return IniFile(settingsFile(kSettingsFile)).readString(kSection, kKey, QStringLiteral("0")).trimmed();
}

// The settings folder is made first. If that fails, the write is skipped and the failing status
// goes to ShowTableError.
bool WriteCompanyListForm(const QString& form)
{
    xb::Status s = ensureSettingsFolder();
    if (s)
        s = IniFile(settingsFile(kSettingsFile)).writeString(kSection, kKey, form);
    return ShowTableError(s);
}

void PrintCompanyList(bool rangeSelectable, bool presetFromTop, QtTable& companies)
{
    const QString form = ReadCompanyListForm();
    std::unique_ptr<CompanyListPrinter> printer;
    if (form == QLatin1String("0"))
        printer = std::make_unique<KVPrtC0>();
    else if (form == QLatin1String("1"))
        printer = std::make_unique<KVPrtC1>();
    else if (form == QLatin1String("2"))
        printer = std::make_unique<KVPrtC2>();
    // Any value other than "0", "1" or "2" shows a message naming the stored value, and nothing is
    // printed.
    if (!printer) {
        ShowMessageOK(QStringLiteral("업체명부 양식이 지정되지 않았습니다. (REP_FORM = \"%1\")\r\r"
                                     "환경설정에서 양식을 선택하신 후 다시 작업바랍니다.")
                          .arg(form));
        return;
    }
    printer->DataSet = &companies;
    printer->RangeSelectable = rangeSelectable;
    printer->PresetFromTop = presetFromTop;
    printer->PrintList(QStringLiteral("업체명부"));
}

void CompanyListPrinter::PrintList(const QString& title)
{
    // Returns without a message when there is no open table or when the template cannot be loaded.
    if (!DataSet || !DataSet->isOpen())
        return;
    QStringList lines;
    if (!LoadPrintForm(TemplateFileName(layout_.templateFile), lines, layout_.lastLine))
        return;

    TxDBReport report;
    report.UseTable(DataSet->engine());
    report.Title = title;
    report.ReportId = layout_.formName;
    report.FooterLines = layout_.footerReserved;
    report.FontSize = 7;
    report.RangeSelectable = RangeSelectable;
    report.FromFirst = PresetFromTop;

    // The title is centred in the width of the template's first line.
    const QString centredTitle = CenterText(title, TextLength(lines.value(0)));
    int page = 1;
    int seq = 0;
    bool afterHeader = false;
    // Template lines count from 1, hence line - 1. Each line is printed one row below the job's
    // current line.
    auto print = [&](int line, const QList<TemplateItem>& items) {
        report.Job->PrintText(report.Job->GetLine() + 1, 1, FillTemplateLine(lines.value(line - 1), items));
    };
    // A run resets the page and sequence counters, so a repeated report numbers again from 1.
    report.OnStart = [&] {
        page = 1;
        seq = 0;
    };
    // Header lines go to the rows matching their own line numbers. Page is raised after use, so
    // the first page shows "  1".
    report.OnPageHeader = [&] {
        const QList<TemplateItem> items = {{QStringLiteral(".TITLE"), centredTitle, {}},
                                           {QStringLiteral(".DATE"), DateToDotText(currentDate()), {}},
                                           {QStringLiteral(".PG"), QString::number(page).rightJustified(3), {}}};
        for (int n = 1; n <= layout_.headLines; ++n)
            report.Job->PrintText(n, 1, FillTemplateLine(lines.value(n - 1), items));
        ++page;
        afterHeader = true;
    };
    report.OnDetail = [&] {
        const QList<TemplateItem> items = layout_.items(*DataSet, ++seq);
        // The separator is printed only between rows on the same page, never directly under a page
        // header.
        if (!afterHeader)
            print(layout_.separator, items);
        // Items are built with ++seq, so the first row is 1. The same items fill every detail line
        // and the spreadsheet row.
        for (int n = layout_.detailFirst; n <= layout_.detailLast; ++n)
            print(n, items);
        report.Job->WriteExcelRow(items);
        afterHeader = false;
    };
    // The two footer lines start at footerFirst and carry no tokens.
    report.OnPageFooter = [&] {
        print(layout_.footerFirst, {});
        print(layout_.footerFirst + 1, {});
    };
    // The run walks the table: its views stay still, and the record shown comes back.
    TableWalk walk(*DataSet);
    // Whatever status ending the walk returns is reported through ShowTableError once the run is
    // over.
    report.RunReport();
    ShowTableError(walk.end());
}

} // namespace nq
