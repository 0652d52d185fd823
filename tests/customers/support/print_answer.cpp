/*
 * Answers the first print job dialog while the object lives, with the default printer's metrics
 * and name, the given range as target mode and the given target; every later job gets "EXIT", and
 * the destructor clears the runner.
 */
#include "support/print_answer.h"

#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"
#include "print/print_settings.h"
#include "print/prt_on.h"

namespace nq::test {

PrintAnswer::PrintAnswer(const QString& target, const QString& range)
{
    SetPageSetupRunner([this, target, range](TxPrtOn& job, const QString&) {
        if (answered_) {
            job.Target = QStringLiteral("EXIT");
            return;
        }
        answered_ = true;
        PrintSettings s;
        ApplyPresets(job, s);
        s.targetMode = range;
        ApplySettingsToJob(job, s, Printers().metrics(Printers().defaultPrinterName(), false));
        job.Target = target;
        job.PrinterName = Printers().defaultPrinterName();
    });
}

PrintAnswer::~PrintAnswer()
{
    SetPageSetupRunner({});
}

} // namespace nq::test
