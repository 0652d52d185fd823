#include "print/tx_db_report2.h"

#include <QApplication>

namespace nq {

void TxDBReport2::RunReport()
{
    const std::uint32_t remembered = records_->recNo();
    createJob(QStringLiteral("ONE"), false);
    Job->OwnOutput = WalkOnly;
    dialogLoop([&] {
        if (!isOutputTarget(false))
            return;
        const bool fromTop = Job->Range == QStringLiteral("처음부터");
        const bool currentOnly = Job->Range == QStringLiteral("현재위치");
        if (!fromTop && !currentOnly && Job->Range != QStringLiteral("현재이하"))
            return;
        if (currentOnly && !currentToPrint(remembered))
            return;
        const std::optional<std::uint32_t> from = fromTop ? std::nullopt : fromCurrent(remembered);
        // Nothing is printed from a record the cursor could not go to.
        if (const xb::Status placed = from ? records_->goTo(*from) : records_->goTop(); !placed) {
            tellStopped(placed);
            return;
        }
        const std::uint32_t start = from ? *from : records_->recNo();
        if (OnRange) {
            if (!OnRange(currentOnly))
                return;
            if (const xb::Status back = records_->goTo(start); !back) {
                tellStopped(back);
                return;
            }
        }
        printRange(start, currentOnly);
    });
}

void TxDBReport2::printRange(std::uint32_t start, bool currentOnly)
{
    if (!WalkOnly) {
        if (!openTarget())
            return;
        if (printing() && Job->Bold) {
            // Impact printers of these makes switch to their emphasised mode.
            const QString name = Job->PrinterName.toUpper();
            if (name.contains(QLatin1String("ADP")) || name.contains(QLatin1String("WTP")))
                Job->PrintRawAtOrigin(QStringLiteral("\x1b" "E" "\x01"));
        }
    }
    showStatus();
    xb::Status s;
    if (currentOnly)
        printCurrent();
    else
        s = printAllFrom(start);
    closeStatus();
    tellStopped(s);
    if (!WalkOnly)
        closeTarget();
}

xb::Status TxDBReport2::printAllFrom(std::uint32_t start)
{
    bool first = true;
    xb::Status s;
    for (int copy = 1; s && copy <= copies() && !cancelled(); ++copy) {
        for (s = records_->goTo(start); s && !records_->eof() && !cancelled(); s = records_->skip()) {
            setStatusPage();
            if (cancelled())
                break;
            if (OnStart)
                OnStart();
            if (!first && !WalkOnly)
                Job->NewPage();
            first = false;
            if (OnDocument)
                OnDocument();
        }
    }
    return s;
}

void TxDBReport2::printCurrent()
{
    for (int copy = 1; copy <= copies(); ++copy) {
        setStatusPage();
        if (cancelled())
            break;
        if (OnStart)
            OnStart();
        if (OnDocument)
            OnDocument();
        if (copy < copies() && !WalkOnly)
            Job->NewPage();
    }
}

} // namespace nq
