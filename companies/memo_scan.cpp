/*
 * Splits a typed search text into words, derives an owner key from a memo file name, and tests one
 * memo file against the words. MatchMemoFile reads the file as code page 949, keeps its non-blank
 * lines, then marks each word's first place in the joined text in a per-character flag vector;
 * richText turns that text and those flags into escaped HTML with red spans.
 */
#include "companies/memo_scan.h"

#include "platform/text.h"

#include <QFile>
#include <QVector>

namespace nq {

QStringList SplitMemoWords(const QString& text)
{
    QString rest = text.trimmed();
    QStringList words;
    // Stops at kMemoScanMaxWords words, dropping whatever text is left. Example: "a,,b," gives
    // "a", "" and "b", the empty rest after the final comma adding nothing.
    while (words.size() < kMemoScanMaxWords) {
        const int comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            if (!rest.isEmpty())
                words << rest;
            break;
        }
        words << rest.left(comma);
        rest = rest.mid(comma + 1);
    }
    return words;
}

QString MemoFileKey(const QString& fileName, const QString& tableCode)
{
    const QString name = fileName.trimmed();
    const QString prefix = tableCode + QLatin1Char('-');
    // Example: "KVC-17.TXT" with code "KVC" passes, the number "17" comes out as eight blanks then
    // "17"; "KVC-.TXT" has an empty number and gives empty.
    if (!name.startsWith(prefix, Qt::CaseInsensitive) || name.size() < prefix.size() + 4 ||
        name.at(name.size() - 4) != QLatin1Char('.'))
        return {};
    const QString number = name.mid(prefix.size(), name.size() - prefix.size() - 4).trimmed();
    if (number.isEmpty())
        return {};
    // rightJustified does not cut, so a number longer than ten characters is kept whole.
    return number.rightJustified(10, QLatin1Char(' '));
}

namespace {

// The lines as rich text, the marked characters in red.
QString richText(const QString& text, const QVector<bool>& red)
{
    QString html;
    bool inRed = false;
    for (int i = 0; i < text.size(); ++i) {
        // A span opens or closes only where the flag changes, so a run of red characters shares
        // one span.
        if (red[i] != inRed) {
            html += red[i] ? QStringLiteral("<span style=\"color:#ff0000\">") : QStringLiteral("</span>");
            inRed = red[i];
        }
        const QChar c = text.at(i);
        // Newlines and blanks become <br> and &nbsp; so line breaks and repeated blanks survive
        // rendering; <, > and & are escaped so memo text is never read as markup.
        if (c == QLatin1Char('\n'))
            html += QStringLiteral("<br>");
        else if (c == QLatin1Char('<'))
            html += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            html += QStringLiteral("&gt;");
        else if (c == QLatin1Char('&'))
            html += QStringLiteral("&amp;");
        else if (c == QLatin1Char(' '))
            html += QStringLiteral("&nbsp;");
        else
            html += c;
    }
    if (inRed)
        html += QStringLiteral("</span>");
    return html;
}

} // namespace

MemoMatch MatchMemoFile(const QString& path, const QStringList& words)
{
    MemoMatch match;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        match.unreadable = file.error() != QFileDevice::NoError;
    } else {
        match.unreadable = true;
    }
    // Lines are taken only from a file read without error; a CR before each newline is dropped and
    // blank lines are skipped.
    if (!match.unreadable) {
        const QStringList all = fromCp949(bytes).split(QLatin1Char('\n'));
        for (QString line : all) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (!line.trimmed().isEmpty())
                match.lines << line;
        }
    }
    QString text = match.lines.join(QLatin1Char('\n'));
    QVector<bool> red(text.size(), false);
    if (match.unreadable) {
        // Listed with what was read and the error line in red.
        const int from = text.size() + (text.isEmpty() ? 0 : 1);
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("메모파일오류");
        red.resize(text.size());
        for (int i = from; i < text.size(); ++i)
            red[i] = true;
        match.hit = true;
    } else {
        match.hit = true;
        for (const QString& word : words) {
            // Each search starts at the text's beginning, so only a word's first place is marked;
            // an empty word counts as missing and ends the match.
            const int at = word.isEmpty() ? -1 : text.indexOf(word, 0, Qt::CaseSensitive);
            if (at < 0) {
                match.hit = false;
                break;
            }
            for (int i = at; i < at + word.size(); ++i)
                red[i] = true;
        }
    }
    // A miss keeps its lines but leaves html empty.
    if (match.hit)
        match.html = richText(text, red);
    return match;
}

} // namespace nq
