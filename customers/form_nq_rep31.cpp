/*
 * Runs the registered-customers report on the shared date scope dialog. Each show the program
 * makes reopens the customer table, and printing is enabled only when the open succeeds and the
 * print right is held. confirm turns the chosen scope into an xBase filter on that table, then
 * prints NQPrt31 under reportTitle. done closes the table once the window is hidden.
 */
#include "customers/form_nq_rep31.h"

#include "customers/nq_prt31.h"

#include "common/data/customer_tables.h"
#include "common/settings/rights.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/tx_edit.h"
#include "xbase/expr.h"

#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace nq {

namespace {

QString quoted(const QString& value)
{
    return QString::fromStdString(xb::quoteLiteral(value.toStdString()));
}

} // namespace

FormNQRep31::FormNQRep31(QWidget* parent)
    : FormKVScope92(QStringLiteral("NQRep31"), 330, 360, QStringLiteral("등록일자 범위지정"), parent)
{
    setWindowTitle(QStringLiteral(" 보고서 (기간별 고객등록현황)"));
    confirmButton()->setText(QStringLiteral("보고서 인쇄[F12]"));
    cancelButton()->setText(QStringLiteral("작업완료[Esc]"));
}

void FormNQRep31::showEvent(QShowEvent* event)
{
    FormKVScope92::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only a show made by the program reopens the table.
    if (event->spontaneous())
        return;
    customers_.close();
    const xb::Status opened = OpenTableNQM(QString(), customers_, false, false);
    confirmButton()->setEnabled(opened && CanPrint());
    ShowTableError(opened);
}

QString FormNQRep31::reportTitle() const
{
    if (choiceButton(OneDay)->isChecked())
        return QStringLiteral("고객등록현황 ( 일별: ") + dayEdit()->text() + QStringLiteral(" )");
    if (choiceButton(OneMonth)->isChecked())
        return QStringLiteral("고객등록현황 ( 월별: ") + monthEdit()->text() + QStringLiteral(" )");
    return QStringLiteral("고객등록현황 ( 기간별: ") + fromEdit()->text() + QStringLiteral(" ~ ") + toEdit()->text() +
        QStringLiteral(" )");
}

QString FormNQRep31::reportFilter() const
{
    if (choiceButton(OneDay)->isChecked())
        return QStringLiteral("KVM07 = ") + quoted(dayEdit()->text());
    // The month box holds YYYY.MM, so only the first seven characters of the stored date are
    // compared.
    if (choiceButton(OneMonth)->isChecked())
        return QStringLiteral("substr(KVM07,1,7) = ") + quoted(monthEdit()->text());
    // The period includes both ends and compares the dates as text; the shared YYYY.MM.DD layout
    // makes text order follow calendar order.
    return QStringLiteral("KVM07 >= ") + quoted(fromEdit()->text()) + QStringLiteral(" .and. KVM07 <= ") +
        quoted(toEdit()->text());
}

void FormNQRep31::confirm()
{
    // The button's state carries both the open result and the print right, and confirm can be
    // reached without a click.
    if (!confirmButton()->isEnabled())
        return;
    xb::Status filtered;
    {
        WaitCursor wait;
        filtered = customers_.setFilter(reportFilter());
    }
    if (!ShowTableError(filtered))
        return;
    NQPrt31 report;
    report.DataSet = &customers_;
    report.AllowRange = false;
    report.Print(reportTitle());
}

void FormNQRep31::done(int result)
{
    FormKVScope92::done(result);
    // The base may leave the window up for another report, so the table closes only once the
    // window is hidden.
    if (!isVisible())
        customers_.close();
}

} // namespace nq
