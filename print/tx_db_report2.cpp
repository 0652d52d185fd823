#include "print/tx_db_report2.h"

#include <QApplication>

namespace nq {

void TxDBReport2::RunReport()
{
    const std::uint32_t remembered = records_->recNo();
    createJob(QStringLiteral("ONE"), false);
    dialogLoop([&] {
        if (!isOutputTarget(false))
            return;
        if (Job->Range == QStringLiteral("처음부터")) {
            records_->goTop();
            printRange(records_->recNo(), false);
        } else if (Job->Range == QStringLiteral("현재위치")) {
            records_->goTo(remembered);
            printRange(remembered, true);
        } else if (Job->Range == QStringLiteral("현재이하")) {
            records_->goTo(remembered);
            printRange(remembered, false);
        }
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
    if (currentOnly)
        printCurrent();
    else
        printAllFrom(start);
    closeStatus();
    if (!WalkOnly)
        closeTarget();
}

void TxDBReport2::printAllFrom(std::uint32_t start)
{
    bool first = true;
    for (int copy = 1; copy <= copies() && !cancelled(); ++copy) {
        records_->goTo(start);
        while (!records_->eof() && !cancelled()) {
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
            records_->skip();
        }
    }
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
