/*
 * Formats whole numbers through a number mask and builds the points reports' page-head
 * placeholders, both assembled from shared text routines and the clock.
 */
#include "customers/report_numbers.h"

#include "common/text/routines_dates.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"
#include "print/print_form.h"

namespace nq {

QString FormatWholeNumber(long long value, const QString& mask)
{
    return FormatNumberMask(QString::number(value), mask);
}

QList<TemplateItem> PageHeadItems(const QString& title, int titleWidth, int pageNo)
{
    // rightJustified pads to three places but never truncates, so page 1234 stays four characters.
    return {{QStringLiteral(".TITLE"), CenterText(title, titleWidth), {}},
            {QStringLiteral(".DATE"), DateToDotText(currentDate()), {}},
            {QStringLiteral(".PG"), QString::number(pageNo).rightJustified(3), {}}};
}

} // namespace nq
