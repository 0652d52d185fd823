// Whole numbers laid out for the points reports and grids: a number mask's layout
// ("9,999,999", or "9.999,999" with a point before the millions), widened for a
// value with more digits than the mask has 9s, so a printed total is never cut
// (FormatNumberMask of common/text/routines_numbers.h, for a 64-bit value).
#pragma once

#include <QList>
#include <QString>

namespace nq {

struct TemplateItem;

QString FormatWholeNumber(long long value, const QString& mask);

// The page-head placeholders of the points reports: .TITLE centred over titleWidth
// bytes, .DATE today, .PG the page number in three places.
QList<TemplateItem> PageHeadItems(const QString& title, int titleWidth, int pageNo);

} // namespace nq
