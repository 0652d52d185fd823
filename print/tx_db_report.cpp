#include "print/tx_db_report.h"

namespace nq {

namespace {

void call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

} // namespace

void TxDBReport::RunReport()
{
    const std::uint32_t remembered = records_->recNo();
    createJob(QStringLiteral("ALL"), true);
    dialogLoop([&] {
        if (!isOutputTarget(true))
            return;
        if (Job->Range == QStringLiteral("처음부터"))
            runRecords(std::nullopt);
        else if (Job->Range == QStringLiteral("현재이하"))
            runRecords(remembered);
    });
}

void TxDBReport::runRecords(std::optional<std::uint32_t> start)
{
    if (!openTarget())
        return;
    showStatus();
    for (int copy = 1; copy <= copies() && !cancelled(); ++copy) {
        runCopy(start);
        if (copies() > 1 && copy < copies() && !cancelled())
            Job->NewPage();
    }
    closeStatus();
    closeTarget();
}

void TxDBReport::runCopy(std::optional<std::uint32_t> start)
{
    if (start)
        records_->goTo(*start);
    else
        records_->goTop();
    call(OnStart);
    call(OnPageHeader);
    while (!cancelled()) {
        if (records_->eof()) {
            if (!OnEndOfTable) {
                call(OnPageFooter);
                return;
            }
            if (!OnEndOfTable())
                return;
            records_->goTop();
            if (records_->eof())
                return; // nothing left to go on with
        }
        if (Job->GetLine() > Job->UsableLines - FooterLines) {
            call(OnPageFooter);
            Job->NewPage();
            call(OnPageHeader);
        }
        setStatusPage();
        call(OnDetail);
        records_->skip();
    }
}

} // namespace nq
