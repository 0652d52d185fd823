#include "support/report_dialog.h"

#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"
#include "print/print_settings.h"
#include "print/prt_on.h"

#include <QDir>
#include <QFile>

namespace nq::test {

ScriptedReportDialog::ScriptedReportDialog()
{
    SetPageSetupRunner([this](TxPrtOn& job, const QString&) {
        PrintSettings s;
        const PresetLocks locks = ApplyPresets(job, s);
        ApplySettingsToJob(job, s, Printers().metrics(Printers().defaultPrinterName(), s.landscape()));
        job.Target = targets.isEmpty() ? QStringLiteral("EXIT") : targets.takeFirst();
        rangeOffered = !locks.range;
        job.Range = locks.range ? s.targetMode : range.isEmpty() ? QStringLiteral("처음부터") : range;
        job.PrinterName = Printers().defaultPrinterName();
        usableLines = job.UsableLines;
        ++shown;
    });
}

ScriptedReportDialog::~ScriptedReportDialog()
{
    SetPageSetupRunner({});
}

void InstallShippedTemplates(const QString& dataFolder)
{
    QDir().mkpath(dataFolder + "/sys");
    const QString shipped = QStringLiteral(NQ_SOURCE_DIR "/setup/templates/");
    for (const QString& name : QDir(shipped).entryList(QDir::Files))
        QFile::copy(shipped + name, dataFolder + "/sys/" + name);
}

} // namespace nq::test
