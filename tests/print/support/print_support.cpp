#include "print_support.h"

#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "print/form_prt_page_set_up.h"

#include <gtest/gtest.h>


namespace nq::test {

void SetDataFolder(const QString& folder)
{
    ASSERT_TRUE(ensureSettingsFolder().ok());
    ASSERT_TRUE(programUserIni().writeString(QString::fromLatin1(kServerSection), QStringLiteral("ServerName"), folder).ok());
}

ScriptedDialog::ScriptedDialog(QList<DialogAnswer> answers, PrintSettings printSettings)
    : settings(std::move(printSettings)), answers_(std::move(answers))
{
    SetPageSetupRunner([this](TxPrtOn& job, const QString&) {
        ++shown;
        excelOffered = job.ExcelAllowed;
        const DialogAnswer answer = answers_.isEmpty() ? DialogAnswer{QStringLiteral("EXIT")} : answers_.takeFirst();
        PrintSettings s = settings;
        ApplyPresets(job, s);
        s.targetMode = answer.range;
        s.copies = answer.copies;
        s.loopMenu = answer.repeat;
        ApplySettingsToJob(job, s, Printers().printerNames().isEmpty()
                                       ? FallbackPage()
                                       : Printers().metrics(Printers().defaultPrinterName(), s.landscape()));
        job.Target = answer.target;
        job.TextFileName = answer.textFile;
        job.PrinterName = Printers().defaultPrinterName();
    });
}

ScriptedDialog::~ScriptedDialog()
{
    SetPageSetupRunner({});
}

} // namespace nq::test
