#include "invoices/issued_lines.h"

#include "common/data/locked_write.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/text/routines_text.h"
#include "invoices/invoice_parties.h"
#include "xbase/expr.h"

#include <QMap>
#include <QSet>

namespace nq {

const PartyLookup::Party& PartyLookup::of(const QString& number)
{
    auto it = cache_.find(number);
    if (it != cache_.end())
        return *it;
    Party party;
    if (parties_.isOpen()) {
        // A party that cannot be read shows blank, as one that is not there: the
        // columns and reports go on with the other lines.
        TableWalk walk(parties_);
        if (parties_.setOrder(QStringLiteral("JHDOC01")).ok()) {
            const xb::Result<bool> found = SeekParty(parties_, number);
            if (found && *found)
                party = {parties_.text(QStringLiteral("JHDOC01")), parties_.trimmed(QStringLiteral("JHDOC03")),
                         parties_.trimmed(QStringLiteral("JHDOC04")), parties_.trimmed(QStringLiteral("JHDOC12"))};
        }
        std::ignore = walk.end();
    }
    return *cache_.insert(number, party);
}

namespace {

QString quoted(const QString& text)
{
    return QString::fromStdString(xb::quoteLiteral(text.toStdString()));
}

const QString kLineDate = QStringLiteral("LST10+\".\"+LST11+\".\"+LST12");

} // namespace

QString IssuedReportTitle(IssuedReport report, const IssuedRange& range)
{
    const bool period = report == IssuedReport::Period;
    const QString dates = range.kind == 3 ? range.from + QStringLiteral(" ~ ") + range.to : range.from;
    if (period) {
        const QString kind = range.kind == 1   ? QStringLiteral("일별")
                             : range.kind == 2 ? QStringLiteral("월별")
                                               : QStringLiteral("기간별");
        return kind + QStringLiteral(" 발행내역 ( ") + dates + QStringLiteral(" )");
    }
    const QString kind = range.kind == 1   ? QStringLiteral("일별: ")
                         : range.kind == 2 ? QStringLiteral("월별: ")
                                           : QStringLiteral("기간별: ");
    return QStringLiteral("업체별 세금계산서 발행내역 ( ") + kind + dates + QStringLiteral(" )");
}

QString IssuedRangeFilter(const IssuedRange& range)
{
    switch (range.kind) {
    case 1: return QStringLiteral("(") + kLineDate + QStringLiteral(" == ") + quoted(range.from) + QStringLiteral(")");
    case 2: return QStringLiteral("(LST10+\".\"+LST11 == ") + quoted(range.from) + QStringLiteral(")");
    default:
        return QStringLiteral("(") + kLineDate + QStringLiteral(" >= ") + quoted(range.from) +
               QStringLiteral(") .and. (") + kLineDate + QStringLiteral(" <= ") + quoted(range.to) +
               QStringLiteral(")");
    }
}

xb::Result<QString> CompanyLinesCondition(QtTable& parties, const QString& name)
{
    const QString wanted = name.trimmed();
    QStringList numbers;
    TableWalk walk(parties);
    xb::Status s = parties.setOrder(QStringLiteral("JHDOC03"));
    if (s) {
        const xb::Result<bool> found = parties.seek(wanted);
        s = found.status();
        // The seek finds the first name that begins so; the exact names follow it.
        for (; s && !parties.eof() && parties.text(QStringLiteral("JHDOC03")).startsWith(wanted); s = parties.skip())
            if (!parties.deleted() && parties.trimmed(QStringLiteral("JHDOC03")) == wanted &&
                parties.trimmed(QStringLiteral("JHDOC35")).isEmpty())
                numbers << QStringLiteral("LST01 == ") + quoted(parties.text(QStringLiteral("JHDOC01")));
    }
    if (s = walk.end(s); !s)
        return s;
    if (numbers.isEmpty())
        return xb::Status::failure(xb::ErrorKind::NotFound, kNoSuchCompany);
    return QStringLiteral("(") + numbers.join(QStringLiteral(" .or. ")) + QStringLiteral(")");
}

QString TidiedNumber(const QString& number, int width)
{
    const QString trimmed = number.trimmed();
    return trimmed.size() >= width ? trimmed : PadLeft(trimmed, width, QLatin1Char('0'));
}

xb::Result<QStringList> TidyCollisions(QtTable& lines, int width)
{
    QMap<QString, QSet<QString>> becomes;   // party + new number -> the numbers now
    TableWalk walk(lines);
    const xb::Status walked = walk.forEach([&](QtTable& t) {
        const QString number = t.trimmed(QStringLiteral("LST02"));
        becomes[t.text(QStringLiteral("LST01")) + QLatin1Char('\t') + TidiedNumber(number, width)].insert(number);
        return true;
    });
    if (xb::Status s = walk.end(walked); !s)
        return s;
    QStringList collisions;
    for (auto it = becomes.cbegin(); it != becomes.cend(); ++it) {
        if (it->size() < 2)
            continue;
        QStringList numbers(it->cbegin(), it->cend());
        numbers.sort();
        const QStringList key = it.key().split(QLatin1Char('\t'));
        collisions << QStringLiteral("관리번호 %1: %2 → %3").arg(key[0].trimmed(), numbers.join(QStringLiteral(", ")), key[1]);
    }
    return collisions;
}

xb::Result<bool> TidyLine(QtTable& lines, int width)
{
    const QString number = lines.trimmed(QStringLiteral("LST02"));
    if (number.size() >= width)
        return false;
    if (xb::Status s = lines.lockRecord(); !s)
        return s;
    xb::Status s = lines.setText(QStringLiteral("LST02"), TidiedNumber(number, width));
    // A blank date part stays blank: the tidy knows no date to put there.
    for (const char* field : {"LST11", "LST12"}) {
        const QString part = lines.trimmed(QString::fromLatin1(field));
        if (s && !part.isEmpty() && part.size() < 2)
            s = lines.setText(QString::fromLatin1(field), PadLeft(part, 2, QLatin1Char('0')));
    }
    if (s = ReleaseRecord(lines, s); !s)
        return s;
    return true;
}

} // namespace nq
