/*
 * Prints one receipt per consultation the report walks. Each receipt fills the first 13 template
 * lines with the consultation's KVFRONT01 to KVFRONT12 fields and the first five memo lines. Print
 * loads the template once and reads the printer path once. It then gives TxDBReport2 a per-record
 * callback: with a path, ReceiptBytes turns the lines into a byte stream written to that device;
 * without one, ReceiptLines gives plain text to the print job. Both paths share receiptItems and
 * withSizes, and they differ only in whether the size markers become commands or are dropped.
 */
#include "customers/kv_prt3_l.h"

#include "customers/kv_prt3_f.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "platform/device_port.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "print/print_form.h"
#include "print/tx_db_report2.h"

#include <tuple>

namespace nq {
namespace {

// Only the first kReceiptLines of the loaded template are ever filled; the other lines are read
// and left unused.
constexpr int kLastTemplateLine = 98;   // 99 lines are read
constexpr int kReceiptLines = 13;
constexpr int kFeedLines = 5;

// Size markers, tested in this order, and the character-size command of each.
const struct {
    const char* marker;
    char size;
} kSizes[] = {{".R2C2", 0x12}, {".R2C1", 0x02}, {".R1C2", 0x10}, {".R1C1", 0x00}};

// .SEQ is always given an empty value. A memo shorter than five lines leaves the rest empty, since
// value(i) returns an empty string past the end: a two-line memo leaves .MEMO3 to .MEMO5 blank.
QList<TemplateItem> receiptItems(const QtTable& t)
{
    QList<TemplateItem> items = {{QStringLiteral(".SEQ"), QString(), QString()}};
    for (int i = 1; i <= 12; ++i) {
        const QString number = QString::asprintf("%02d", i);
        items.append({QStringLiteral(".F") + number, t.text(QStringLiteral("KVFRONT") + number), QString()});
    }
    const QStringList memo = ConsultationMemoLines(t.memo(QStringLiteral("KVFRONT88")));
    for (int i = 0; i < 5; ++i)
        items.append({QStringLiteral(".MEMO") + QString::number(i + 1), memo.value(i), QString()});
    return items;
}

// Every marker (any case) replaced by its command, or dropped when command is false.
QByteArray withSizes(QByteArray line, bool command)
{
    // Case is ignored by searching an uppercased copy, which keeps the same length, so its
    // positions apply to line. The search resumes past the inserted bytes, so a command is never
    // scanned again. When markers are dropped it resumes at the same spot, so "A.R1C1.R1C1B"
    // becomes "AB".
    for (const auto& s : kSizes) {
        const QByteArray marker(s.marker);
        const QByteArray replacement = command ? QByteArray("\x1d\x21", 2) + s.size : QByteArray();
        for (qsizetype at = line.toUpper().indexOf(marker); at >= 0;
             at = line.toUpper().indexOf(marker, at + replacement.size()))
            line.replace(at, marker.size(), replacement);
    }
    return line;
}

} // namespace

QString ReceiptPort()
{
    return IniFile(settingsFile(QStringLiteral("KVFRONT.INI")))
        .readString(QString::fromLatin1(kReceiptPortSection), QString::fromLatin1(kReceiptPortKey), QString())
        .trimmed();
}

QByteArray KVPrt3L::ReceiptBytes(const QStringList& templateLines, const QtTable& consultation)
{
    const QList<TemplateItem> items = receiptItems(consultation);
    // The stream starts with this fixed six-byte prefix and ends, after the 13 lines and five
    // empty lines, with the three-byte sequence below. Lines are encoded to CP949 before markers
    // are replaced, so the command bytes are never re-encoded.
    QByteArray out("\x1b" "G" "\x01" "\x1b" "M" "0", 6);
    for (int i = 0; i < kReceiptLines; ++i)
        out += withSizes(toCp949(FillTemplateLine(templateLines.value(i), items)), true) + "\r\n";
    for (int i = 0; i < kFeedLines; ++i)
        out += "\r\n";
    out += QByteArray("\x1d" "V" "\x01", 3);
    return out;
}

QStringList KVPrt3L::ReceiptLines(const QStringList& templateLines, const QtTable& consultation)
{
    const QList<TemplateItem> items = receiptItems(consultation);
    QStringList out;
    for (int i = 0; i < kReceiptLines; ++i)
        out << fromCp949(withSizes(toCp949(FillTemplateLine(templateLines.value(i), items)), false));
    return out;
}

void KVPrt3L::Print(const QString& title)
{
    if (!DataSet || !DataSet->isOpen())
        return;
    QStringList lines;
    if (!LoadPrintForm(TemplateFileName(QStringLiteral("KVPRT#L1.TXT")), lines, kLastTemplateLine))
        return;
    // The path is read once per Print; an empty or blank setting selects the print-engine path
    // below.
    const QString port = ReceiptPort();

    TxDBReport2 driver;
    driver.Title = title;
    driver.ReportId = QStringLiteral("KVPRT#L1.TXT");
    driver.UseTable(DataSet->engine());
    driver.RangeSelectable = AllowRange == 1;
    driver.AutoStart = false;
    driver.LeftMargin = driver.TopMargin = driver.BottomMargin = -1;   // the receipt's own edges
    // Each record's 13 lines go to rows 1 to 13 of the job.
    if (port.isEmpty()) {
        driver.OnDocument = [&] {
            int line = 0;
            for (const QString& text : ReceiptLines(lines, *DataSet))
                driver.Job->PrintText(++line, 1, text);
        };
    } else {
        // The receipts go to the printer's device whatever command starts the run.
        driver.WalkOnly = true;
        driver.NoPreview = true;
        driver.OnDocument = [&] {
            QString why;
            // On a failed write, the run is marked cancelled and the message names the port and
            // the reason. Receipts already written for earlier records stay written.
            if (WriteToDevice(port, ReceiptBytes(lines, *DataSet), &why))
                return;
            if (driver.StatusWindow)
                driver.StatusWindow->Cancelled = true;   // no further receipt of this run
            ShowMessageOK(QStringLiteral("영수증프린터(") + port + QStringLiteral(")에 출력하지 못했습니다.\r\r") + why);
        };
    }
    // The run walks the table: its views stay still, and the record shown comes back.
    TableWalk walk(*DataSet);
    driver.RunReport();
    ShowTableError(walk.end());
}

} // namespace nq
