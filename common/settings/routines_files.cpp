/*
 * Reads and writes the code page 949 text files that hold memos and lists, lists folder entries
 * for a wildcard mask, and builds and opens help addresses from per-PC web settings. Every file
 * path passes through resolvePath first. Each memo save ends in SaveMemoFile, which refuses
 * characters the code page lacks, removes the file for an empty memo and writes through QSaveFile.
 * SaveNewRecordMemo and SaveMergedMemo first combine the stored file with the typed lines, and the
 * loaders share readTextLines.
 */
#include "common/settings/routines_files.h"

#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/text/code_page.h"
#include "common/text/line_merge.h"
#include "common/text/routines_text.h"
#include "platform/path_resolver.h"
#include "platform/shell_service.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QUrl>

namespace nq {
namespace {

// The lines of a code page 949 text file; nothing when it cannot be read.
std::optional<QStringList> readTextLines(const QString& path)
{
    QFile file(resolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = fromCp949(file.readAll());
    // CR LF is replaced before lone CR, so "a\r\nb\rc" gives three lines and no empty line between
    // a and b.
    text.replace("\r\n", "\n").replace(u'\r', u'\n');
    // One trailing newline is dropped, so "a\r\n" gives ["a"] rather than ["a", ""]. An empty file
    // gives an empty list, not [""].
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

xb::Status memoNotSaved(const QString& path, const QString& why)
{
    return xb::Status::failure(xb::ErrorKind::IO, ("메모파일을 저장하지 못했습니다: " + path + " (" + why + ")").toStdString());
}

} // namespace

void ListDirectory(const QString& maskWithPath, aDirectory& entries)
{
    entries.clear();
    QString mask = maskWithPath;
    mask.replace(u'\\', u'/');
    const qsizetype slash = mask.lastIndexOf(u'/');
    // Without a slash, slash is -1, the folder is the working directory and mid(0) keeps the whole
    // mask as the pattern. "C:\DATA\*.DBF" gives folder "C:/DATA/" and pattern "*.DBF".
    const QString folder = slash >= 0 ? resolvePath(mask.left(slash + 1)) : QStringLiteral(".");
    const QString pattern = mask.mid(slash + 1);
    const QDir dir(folder);
    const QFileInfoList found = dir.entryInfoList(QStringList{pattern}, QDir::AllEntries | QDir::Hidden | QDir::System,
                                                  QDir::Unsorted);
    for (const QFileInfo& info : found) {
        // Only empty files are skipped; folders are kept and listed with size 0.
        if (info.isFile() && info.size() == 0)
            continue;
        const QDateTime modified = info.lastModified();
        entries.push_back({PadRight(info.fileName(), 32), info.isDir() ? 0 : info.size(),
                           modified.toString(QStringLiteral("yyyy.MM.dd")), modified.toString(QStringLiteral("HH:mm")),
                           info.isDir() ? QStringLiteral("D") : QStringLiteral("F")});
    }
}

xb::Status SaveMemoFile(const QStringList& lines, const QString& path)
{
    // Every line is checked before the file is touched, so a refused memo leaves the old file as
    // it was.
    for (const QString& line : lines)
        if (!FitsCodePage949(line))
            return xb::Status::failure(xb::ErrorKind::BadInput, kMemoNotStorable);
    const QString target = resolvePath(path);
    if (lines.isEmpty()) {
        // A cleared memo must not come back from its old file.
        QFile old(target);
        if (old.exists() && !old.remove())
            return memoNotSaved(target, old.errorString());
        return {};
    }
    const QString folder = QFileInfo(target).path();
    // Only the last folder level is made here; if it is not made, the open below reports the
    // failure.
    if (!QFileInfo::exists(folder))
        QDir().mkdir(folder);
    // QSaveFile replaces the target only at commit, so a failed write or commit keeps the previous
    // memo.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return memoNotSaved(target, file.errorString());
    for (const QString& line : lines)
        file.write(toCp949(line) + "\r\n");
    if (!file.commit())
        return memoNotSaved(target, file.errorString());
    return {};
}

xb::Status SaveMemoFile(const QPlainTextEdit& memo, const QString& path)
{
    return SaveMemoFile(MemoLines(memo), path);
}

xb::Status SaveNewRecordMemo(const QStringList& lines, const QString& path)
{
    if (lines.isEmpty())
        return {};
    QStringList kept;
    LoadListFile(kept, path);
    // Typed lines go on top of the kept file: ["x"] over a file holding ["a", "b"] saves ["x",
    // "a", "b"].
    return SaveMemoFile(lines + kept, path);
}

xb::Status MergeMemoLines(const QString& path, const QStringList& shown, QStringList& lines, const QString& what)
{
    // A missing or unreadable file merges as if it held no lines.
    const QStringList stored = readTextLines(path).value_or(QStringList());
    const std::optional<QStringList> merged = MergeLines(shown, lines, stored);
    if (!merged)
        return xb::Status::failure(xb::ErrorKind::BadInput, MemoChangedElsewhere(what).toStdString());
    lines = *merged;
    return {};
}

xb::Status SaveMergedMemo(const QString& path, const MemoAsRead& read, QStringList& typed, const QString& what)
{
    QStringList stored;
    LoadListFile(stored, path);
    const bool onTop = read.opened == OpenedLine::First;
    // Only when the file changed since it was read, and the box's opened line is still blank, is
    // that line dropped. This keeps it from counting as an addition in the merge. With opened
    // First and typed ["", "a"], typed becomes ["a"].
    if (stored != read.lines && read.opened != OpenedLine::None && !typed.isEmpty() &&
        (onTop ? typed.first() : typed.last()).trimmed().isEmpty())
        onTop ? typed.removeFirst() : typed.removeLast();
    // On a conflict nothing is written, and typed keeps any dropped blank line dropped.
    if (xb::Status s = MergeMemoLines(path, read.lines, typed, what); !s)
        return s;
    return SaveMemoFile(typed, path);
}

bool LoadMemoFile(QPlainTextEdit& memo, const QString& path)
{
    // A missing file shows as an empty memo, and the result is true either way.
    memo.setPlainText(readTextLines(path).value_or(QStringList()).join(u'\n'));
    return true;
}

bool LoadListFile(QStringList& lines, const QString& path)
{
    lines = readTextLines(path).value_or(QStringList());
    return !lines.isEmpty();
}

QString WebSetting(const QString& key)
{
    return programUserIni().readString(QStringLiteral("WEB"), key, QString()).trimmed();
}

QString WebAddress(const QString& site, const QString& path)
{
    QString base = site.trimmed();
    if (base.isEmpty())
        return {};
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + path;
}

QString helpPageUrl(const QString& page, const QString& kind)
{
    // For kind "h", page "/a" gives site + "/manualRoom/a", with no slash added. For any other
    // kind, page "p" gives site + "/zivaDizu/upgrade/co/p.htm".
    return WebAddress(WebSetting(QStringLiteral("HelpSite")),
                      kind == u"h" ? "/manualRoom" + page : "/zivaDizu/upgrade/co/" + page + ".htm");
}

bool OpenHelpPage(const QString& page, const QString& kind)
{
    const QString url = helpPageUrl(page, kind);
    // An empty address skips the shell and shows the same message as a page that failed to open.
    if (url.isEmpty() || !shellService().openWebPage(QUrl(url)))
        ShowMessageOK(QStringLiteral("인터넷을 통한 도움말자료실에 연결이 안됩니다.\r\r"
                                     "홈페이지의 컴퓨터활용팁을 참고하시기 바랍니다."));
    return true;
}

bool RegisterComServer(const QString& path)
{
    if (!fileExists(path)) {
        ShowMessageOK(path + "을 찾을수가 없습니다" + "\r" + "프로그램이 설치된 폴더안에 반드시 이 파일이 있어야만 합니다");
        return false;
    }
    ShowMessageOK(path + "를 레지스터에 등록할 수 없습니다.");
    return false;
}

} // namespace nq
