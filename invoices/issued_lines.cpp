/*
 * The party lookup of the issued-lines list and the document-number tidy. TidyCollisions only
 * reads the lines and reports. TidyLine changes one current line under its own record lock.
 */
#include "invoices/issued_lines.h"

#include "common/data/locked_write.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/text/routines_text.h"
#include "invoices/invoice_parties.h"

#include <QMap>
#include <QSet>

namespace nq {

const PartyLookup::Party& PartyLookup::of(const QString& number)
{
    // Every number asked for is cached, also one without a party (an empty Party), so a number is
    // sought at most once until forget().
    auto it = cache_.find(number);
    if (it != cache_.end())
        return *it;
    Party party;
    // The table is opened on the first miss; a failed open leaves it closed, and the next miss
    // tries again.
    if (!parties_.isOpen() && OpenTableJHDOC(folder_, parties_, false, false).ok())
        std::ignore = parties_.setOrder(QStringLiteral("JHDOC01"));   // a failed order finds nobody below
    if (parties_.isOpen()) {
        const xb::Result<bool> found = SeekParty(parties_, number);
        // The number is taken as stored in JHDOC01; the other fields are trimmed.
        if (found && *found)
            party = {parties_.text(QStringLiteral("JHDOC01")), parties_.trimmed(QStringLiteral("JHDOC03")),
                     parties_.trimmed(QStringLiteral("JHDOC04")), parties_.trimmed(QStringLiteral("JHDOC12"))};
    }
    return *cache_.insert(number, party);
}

QString TidiedNumber(const QString& number, int width)
{
    const QString trimmed = number.trimmed();
    // Example: "9" at width 4 becomes "0009"; "12345" stays as it is.
    return trimmed.size() >= width ? trimmed : PadLeft(trimmed, width, QLatin1Char('0'));
}

xb::Result<QStringList> TidyCollisions(QtTable& lines, int width)
{
    // A set, so several lines of one document count once and only distinct numbers make a
    // collision.
    QMap<QString, QSet<QString>> becomes;   // party + new number -> the numbers now
    TableWalk walk(lines);
    const xb::Status walked = walk.forEach([&](QtTable& t) {
        const QString number = t.trimmed(QStringLiteral("LST02"));
        // The party's text stays untrimmed in the key, so each party groups apart; QMap orders the
        // report by party and then by new number.
        becomes[t.text(QStringLiteral("LST01")) + QLatin1Char('\t') + TidiedNumber(number, width)].insert(number);
        return true;
    });
    if (xb::Status s = walk.end(walked); !s)
        return s;
    QStringList collisions;
    for (auto it = becomes.cbegin(); it != becomes.cend(); ++it) {
        // Example at width 4: "9", "09" and "0009" of one party all become "0009". "0009" is
        // listed too, because a number already at the width still takes part.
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
    // A number already at the width returns false with nothing locked, and its date parts stay as
    // they are.
    if (number.size() >= width)
        return false;
    if (xb::Status s = lines.lockRecord(); !s)
        return s;
    xb::Status s = lines.setText(QStringLiteral("LST02"), TidiedNumber(number, width));
    // A blank date part stays blank: the tidy knows no date to put there.
    for (const char* field : {"LST11", "LST12"}) {
        const QString part = lines.trimmed(QString::fromLatin1(field));
        // After a failed write the remaining fields are skipped, and the release gets that status.
        // Example: month "3" becomes "03".
        if (s && !part.isEmpty() && part.size() < 2)
            s = lines.setText(QString::fromLatin1(field), PadLeft(part, 2, QLatin1Char('0')));
    }
    if (s = ReleaseRecord(lines, s); !s)
        return s;
    return true;
}

} // namespace nq
