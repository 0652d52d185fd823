#include "platform/ini_file.h"

#include "platform/path_resolver.h"
#include "platform/text.h"
#include "xbase/cp949.h"
#include "xbase/os_file.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <climits>
#include <optional>
#include <string>

#include <vector>

namespace nq {
namespace {

// One line of the file: its bytes as read (written back untouched unless changed)
// and what it means.
struct Line {
    enum Kind { Other, Section, Entry } kind = Other;
    QByteArray raw;
    QString name;    // section name, or key of an entry
    QString value;   // entry value, trimmed as the profile functions trim it
};

bool isBlankChar(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlankChar(s[begin]))
        ++begin;
    while (end > begin && isBlankChar(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

QString unquote(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

Line parseLine(const QByteArray& raw)
{
    Line line;
    line.raw = raw;
    const QString text = trimBlanks(fromCp949(raw));
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        line.kind = Line::Section;
        line.name = trimBlanks(text.mid(1, close < 0 ? -1 : close - 1));
        return line;
    }
    if (text.startsWith(QLatin1Char(';')))
        return line;
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq > 0) {
        line.kind = Line::Entry;
        line.name = trimBlanks(text.left(eq));
        line.value = unquote(trimBlanks(text.mid(eq + 1)));
    }
    return line;
}

Line makeLine(const QString& text)
{
    return parseLine(toCp949(text));
}

// The lines of the file, or an empty list when it cannot be read.
std::vector<Line> readLines(const QString& path)
{
    std::vector<Line> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    const QByteArray all = file.readAll();
    file.close();
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        QByteArray raw = all.mid(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        lines.push_back(parseLine(raw));
        start = end + 1;
    }
    return lines;
}

xb::Status notWritten(const QString& path, const QString& why)
{
    return xb::Status::failure(xb::ErrorKind::IO,
                               ("설정 파일을 쓰지 못했습니다: " + path + " (" + why + ")").toStdString());
}

xb::Status writeLines(const QString& path, const std::vector<Line>& lines)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return notWritten(path, file.errorString());
    QByteArray all;
    for (const Line& line : lines) {
        all += line.raw;
        all += "\r\n";
    }
    if (file.write(all) != all.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return notWritten(path, why);
    }
    if (!file.commit())
        return notWritten(path, file.errorString());
    return {};
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section's lines are: header at `header`, its lines up to (not including) `end`.
struct SectionRange {
    std::size_t header = 0;
    std::size_t end = 0;
    bool found = false;
};

SectionRange findSection(const std::vector<Line>& lines, const QString& section)
{
    SectionRange range;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Section)
            continue;
        if (range.found) {
            range.end = i;
            return range;
        }
        if (sameName(lines[i].name, section)) {
            range.found = true;
            range.header = i;
        }
    }
    range.end = lines.size();
    return range;
}

// Index of the key's line inside the section, or npos.
std::size_t findEntry(const std::vector<Line>& lines, const SectionRange& range, const QString& key)
{
    if (!range.found)
        return std::string::npos;
    for (std::size_t i = range.header + 1; i < range.end; ++i)
        if (lines[i].kind == Line::Entry && sameName(lines[i].name, key))
            return i;
    return std::string::npos;
}

bool isBlankLine(const Line& line)
{
    return line.kind == Line::Other && trimBlanks(fromCp949(line.raw)).isEmpty();
}

// A value is one line: line breaks in it would start new entries in the file.
QString oneLine(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// Whole-number text as the profile readers accept it: optional sign, decimal digits,
// or hexadecimal after "$" or "0x".
std::optional<int> parseInteger(const QString& text)
{
    QString s = text;
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s.remove(0, 1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s.remove(0, 2);
    }
    if (s.isEmpty() || s.startsWith(QLatin1Char('+')) || s.startsWith(QLatin1Char('-')))
        return std::nullopt;
    bool ok = false;
    const qlonglong magnitude = s.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    const qlonglong v = negative ? -magnitude : magnitude;
    if (base == 16 && !negative && v > 0x7FFFFFFFLL && v <= 0xFFFFFFFFLL)
        return static_cast<int>(static_cast<quint32>(v));   // "$FFFFFFFF" is -1, as a 32-bit value
    if (v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

// Serialises the read-change-write of one settings file among the programs (and the
// PCs sharing a data folder), so that two writers of different keys both keep their
// key. The file itself is replaced on every write, so the lock lives on a small
// companion file beside it, which the holder removes when its write is done (the
// settings folder would otherwise keep one per file ever written). A writer that
// got the lock of a companion removed meanwhile holds nothing: it takes the lock of
// the file now in its place. Without the lock (a folder that refuses it) the write
// still goes ahead: a lost race costs one key, a refused write would cost it always.
class WriteLock {
public:
    explicit WriteLock(const QString& resolvedPath)
    {
        const QFileInfo info(resolvedPath);
        lockPath_ =
            QFile::encodeName(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock")).toStdString();
        QDeadlineTimer deadline(kWaitMs);
        while (!locked_) {
            xb::Result<xb::OsFile> opened = xb::OsFile::open(lockPath_, xb::OpenMode::ReadWrite);
            if (!opened)
                opened = xb::OsFile::createNew(lockPath_);
            if (!opened)   // another writer created it in between
                opened = xb::OsFile::open(lockPath_, xb::OpenMode::ReadWrite);
            if (!opened)
                return;
            const int left = int(std::max<qint64>(deadline.remainingTime(), 0));
            if (!opened->lock(0, 1, xb::LockKind::Exclusive, left).ok())
                return;
            if (opened->isFileAt(lockPath_)) {
                file_ = std::move(*opened);
                locked_ = true;
            } else if (deadline.hasExpired()) {
                return;
            }
        }
    }
    ~WriteLock()
    {
        if (!locked_)
            return;
        // Removed while still held, so nobody takes the lock of a file on its way out
        // unawares; closing the handle next lets the lock go.
        std::remove(lockPath_.c_str());
        std::ignore = file_.unlock(0, 1);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    static constexpr int kWaitMs = 5000;
    std::string lockPath_;
    xb::OsFile file_;
    bool locked_ = false;
};

// Reads the file, lets `change` edit its lines and writes it back, under the lock.
// `change` returns false when there is nothing to write.
xb::Status modify(const QString& path, const std::function<bool(std::vector<Line>&)>& change)
{
    const QString resolved = resolvePath(path);
    const QString folder = QFileInfo(resolved).path();
    if (!QFileInfo(folder).isDir())
        return xb::Status::failure(xb::ErrorKind::NotFound,
                                   ("설정 파일의 폴더가 없어 쓰지 못했습니다: " + folder).toStdString());
    WriteLock lock(resolved);
    std::vector<Line> lines = readLines(resolved);
    if (!change(lines))
        return {};
    return writeLines(resolved, lines);
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

std::optional<QString> IniFile::find(const QString& section, const QString& key) const
{
    const std::vector<Line> lines = readLines(resolvePath(path_));
    const std::size_t at = findEntry(lines, findSection(lines, section), key);
    if (at == std::string::npos)
        return std::nullopt;
    return lines[at].value;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return find(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const std::optional<QString> text = find(section, key);
    if (!text)
        return defaultValue;
    return parseInteger(*text).value_or(defaultValue);
}

// Sets one value in the lines; false when it is there already.
static bool setValue(std::vector<Line>& lines, const IniFile::Value& v)
{
    const SectionRange range = findSection(lines, v.section);
    const std::size_t at = findEntry(lines, range, v.key);
    if (at != std::string::npos) {
        Line changed = makeLine(lines[at].name + QLatin1Char('=') + oneLine(v.value));
        if (changed.raw == lines[at].raw)
            return false;
        lines[at] = std::move(changed);
    } else if (range.found) {
        std::size_t insertAt = range.end;
        while (insertAt > range.header + 1 && isBlankLine(lines[insertAt - 1]))
            --insertAt;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                     makeLine(v.key + QLatin1Char('=') + oneLine(v.value)));
    } else {
        if (!lines.empty() && !isBlankLine(lines.back()))
            lines.push_back(Line{});
        lines.push_back(makeLine(QLatin1Char('[') + v.section + QLatin1Char(']')));
        lines.push_back(makeLine(v.key + QLatin1Char('=') + oneLine(v.value)));
    }
    return true;
}

xb::Status IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    return writeStrings({Value{section, key, value}});
}

xb::Status IniFile::writeStrings(const QVector<Value>& values)
{
    // The file is code page 949 text: a character it cannot hold would read back as
    // '?'. Nothing of the rewrite is written then.
    for (const Value& v : values)
        if (const std::string out = xb::cp949::outside(v.value.toStdString()); !out.empty())
            return xb::Status::failure(xb::ErrorKind::BadInput,
                                       "설정 [" + v.section.toStdString() + "] " + v.key.toStdString()
                                           + " 에 저장할 수 없는 문자가 있습니다: " + out);
    return modify(path_, [&](std::vector<Line>& lines) {
        bool changed = false;
        for (const Value& v : values)
            changed = setValue(lines, v) || changed;
        return changed;
    });
}

xb::Status IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(readLines(resolvePath(path_)), section).found;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Line& line : readLines(resolvePath(path_)))
        if (line.kind == Line::Section)
            names << line.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    const std::vector<Line> lines = readLines(resolvePath(path_));
    const SectionRange range = findSection(lines, section);
    QStringList names;
    if (range.found)
        for (std::size_t i = range.header + 1; i < range.end; ++i)
            if (lines[i].kind == Line::Entry)
                names << lines[i].name;
    return names;
}

xb::Status IniFile::deleteKey(const QString& section, const QString& key)
{
    return modify(path_, [&](std::vector<Line>& lines) {
        const std::size_t at = findEntry(lines, findSection(lines, section), key);
        if (at == std::string::npos)
            return false;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    });
}

xb::Status IniFile::eraseSection(const QString& section)
{
    return modify(path_, [&](std::vector<Line>& lines) {
        const SectionRange range = findSection(lines, section);
        if (!range.found)
            return false;
        std::size_t end = range.end;
        while (end > range.header + 1 && range.end < lines.size() && isBlankLine(lines[end - 1]))
            --end;   // keep the blank lines that separate it from the next section
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range.header),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
        return true;
    });
}

} // namespace nq
