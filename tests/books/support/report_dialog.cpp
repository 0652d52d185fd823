/*
 * A page setup runner that answers each print job dialog from a script, recording what the last
 * job offered and used, plus copying of the shipped templates and the reference rule for which
 * records a print range names.
 */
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
        if (whileShown)
            whileShown();
        PrintSettings s;
        const PresetLocks locks = ApplyPresets(job, s);
        ApplySettingsToJob(job, s, Printers().metrics(Printers().defaultPrinterName(), s.landscape()));
        // Targets are taken front first; once the list is used up every further showing answers
        // "EXIT".
        job.Target = targets.isEmpty() ? QStringLiteral("EXIT") : targets.takeFirst();
        rangeOffered = !locks.range;
        // When the presets lock the range, the settings' targetMode wins over the wished `range`.
        job.Range = locks.range ? s.targetMode : range.isEmpty() ? QStringLiteral("처음부터") : range;
        rangeUsed = job.Range;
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
    // QFile::copy does not overwrite, so a template already in sys is kept.
    for (const QString& name : QDir(shipped).entryList(QDir::Files))
        QFile::copy(shipped + name, dataFolder + "/sys/" + name);
}

QStringList RecordsTheRangeNames(const QStringList& inRange, const QString& here, const QString& mode)
{
    // With inRange {a,b,c}: here b under "현재이하" gives {b,c}; here x gives {a,b,c}, and "현재위치"
    // gives none.
    const qsizetype at = here.isEmpty() ? -1 : inRange.indexOf(here);
    if (mode == QStringLiteral("현재위치"))
        return at < 0 ? QStringList() : QStringList{here};
    if (mode == QStringLiteral("현재이하") && at >= 0)
        return inRange.mid(at);
    return inRange;
}

} // namespace nq::test
