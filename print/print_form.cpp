#include "print/print_form.h"

#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "platform/path_resolver.h"
#include "print/byte_text.h"
#include "xbase/cp949.h"

#include <QFile>
#include <QOperatingSystemVersion>

#include <algorithm>
#include <string>
#include <vector>

namespace nq {

namespace {

constexpr std::size_t kMaxLineBytes = 254;
constexpr std::size_t kMaxAppendedBytes = 255;

// Removes every occurrence of marker (any case); true when there was one.
bool removeMarker(std::string& line, std::string_view marker)
{
    bool found = false;
    std::size_t pos;
    while ((pos = bytes::findNoCase(line, marker)) != std::string::npos) {
        line.erase(pos, marker.size());
        found = true;
    }
    return found;
}

void appendMarker(QStringList& lines, int target, std::string_view marker)
{
    std::string line = bytes::fromQString(lines[target]);
    line += marker;
    lines[target] = bytes::toQString(xb::cp949::cut(line, kMaxAppendedBytes));
}

} // namespace

QString GetOSKind()
{
#ifdef Q_OS_WIN
    if (QOperatingSystemVersion::current().majorVersion() == 5)
        return QStringLiteral("XP");
#endif
    return QStringLiteral("98");
}

void MoveCutMarkers(QStringList& lines, int lastLine, const QString& osKind)
{
    const int fcutDistance = osKind == QLatin1String("XP") ? 6 : 5;
    for (int i = 0; i <= lastLine - 4 && i < lines.size(); ++i) {
        std::string line = bytes::fromQString(lines[i]);
        if (removeMarker(line, ".FCUT")) {
            lines[i] = bytes::toQString(line);
            if (i + fcutDistance <= lastLine && i + fcutDistance < lines.size())
                appendMarker(lines, i + fcutDistance, "#FCUT");
        } else if (removeMarker(line, ".WCUT")) {
            lines[i] = bytes::toQString(line);
            appendMarker(lines, i + 4, "#WCUT");
        }
    }
}

std::optional<QStringList> ReadTemplateLines(const QString& fileName, int lastLine)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines;
    while (lines.size() <= lastLine) {
        if (file.atEnd()) {
            lines << QString();
            continue;
        }
        QByteArray raw = file.readLine();
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        lines << bytes::toQString(xb::cp949::cut(std::string_view(raw.constData(), raw.size()), kMaxLineBytes));
    }
    return lines;
}

QString TemplateFileName(const QString& name)
{
    return resolvePath(joinPath(joinPath(GetDataFolder(), QStringLiteral("sys")), name));
}

bool LoadPrintForm(const QString& fileName, QStringList& lines, int lastLine)
{
    const QString path = resolvePath(fileName);
    std::optional<QStringList> read = fileExists(path) ? ReadTemplateLines(path, lastLine) : std::nullopt;
    if (!read) {
        ShowMessageOK(QStringLiteral("출력양식이 존재하지않습니다: ") + fileName
                      + QStringLiteral("\r\r홈페이지를 방문해서 출력양식을 다운받으십시오.\r"
                                       "출력양식을 설치해야만 인쇄작업이 가능합니다."));
        return false;
    }
    lines = *read;
    MoveCutMarkers(lines, lastLine, GetOSKind());
    return true;
}

QString FillTemplateLine(const QString& templateLine, const QList<TemplateItem>& items, bool blank)
{
    std::string line = bytes::fromQString(templateLine);
    // The bytes a value put in: never searched for a placeholder again, so a stored
    // value that holds a placeholder's name (".KVB03") stays as it is.
    std::vector<bool> filled(line.size(), false);
    const auto touchesFilled = [&](std::size_t pos, std::size_t n) {
        return std::any_of(filled.begin() + std::ptrdiff_t(pos), filled.begin() + std::ptrdiff_t(pos + n),
                           [](bool b) { return b; });
    };
    std::vector<std::string> names;
    names.reserve(std::size_t(items.size()));
    for (const TemplateItem& item : items)
        names.push_back(bytes::fromQString(item.name));
    // Whether a value stands at pos: one already put in, or a placeholder still to fill.
    const auto valueAt = [&](std::size_t pos) {
        if (filled[pos])
            return true;
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return !n.empty() && bytes::matchesAt(line, pos, n);
        });
    };
    for (qsizetype index = 0; index < items.size(); ++index) {
        const TemplateItem& item = items[index];
        const std::string& name = names[std::size_t(index)];
        if (name.empty())
            continue;
        const std::string value = bytes::fromQString(item.value);
        std::size_t pos = 0;
        while ((pos = bytes::findNoCase(line, name, pos)) != std::string::npos) {
            if (touchesFilled(pos, name.size())) {
                ++pos;
                continue;
            }
            std::size_t replaced = name.size();
            std::string replacement = value;
            if (value.size() > name.size()) {
                // A longer value takes the blanks after its placeholder when there are
                // enough of them, so the rest of the line keeps its columns.
                // Before another value it leaves one blank and takes what it can, so two
                // values never touch and the line grows only by what is missing.
                const std::size_t extra = value.size() - name.size();
                const std::size_t after = pos + name.size();
                const std::size_t next = line.find_first_not_of(' ', after);
                const std::size_t blanks = (next == std::string::npos ? line.size() : next) - after;
                if (next != std::string::npos && blanks > 0 && valueAt(next))
                    replaced += std::min(extra, blanks - 1);
                else if (blanks >= extra)
                    replaced += extra;
            } else {
                replacement.append(name.size() - value.size(), ' ');
            }
            if (blank)
                replacement.assign(replaced, ' ');
            line.replace(pos, replaced, replacement);
            filled.erase(filled.begin() + std::ptrdiff_t(pos), filled.begin() + std::ptrdiff_t(pos + replaced));
            filled.insert(filled.begin() + std::ptrdiff_t(pos), replacement.size(), true);
            pos += replacement.size();
        }
    }
    return bytes::toQString(line);
}

} // namespace nq
