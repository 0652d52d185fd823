#include "common/text/line_merge.h"

#include <QVector>

#include <algorithm>

namespace nq {
namespace {

// Base lines [start, end) replaced by `lines` (start == end: lines put in before start).
struct Hunk {
    qsizetype start = 0;
    qsizetype end = 0;
    QStringList lines;

    bool inserts() const { return start == end; }
};

// Beyond this many line pairs the changed middle is taken as one change: the merge
// may then refuse more, but never mixes lines up.
constexpr qsizetype kMostPairs = 4'000'000;

// The changes from `base` to `other`, in order, by the longest common run of lines.
QVector<Hunk> changes(const QStringList& base, const QStringList& other)
{
    qsizetype head = 0;
    while (head < base.size() && head < other.size() && base[head] == other[head])
        ++head;
    qsizetype tail = 0;
    while (tail < base.size() - head && tail < other.size() - head &&
           base[base.size() - 1 - tail] == other[other.size() - 1 - tail])
        ++tail;
    const qsizetype n = base.size() - head - tail;
    const qsizetype m = other.size() - head - tail;
    if (n == 0 && m == 0)
        return {};
    if (n == 0 || m == 0 || n * m > kMostPairs)
        return {{head, head + n, other.mid(head, m)}};
    // common[i][j]: the longest common run of base[head+i..] and other[head+j..].
    QVector<int> common((n + 1) * (m + 1), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int& { return common[i * (m + 1) + j]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = base[head + i] == other[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    QVector<Hunk> found;
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && base[head + i] == other[head + j]) {
            ++i;
            ++j;
            continue;
        }
        Hunk h{head + i, head + i, {}};
        while ((i < n || j < m) && !(i < n && j < m && base[head + i] == other[head + j])) {
            if (j < m && (i == n || at(i, j + 1) >= at(i + 1, j)))
                h.lines << other[head + j++];
            else
                ++i;
        }
        h.end = head + i;
        found << h;
    }
    return found;
}

// `x` comes wholly before `y` and touches nothing of it (two insertions at one place
// are neither before the other).
bool before(const Hunk& x, const Hunk& y)
{
    return x.end <= y.start && !(x.inserts() && y.inserts() && x.start == y.start);
}

// The base lines [start, end) with the hunks (all within them) applied.
QStringList applied(const QStringList& base, qsizetype start, qsizetype end, const QVector<Hunk>& hunks)
{
    QStringList out;
    qsizetype pos = start;
    for (const Hunk& h : hunks) {
        out += base.mid(pos, h.start - pos);
        out += h.lines;
        pos = h.end;
    }
    out += base.mid(pos, end - pos);
    return out;
}

} // namespace

std::optional<QStringList> MergeLines(const QStringList& base, const QStringList& mine, const QStringList& theirs)
{
    if (theirs == base || mine == theirs)
        return mine;
    if (mine == base)
        return theirs;
    const QVector<Hunk> a = changes(base, mine);
    const QVector<Hunk> b = changes(base, theirs);
    QStringList out;
    qsizetype pos = 0;
    qsizetype i = 0, j = 0;
    const auto take = [&](const Hunk& h) {
        out += base.mid(pos, h.start - pos);
        out += h.lines;
        pos = h.end;
    };
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && before(a[i], b[j]))) {
            take(a[i++]);
            continue;
        }
        if (i == a.size() || before(b[j], a[i])) {
            take(b[j++]);
            continue;
        }
        if (a[i].inserts() && b[j].inserts()) {   // both added lines at one place
            Hunk both = b[j];
            if (a[i].lines != b[j].lines)
                both.lines += a[i].lines;
            take(both);
            ++i;
            ++j;
            continue;
        }
        // Changes that overlap: the region they cover, widened while more reach into it.
        qsizetype start = std::min(a[i].start, b[j].start);
        qsizetype end = std::max(a[i].end, b[j].end);
        QVector<Hunk> ours{a[i++]}, others{b[j++]};
        for (bool grew = true; grew;) {
            grew = false;
            if (i < a.size() && a[i].start < end) {
                end = std::max(end, a[i].end);
                ours << a[i++];
                grew = true;
            }
            if (j < b.size() && b[j].start < end) {
                end = std::max(end, b[j].end);
                others << b[j++];
                grew = true;
            }
        }
        const QStringList region = applied(base, start, end, ours);
        if (region != applied(base, start, end, others))
            return std::nullopt;
        out += base.mid(pos, start - pos);
        out += region;
        pos = end;
    }
    out += base.mid(pos);
    return out;
}

std::optional<QString> MergeText(const QString& base, const QString& mine, const QString& theirs)
{
    // Lines are compared without their CR: a text kept with CR LF and one shown with
    // LF alone are the same text.
    const auto plain = [](QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    const QString b = plain(base), m = plain(mine), t = plain(theirs);
    if (t == b || m == t)
        return mine;
    const std::optional<QStringList> merged =
        MergeLines(b.split(QLatin1Char('\n')), m.split(QLatin1Char('\n')), t.split(QLatin1Char('\n')));
    if (!merged)
        return std::nullopt;
    const QString joined = merged->join(QLatin1Char('\n'));
    return mine.contains(QStringLiteral("\r\n")) ? QString(joined).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
                                                   : joined;
}

QString MemoChangedElsewhere(const QString& what)
{
    return QStringLiteral("이 창을 연 뒤에 다른 PC에서 이 %1의 같은 줄을 고쳐 저장했습니다. 이 PC에서 고친 "
                          "줄과 겹쳐 저장하지 않았습니다.\r\r고친 내용은 화면에 그대로 있습니다. 고친 부분을 "
                          "복사해 두고 저장을 취소한 뒤, 다시 열어 다른 PC에서 저장한 %1에 고칠 내용을 넣어 "
                          "저장하십시오.")
        .arg(what);
}

} // namespace nq
