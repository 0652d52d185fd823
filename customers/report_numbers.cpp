#include "customers/report_numbers.h"

#include "common/text/routines_dates.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"
#include "print/print_form.h"

namespace nq {

QString FormatWholeNumber(long long value, const QString& mask)
{
    const QString digits = QString::number(value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                      : static_cast<unsigned long long>(value));
    if (digits.size() <= mask.count(u'9'))
        return FormatNumberMask(QString::number(value), mask);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return value < 0 ? u'-' + out : out;
}

QList<TemplateItem> PageHeadItems(const QString& title, int titleWidth, int pageNo)
{
    return {{QStringLiteral(".TITLE"), CenterText(title, titleWidth), {}},
            {QStringLiteral(".DATE"), DateToDotText(currentDate()), {}},
            {QStringLiteral(".PG"), QString::number(pageNo).rightJustified(3), {}}};
}

} // namespace nq
