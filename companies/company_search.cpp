/*
 * Runs the company quick search as filters over the company table. A blank text counts the base
 * set; names first seek a "/number", else filter on KVM65 and, when continuous, fall back to
 * KVM66, KVM64 and KVM05 while nothing matches. Each filter is joined to the base filter with
 * WithBaseFilter and counted by FilterAndCount, whose outcome the caller shows.
 */
#include "companies/company_search.h"

#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"

namespace nq {
namespace {

QString withoutBlanks(const QString& text)
{
    QString v = text;
    v.remove(u' ');
    return v;
}

SearchOutcome containsIn(QtTable& t, const char* field, const QString& value, const QString& base)
{
    return FilterAndCount(t, WithBaseFilter(ContainsFilter(QString::fromLatin1(field), value), base));
}

} // namespace

bool IsNumberSearch(CorpSearchKind kind, const QString& text)
{
    // Only the names kind takes a number; example "  /12" trims to "/12".
    return kind == CorpSearchKind::Names && text.trimmed().startsWith(u'/');
}

SearchOutcome SearchCompanies(QtTable& t, CorpSearchKind kind, const QString& text, const QString& base,
                              bool continuous)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        // The set searched so far, counted: the base filter, or every company.
        SearchOutcome r = FilterAndCount(t, WithBaseFilter(QString(), base));
        if (r.status)
            r.message = QString::fromUtf8(kCorpSearchBlank);
        return r;
    }
    switch (kind) {
    case CorpSearchKind::Names: {
        if (IsNumberSearch(kind, trimmed))
            return SeekOne(t, person::Number, {ManagementNumber(trimmed.mid(1))}, base,
                           QString::fromUtf8(kCorpSearchNoNumber));
        // Blanks and hyphens both go for the names key, so "02-123" matches stored digits; the
        // fallbacks drop only blanks.
        QString v = withoutBlanks(trimmed);
        v.remove(u'-');
        SearchOutcome r = containsIn(t, "KVM65", v, base);
        if (!continuous)
            return r;
        // A fallback runs only after a search that succeeded with no match; an error stops the
        // chain and is returned.
        if (r.status && r.outcome == SearchOutcome::None)
            r = containsIn(t, "KVM66", withoutBlanks(trimmed), base);
        if (r.status && r.outcome == SearchOutcome::None)
            r = containsIn(t, "KVM64", withoutBlanks(trimmed), base);
        // The number field is matched in its padded form.
        if (r.status && r.outcome == SearchOutcome::None)
            r = containsIn(t, "KVM05", ManagementNumber(trimmed), base);
        return r;
    }
    case CorpSearchKind::Addresses:
        return containsIn(t, "KVM66", withoutBlanks(trimmed), base);
    case CorpSearchKind::Others:
        return containsIn(t, "KVM64", withoutBlanks(trimmed), base);
    }
    // A kind outside the three gives ".F.", a filter that matches nothing.
    return FilterAndCount(t, QStringLiteral(".F."));
}

} // namespace nq
