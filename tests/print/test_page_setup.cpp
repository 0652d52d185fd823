// The print job dialog: saved settings, presets, the page without printers, the
// refused character grid, and the template editor.
#include "print/form_prt_page_set_up.h"
#include "print/prt_on.h"
#include "print/printer_choice_dialog.h"

#include "common/settings/messages.h"
#include "platform/ini_file.h"
#include "platform/shell_service.h"
#include "common/settings/app_folders.h"
#include "support/print_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace nq;
using namespace nq::test;

namespace {

class PageSetupDialog : public ::testing::Test {
protected:
    IniFile printIni() const { return IniFile(settingsFile(QStringLiteral("KVPRINT.INI"))); }

    TempProgramFolder program;
    MessageRecorder messages;
    RecordingShellService shell;
    TxPrtOn job;
};

} // namespace

TEST_F(PageSetupDialog, PresetsAreGreyedAndSavedWithAllFifteenKeys)
{
    job.FontSize = 7;
    job.LPI = 11;
    job.LeftMargin = -1;
    job.CPI = QStringLiteral("0"); // not above "0": the saved value stays in charge
    FormPrtPageSetUp dialog(job, QStringLiteral("KVPRT#93"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 인쇄작업 KVPRT#93"));
    EXPECT_FALSE(dialog.fontSizeBox()->isEnabled());
    EXPECT_FALSE(dialog.lpiBox()->isEnabled());
    EXPECT_EQ(dialog.leftMarginBox()->value(), 0);
    EXPECT_FALSE(dialog.leftMarginBox()->isEnabled());
    EXPECT_TRUE(dialog.cpiBox()->isEnabled());
    EXPECT_EQ(dialog.rangeBox()->currentText(), QStringLiteral("처음부터"));
    EXPECT_FALSE(dialog.rangeBox()->isEnabled());
    EXPECT_FALSE(dialog.excelButton()->isEnabled());
    EXPECT_FALSE(dialog.editButton()->isEnabled()); // no template in the data folder

    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F6);
    EXPECT_EQ(dialog.Target(), QStringLiteral("SCR"));
    const IniFile ini = printIni();
    EXPECT_EQ(ini.keys(QStringLiteral("KVPRT#93")).size(), 15);
    EXPECT_EQ(ini.readInteger(QStringLiteral("KVPRT#93"), QStringLiteral("FONTSIZE"), 0), 7);
    EXPECT_EQ(ini.readInteger(QStringLiteral("KVPRT#93"), QStringLiteral("LPI"), 0), 11);
    EXPECT_EQ(ini.readString(QStringLiteral("KVPRT#93"), QStringLiteral("FONTNAME"), {}), QStringLiteral("굴림체"));
}

TEST_F(PageSetupDialog, WithoutPrintersThePageIsTheFallbackAndPrintingIsRefused)
{
    RecordingPrinters none({});
    ScopedPrinters usePrinters(none);
    FormPrtPageSetUp dialog(job, QStringLiteral("KVPRT#93"));
    EXPECT_EQ(dialog.capacityLabel()->text(), QStringLiteral("  90 Line   93 Char"));
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F5);
    EXPECT_EQ(dialog.Target(), QStringLiteral("EXIT"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("현재 설치되어있는 프린터가 없으므로 프린터로의 인쇄는 불가능합니다"));
    dialog.TakeChoices(job);
    EXPECT_EQ(job.LinesPerPage, 90);
    EXPECT_EQ(job.CharsPerLine, 93);
    EXPECT_EQ(job.UsableLines, 88) << "the lines after the top margin of 2";
}

TEST_F(PageSetupDialog, ACharacterGridOfZeroIsRefusedWithAMessage)
{
    RecordingPrinters none({});
    ScopedPrinters fallbackPage(none);
    for (const char* cpi : {"0", "abc"}) {
        messages.clear();
        FormPrtPageSetUp dialog(job, QStringLiteral("KVPRT#94"));
        dialog.show();
        dialog.cpiBox()->setCurrentText(QString::fromLatin1(cpi));
        QTest::keyClick(&dialog, Qt::Key_F6);
        EXPECT_EQ(messages.count(), 1) << cpi;
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open to correct the spacing";
        dialog.cpiBox()->setCurrentText(QStringLiteral("15"));
        QTest::keyClick(&dialog, Qt::Key_F6);
        EXPECT_EQ(dialog.Target(), QStringLiteral("SCR"));
        dialog.TakeChoices(job);
        EXPECT_EQ(job.CharsPerLine, 116);
    }
}

TEST_F(PageSetupDialog, TemplateEditorGetsThePathAsAnArgument)
{
    const QString data = program.path() + QStringLiteral("DATA");
    program.writeFile(QStringLiteral("DATA/Sys/kvprt#95.txt"), "x");
    SetDataFolder(data);
    FormPrtPageSetUp dialog(job, QStringLiteral("KVPRT#95"));
    ASSERT_TRUE(dialog.editButton()->isEnabled());
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F8);
    EXPECT_EQ(dialog.Target(), QStringLiteral("EXIT"));
    ASSERT_EQ(shell.requests.size(), 1);
    EXPECT_TRUE(shell.requests[0].target.endsWith(QStringLiteral("/Sys/kvprt#95.txt"))) << qPrintable(shell.requests[0].target);
}

TEST_F(PageSetupDialog, PrinterSetupToLandscapeStoresOrientation2)
{
    RecordingPrinters printers({QStringLiteral("First"), QStringLiteral("Second")});
    printers.setupPrinter = QStringLiteral("Second");
    printers.setupLandscape = true;
    ScopedPrinters usePrinters(printers);
    FormPrtPageSetUp dialog(job, QStringLiteral("KVPRT#96"));
    dialog.show();
    dialog.printerButton()->click();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.Target(), QStringLiteral("EXIT"));
    dialog.TakeChoices(job);
    EXPECT_EQ(job.PrinterName, QStringLiteral("Second"));
    EXPECT_TRUE(job.PrinterLandscape);
    EXPECT_EQ(printIni().readInteger(QStringLiteral("KVPRT#96"), QStringLiteral("ORIENTATIONS"), 0), 2);
    EXPECT_EQ(printIni().readInteger(QStringLiteral("KVPRT#96"), QStringLiteral("PRINTERINDEX"), 0), 1);
}

TEST_F(PageSetupDialog, AutoStartPressesStartByItself)
{
    RecordingPrinters printers({QStringLiteral("Recorder")});
    ScopedPrinters usePrinters(printers);
    job.AutoStart = true;
    RunPrintJobDialog(job, QStringLiteral("KVPRT#97"));
    EXPECT_EQ(job.Target, QStringLiteral("PRT"));
    EXPECT_EQ(job.PrinterName, QStringLiteral("Recorder"));
}

// Every PC has the PDF file printer after the system's own: it is the default where
// there is no other, the set-up chooses it, and a document on it becomes a file in
// DOC that the desktop opens (or whose place is said when nothing opens it).
TEST_F(PageSetupDialog, ThePdfFilePrinterFollowsTheSystemsPrinters)
{
    SystemPrinters system;
    ASSERT_FALSE(system.printerNames().isEmpty());
    EXPECT_EQ(system.printerNames().last(), kPdfFilePrinterName);
    EXPECT_EQ(system.printerNames().count(kPdfFilePrinterName), 1);
    const PageMetrics a4 = system.metrics(kPdfFilePrinterName, false);
    EXPECT_EQ(a4.dpiY, 600);
    EXPECT_GT(a4.heightPx, a4.widthPx);

    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* choice = dynamic_cast<PrinterChoiceDialog*>(QApplication::activeModalWidget())) {
            choice->findChild<QComboBox*>(QStringLiteral("printers"))->setCurrentText(kPdfFilePrinterName);
            for (QRadioButton* side : choice->findChildren<QRadioButton*>())
                if (side->text() == QStringLiteral("가로방향"))
                    side->setChecked(true);
            QTest::keyClick(choice, Qt::Key_F12);
        }
    });
    answer.start();
    QString name;
    bool landscape = false;
    ASSERT_TRUE(system.runSetupDialog(name, landscape));
    answer.stop();
    EXPECT_EQ(name, kPdfFilePrinterName);
    EXPECT_TRUE(landscape);

    for (const bool opens : {true, false}) {
        shell.result = opens;
        auto canvas = system.open(kPdfFilePrinterName, true);
        ASSERT_TRUE(canvas->begin(QStringLiteral("거래처 라벨/목록")));
        canvas->drawText(100, 100, QStringLiteral("인쇄"));
        canvas->end();
        ASSERT_FALSE(shell.requests.isEmpty());
        const QString file = shell.requests.last().target;
        EXPECT_TRUE(QFileInfo(file).size() > 0) << qPrintable(file);
        EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(program.path() + QStringLiteral("DOC")).absolutePath());
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("거래처_라벨_목록_")));
        if (!opens) {
            EXPECT_EQ(messages.lastText(), QStringLiteral("PDF 파일로 저장하였습니다.\r") + QDir::toNativeSeparators(file));
        }
    }
    EXPECT_EQ(shell.requests.size(), 2);
    EXPECT_NE(shell.requests[0].target, shell.requests[1].target);
}
