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
            runRecords(fromCurrent(remembered));
        else if (Job->Range == QStringLiteral("현재위치") && currentToPrint(remembered))
            runRecords(remembered, true);
    });
}

void TxDBReport::runRecords(std::optional<std::uint32_t> start, bool onlyStart)
{
    if (!openTarget())
        return;
    showStatus();
    xb::Status s;
    for (int copy = 1; s && copy <= copies() && !cancelled(); ++copy) {
        s = runCopy(start, onlyStart);
        if (s && copies() > 1 && copy < copies() && !cancelled())
            Job->NewPage();
    }
    closeStatus();
    tellStopped(s);
    closeTarget();
}

xb::Status TxDBReport::runCopy(std::optional<std::uint32_t> start, bool onlyStart)
{
    xb::Status s = start ? records_->goTo(*start) : records_->goTop();
    lastRowBehind_ = false;
    call(OnStart);
    call(OnPageHeader);
    for (;;) {
        for (; s && !records_->eof() && !cancelled(); s = records_->skip()) {
            if (Job->GetLine() > Job->UsableLines - FooterLines) {
                call(OnPageFooter);
                Job->NewPage();
                call(OnPageHeader);
            }
            setStatusPage();
            call(OnDetail);
            if (onlyStart) {
                // The current record alone, on a page of the report with its footer.
                lastRowBehind_ = true;
                call(OnPageFooter);
                return s;
            }
        }
        if (!s || cancelled())
            return s;
        // The end of the table.
        if (!OnEndOfTable) {
            lastRowBehind_ = true;
            call(OnPageFooter);
            return s;
        }
        if (!OnEndOfTable())
            return s;
        s = records_->goTop();
        if (s && records_->eof())
            return s; // nothing left to go on with
    }
}

} // namespace nq
