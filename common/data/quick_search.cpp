#include "common/data/quick_search.h"

#include "common/data/qt_table.h"
#include "xbase/expr.h"

namespace nq {
namespace {

// Latin letters only: the engine's upper() changes nothing else either, so both
// sides of the comparison fold alike.
QString upperLatin(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

xb::Status applyFilter(QtTable& table, const QString& expression)
{
    if (expression.isEmpty()) {
        table.clearFilter();
        return {};
    }
    return table.setFilter(expression);
}

} // namespace

QString ContainsFilter(const QString& field, const QString& text)
{
    return QString::fromStdString(xb::quoteLiteral(upperLatin(text).toStdString())) + QStringLiteral(" $ upper(") +
           field + QStringLiteral(")");
}

QString WithBaseFilter(const QString& expression, const QString& baseFilter)
{
    if (baseFilter.trimmed().isEmpty())
        return expression;
    const QString own = expression.isEmpty() ? QString() : expression + QStringLiteral(" .and. ");
    return own + QStringLiteral("(") + baseFilter + QStringLiteral(")");
}

SearchOutcome SearchFailed(xb::Status status)
{
    SearchOutcome r;
    r.status = std::move(status);
    r.message = messageOf(r.status);
    return r;
}

SearchOutcome FilterAndCount(QtTable& table, const QString& expression, const QString& noMatch)
{
    if (xb::Status s = applyFilter(table, expression); !s)
        return SearchFailed(s);
    if (!table.isOpen())
        return SearchFailed(xb::Status::failure(xb::ErrorKind::NotFound, "테이블이 열려 있지 않습니다."));
    // Counted in record order, which the engine reads in blocks: a walk in tag order
    // reads every record on its own, several times slower over a whole table. The
    // order is put back before anyone sees the table again.
    SearchOutcome r;
    std::uint32_t first = 0;
    {
        xb::Table& engine = table.engine();
        const int order = engine.order();
        xb::Status s = engine.setOrder(0);
        for (s = s ? engine.goTop() : s; s && !engine.eof(); s = engine.skip())
            if (++r.count == 1)
                first = engine.recNo();
        if (xb::Status back = engine.setOrder(order); s && !back)
            s = back;
        if (!s)
            return SearchFailed(s);
    }
    // One match: straight to it; several: the first in the table's order; none:
    // the count left the table past its end already.
    if (r.count > 0)
        if (xb::Status s = r.count == 1 ? table.go(first) : table.goTop(); !s)
            return SearchFailed(s);
    r.outcome = r.count == 0 ? SearchOutcome::None : r.count == 1 ? SearchOutcome::One : SearchOutcome::Many;
    if (r.count == 0)
        r.message = noMatch;
    else if (r.count > 1)
        r.message = QString::fromUtf8(kSearchManyFormat).arg(r.count);
    return r;
}

SearchOutcome SeekOne(QtTable& table, const QString& tag, const QStringList& keys, const QString& baseFilter,
                      const QString& missing)
{
    if (xb::Status s = applyFilter(table, WithBaseFilter(QString(), baseFilter)); !s)
        return SearchFailed(s);
    if (xb::Status s = table.setOrder(tag); !s)
        return SearchFailed(s);
    for (const QString& key : keys) {
        const xb::Result<bool> hit = table.seek(key);
        if (!hit)
            return SearchFailed(hit.status());
        if (*hit) {
            SearchOutcome r;
            r.outcome = SearchOutcome::One;
            r.count = 1;
            return r;
        }
    }
    SearchOutcome r;
    r.message = missing;
    return r;
}

} // namespace nq
