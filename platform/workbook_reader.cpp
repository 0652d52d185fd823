#include "platform/workbook_reader.h"

#include "platform/workbook_formats.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace nq {

namespace workbook {

QString problemText(Problem problem, const QString& path)
{
    switch (problem) {
    case Problem::Unreadable:
        return QStringLiteral("파일을 열 수 없습니다: ") + path;
    case Problem::NotWorkbook:
        return QStringLiteral("엑셀 파일이 아닙니다: ") + path;
    case Problem::Damaged:
        return QStringLiteral("엑셀 파일이 손상되어 읽을 수 없습니다: ") + path;
    case Problem::Encrypted:
        return QStringLiteral("암호가 걸린 엑셀 파일은 읽을 수 없습니다: ") + path;
    case Problem::TooLarge:
        return QStringLiteral("엑셀 파일이 너무 커서 읽을 수 없습니다: ") + path;
    }
    return path;
}

WorkbookSheet failed(Problem problem, const QString& path)
{
    WorkbookSheet sheet;
    sheet.error = problemText(problem, path);
    return sheet;
}

bool SheetBuilder::set(qint64 row, qint64 column, const QString& text)
{
    if (text.isEmpty() || !rowAllowed(row) || column < 0 || column >= limits_.maxColumns)
        return true;
    if (!reserve(row, column))
        return false;
    rows_[row][column] = text;
    return true;
}

bool SheetBuilder::setWithoutResult(qint64 row, qint64 column)
{
    if (!rowAllowed(row) || column < 0 || column >= limits_.maxColumns)
        return true;
    if (!reserve(row, column))
        return false;
    QList<int>& columns = withoutResult_[int(row)];
    if (!columns.contains(int(column)))
        columns.append(int(column));
    return true;
}

bool SheetBuilder::reserve(qint64 row, qint64 column)
{
    const qint64 newRows = std::max<qint64>(0, row + 1 - rows_.size());
    const qint64 newCells = std::max<qint64>(0, column + 1 - (row < rows_.size() ? rows_[row].size() : 0));
    // Empty rows and the empty cells before a cell cost memory too.
    if (kept_ + newRows + newCells > limits_.maxCells)
        return false;
    kept_ += newRows + newCells;
    while (rows_.size() <= row)
        rows_.append(QStringList());
    QStringList& cells = rows_[row];
    while (cells.size() <= column)
        cells.append(QString());
    return true;
}

QList<QStringList> SheetBuilder::take()
{
    // Cells are only ever set with text or as formulas without a result, so the rows
    // kept all end in such a cell; only padding rows can be empty, and none comes
    // after the last set row.
    return std::move(rows_);
}

} // namespace workbook

WorkbookSheet ReadFirstSheet(const QString& path, const WorkbookLimits& limits)
{
    using namespace workbook;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(Problem::Unreadable, path);
    if (file.size() > limits.maxFileBytes)
        return failed(Problem::TooLarge, path);
    const QByteArray head = file.peek(8);
    if (head.startsWith("PK\x03\x04")) {
        const QByteArray bytes = file.readAll();
        if (bytes.size() != file.size())
            return failed(Problem::Unreadable, path);
        return readXlsx(bytes, path, limits);
    }
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        // A compound file holds old workbooks, but also the encrypted form of an
        // .xlsx, whose streams are named as below.
        const QByteArray bytes = file.readAll();
        if (bytes.contains(QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32)))
            return failed(Problem::Encrypted, path);
        file.close();
        return readXls(bytes, path, limits);
    }
    if (head.startsWith("PK"))
        return failed(Problem::Damaged, path);
    return failed(Problem::NotWorkbook, path);
}

QString WorkbookColumnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString WorkbookCellName(int column, const QStringList& header)
{
    const QString name = WorkbookColumnName(column) + QStringLiteral("열");
    const QString caption = header.value(column).simplified();
    return caption.isEmpty() ? name : name + QLatin1Char('(') + caption + QLatin1Char(')');
}

QString FormulasWithoutResultText(const QList<int>& columns, const QStringList& header)
{
    if (columns.isEmpty())
        return {};
    QList<int> sorted = columns;
    std::sort(sorted.begin(), sorted.end());
    QStringList names;
    for (int c : sorted)
        names << WorkbookCellName(c, header);
    return names.join(QStringLiteral(", "))
        + QStringLiteral(" 수식의 결과를 읽을 수 없습니다 (엑셀에서 열어 .xlsx 형식으로 저장한 뒤 다시 가져오십시오).");
}

QString RowOfFormulasWithoutResult(const WorkbookSheet& sheet, int row, const std::function<bool(int)>& read)
{
    QList<int> withoutResult = sheet.formulasWithoutResult.value(row);
    withoutResult.removeIf([&read](int c) { return !read(c); });
    if (withoutResult.isEmpty())
        return {};
    return QStringLiteral("엑셀 %1행: %2").arg(row + 1).arg(FormulasWithoutResultText(withoutResult));
}

QString WorkbookNumberText(const QString& written)
{
    // sign, digits before the point, digits after it, exponent
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,3}))?\\s*$"));
    const QRegularExpressionMatch m = decimal.match(written);
    if (!m.hasMatch() || m.captured(2).size() + m.captured(3).size() == 0) {
        bool ok = false;
        const double value = written.trimmed().toDouble(&ok);
        return ok ? WorkbookNumberText(value) : written;
    }
    // Never in exponent form: an importer reads the digits, and "1e+20" read that way
    // is 120. The digits d1 d2 ... with the point after `point` of them.
    QString digits = m.captured(2) + m.captured(3);
    qsizetype point = m.captured(2).size() + m.captured(4).toInt();
    while (!digits.isEmpty() && digits.front() == QLatin1Char('0')) {
        digits.remove(0, 1);
        --point;
    }
    while (!digits.isEmpty() && digits.back() == QLatin1Char('0'))
        digits.chop(1);
    // A fraction reads as a spreadsheet shows it, in 15 significant digits: its
    // writer puts 17 in the file, so a typed 0.58 stands there as 0.57999999999999996
    // and =100*1.1 as 110.00000000000001. A whole number keeps every digit.
    constexpr qsizetype shown = 15;
    if (digits.size() > point && digits.size() > shown) {
        const bool up = digits[shown] >= QLatin1Char('5');
        digits.truncate(shown);
        qsizetype last = shown - 1;
        for (; up && last >= 0 && digits[last] == QLatin1Char('9'); --last)
            digits[last] = QLatin1Char('0');
        if (up && last < 0) {
            digits.prepend(QLatin1Char('1'));
            ++point;
        } else if (up) {
            digits[last] = QChar(digits[last].unicode() + 1);
        }
        while (digits.back() == QLatin1Char('0'))
            digits.chop(1);
    }
    if (digits.isEmpty())
        return QStringLiteral("0");   // -0 too
    if (point <= 0)
        digits = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        digits += QString(point - digits.size(), QLatin1Char('0'));
    else
        digits.insert(point, QLatin1Char('.'));
    return m.captured(1) == QLatin1String("-") ? QLatin1Char('-') + digits : digits;
}

QString WorkbookNumberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // The shortest text that reads back as the same double, the number its writer
    // wrote (1e23 reads as written, not 99999999999999991611392), read as the text
    // of an .xlsx cell is.
    char text[64];
    const auto written = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::scientific);
    return WorkbookNumberText(QString::fromLatin1(text, written.ptr - text));
}

QString WorkbookDateText(double serial, bool date1904)
{
    // 9999-12-31 is the last day both date systems reach.
    const double last = date1904 ? 2957003.0 : 2958465.0;
    if (!std::isfinite(serial) || serial < 0 || serial >= last + 1)
        return WorkbookNumberText(serial);
    qint64 days = static_cast<qint64>(std::floor(serial));
    qint64 seconds = std::llround((serial - static_cast<double>(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QString time = QTime(0, 0).addSecs(static_cast<int>(seconds)).toString(QStringLiteral("HH:mm:ss"));
    if (days == 0 && !date1904)
        return time;
    QString date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    } else if (days == 60) {
        date = QStringLiteral("1900-02-29"); // the day the 1900 system counts though it never was
    } else {
        // Serials after that day are one ahead of the calendar.
        date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    }
    return seconds == 0 ? date : date + QLatin1Char(' ') + time;
}

} // namespace nq

namespace nq {

namespace {

// One section of a number format: its condition, if any ("[<=9999999]"), and the
// rest of its code.
struct FormatSection {
    QString condition;   // "<=9999999", or empty
    QString code;
};

QList<FormatSection> formatSections(const QString& code)
{
    QList<FormatSection> sections(1);
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        FormatSection& section = sections.back();
        if (quoted) {
            quoted = ch != QLatin1Char('"');
            section.code += ch;
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
            section.code += ch;
        } else if ((ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) && i + 1 < code.size()) {
            section.code += ch;
            section.code += code[++i];
        } else if (ch == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1);
            if (!inside.isEmpty() && QStringLiteral("<>=").contains(inside[0]))
                section.condition = inside;
            // Colours and locales ("[Red]", "[$-412]") show nothing.
            i = close < 0 ? code.size() : close;
        } else if (ch == QLatin1Char(';')) {
            sections.append(FormatSection());
        } else {
            section.code += ch;
        }
    }
    return sections;
}

// Whether value meets a section's condition ("<=9999999", ">100", "=0").
bool meets(const QString& condition, double value)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(<=|>=|<>|<|>|=)\\s*([+-]?[0-9.]+)\\s*$"));
    const QRegularExpressionMatch m = form.match(condition);
    if (!m.hasMatch())
        return false;
    const double limit = m.captured(2).toDouble();
    const QString op = m.captured(1);
    return op == u"<=" ? value <= limit
         : op == u">=" ? value >= limit
         : op == u"<>" ? value != limit
         : op == u"<"  ? value < limit
         : op == u">"  ? value > limit
                       : value == limit;
}

// The section a value is shown by, and whether a minus goes in front of it.
std::optional<std::pair<QString, bool>> chosenSection(const QList<FormatSection>& sections, double value)
{
    const auto at = [&](qsizetype i) { return sections[i].code; };
    if (!sections[0].condition.isEmpty() || (sections.size() > 1 && !sections[1].condition.isEmpty())) {
        // Conditions: the first section met, else the one after the conditions.
        if (value < 0)
            return std::nullopt;
        if (!sections[0].condition.isEmpty() && meets(sections[0].condition, value))
            return std::pair{at(0), false};
        if (sections.size() > 1
            && (sections[1].condition.isEmpty() ? true : meets(sections[1].condition, value)))
            return std::pair{at(1), false};
        if (sections.size() > 2)
            return std::pair{at(2), false};
        return std::nullopt;
    }
    if (value < 0)
        return sections.size() > 1 ? std::pair{at(1), false} : std::pair{at(0), true};
    if (value == 0 && sections.size() > 2)
        return std::pair{at(2), false};
    return std::pair{at(0), false};
}

} // namespace

std::optional<QString> WorkbookShownNumber(const QString& number, const QString& code)
{
    static const QRegularExpression whole(QStringLiteral("^(-?)([0-9]{1,15})$"));
    const QRegularExpressionMatch m = whole.match(number);
    if (!m.hasMatch() || code.trimmed().isEmpty())
        return std::nullopt;
    const QList<FormatSection> sections = formatSections(code);
    const auto chosen = chosenSection(sections, number.toDouble());
    if (!chosen)
        return std::nullopt;
    const QString& section = chosen->first;
    if (section.contains(QStringLiteral("general"), Qt::CaseInsensitive))
        return std::nullopt;
    // The section as places ('0', '#', '?') and the characters shown between them.
    struct Piece {
        QChar place;   // 0 for shown text
        QString text;
    };
    QList<Piece> pieces;
    int places = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#') || ch == QLatin1Char('?')) {
            pieces.append({ch, {}});
            ++places;
        } else if (ch == QLatin1Char('"')) {
            const qsizetype close = section.indexOf(QLatin1Char('"'), i + 1);
            pieces.append({QChar(), section.mid(i + 1, close < 0 ? -1 : close - i - 1)});
            i = close < 0 ? section.size() : close;
        } else if (ch == QLatin1Char('\\') && i + 1 < section.size()) {
            pieces.append({QChar(), QString(section[++i])});
        } else if (ch == QLatin1Char('_') && i + 1 < section.size()) {
            ++i;
            pieces.append({QChar(), QStringLiteral(" ")});   // room the width of a character
        } else if (ch == QLatin1Char('*') && i + 1 < section.size()) {
            ++i;   // a fill to the cell's width: nothing of the value
        } else if (ch.unicode() >= 0x80 || QStringLiteral(" $-+/():!^&'~{}<>=").contains(ch)) {
            // A fraction's '/' is shown as it is only where no place stands before it.
            if (ch == QLatin1Char('/') && places > 0)
                return std::nullopt;
            pieces.append({QChar(), QString(ch)});
        } else {
            return std::nullopt;   // a point, a grouping comma, %, E, @ or a letter
        }
    }
    if (places == 0) {
        // Only shown text ("-" for a zero): the number shows as that text.
        QString text;
        for (const Piece& piece : pieces)
            text += piece.text;
        return text;
    }
    // The digits fill the places from the right; those beyond them go into the first.
    QString digits = m.captured(2);
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    QString shown;
    qsizetype next = digits.size();   // digits[next - 1] is the next from the right
    for (qsizetype p = pieces.size() - 1; p >= 0; --p) {
        const Piece& piece = pieces[p];
        if (piece.place.isNull()) {
            shown.prepend(piece.text);
            continue;
        }
        const bool first = --places == 0;
        if (next > 0) {
            const qsizetype take = first ? next : 1;
            shown.prepend(digits.mid(next - take, take));
            next -= take;
        } else if (piece.place == QLatin1Char('0')) {
            shown.prepend(QLatin1Char('0'));
        } else if (piece.place == QLatin1Char('?')) {
            shown.prepend(QLatin1Char(' '));
        }
    }
    return chosen->second ? QLatin1Char('-') + shown : shown;
}

} // namespace nq
