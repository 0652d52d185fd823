// File, web and system routines: folder listings, memo text files, help pages and
// the registration of outside components. Paths go through the case-insensitive
// resolver, so "MEMO\1.TXT" finds memo/1.txt.
#pragma once

#include "xbase/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QPlainTextEdit;

namespace nq {

// One entry of a folder listing.
struct DirectoryEntry {
    QString Name; // the file name cut or padded with blanks to exactly 32 bytes
    qint64 Size = 0;
    QString Date; // "YYYY.MM.DD"
    QString Time; // "HH:MM"
    QString Kind; // "D" folder, "F" file
};
using aDirectory = QVector<DirectoryEntry>;

// Every file and folder matching the mask ("C:\DATA\*.DBF"; wildcards compared
// without regard to case), "." and ".." included, in the order the file system gives
// them; empty files are left out. The list is replaced.
void ListDirectory(const QString& maskWithPath, aDirectory& entries);

// Writes the memo's lines as a code page 949 text file (CR LF after each line),
// creating the file's folder when it is missing. An empty memo writes nothing but
// removes an older file, so a memo that was cleared stays cleared. A failing write
// leaves the old file as it was and says which file and why. A line holding a
// character code page 949 has no counterpart for (it would come back as '?') is
// refused (BadInput, kMemoNotStorable) and nothing is written.
inline constexpr const char* kMemoNotStorable =
    "메모에 저장할 수 없는 문자가 있습니다.\r\r해당 문자를 지우거나 바꾼 후 다시 저장하십시오.";
[[nodiscard]] xb::Status SaveMemoFile(const QStringList& lines, const QString& path);
[[nodiscard]] xb::Status SaveMemoFile(const QPlainTextEdit& memo, const QString& path);

// The memo of a new record. Its file exists only where the shop chose to take over
// what a deleted record left under the number: that memo is kept, an empty box
// leaves it as it is and typed lines go on top of it. Otherwise SaveMemoFile.
[[nodiscard]] xb::Status SaveNewRecordMemo(const QStringList& lines, const QString& path);

// The memo lines changed here (`lines`, made from `shown`, the file's lines as this PC
// read them) laid onto the file as it is stored now (another PC may have saved it
// meanwhile), by lines (common/text/line_merge.h): `lines` becomes what to save.
// Where both changed the same lines, BadInput with a message naming `what` ("메모")
// and `lines` as it was. Reads the file only; the caller saves under the owner's lock.
[[nodiscard]] xb::Status MergeMemoLines(const QString& path, const QStringList& shown, QStringList& lines,
                                        const QString& what);

// A memo file as this PC read it into a box: its lines, and the empty line the box
// opened for typing (OpenMemoLine), if any, first or last.
enum class OpenedLine { None, First, Last };
struct MemoAsRead {
    QStringList lines;
    OpenedLine opened = OpenedLine::None;
};

// Saves the memo lines typed here (`typed`, made from `read`) onto the file as it is
// stored now: MergeMemoLines, then SaveMemoFile of the merged lines, which `typed`
// becomes. Where another PC changed the file, the line opened for typing and left
// empty is no line added here. Refused as MergeMemoLines refuses, nothing written.
// The caller holds the owner's record lock around it (owners/side_records.h:
// WriteForOwner), so no other save of the memo comes between the read and the write.
[[nodiscard]] xb::Status SaveMergedMemo(const QString& path, const MemoAsRead& read, QStringList& typed,
                                        const QString& what);

// Loads the file into the memo, or empties the memo when there is no file. Always true.
bool LoadMemoFile(QPlainTextEdit& memo, const QString& path);

// Loads the file's lines; true when it has at least one. A missing file empties the
// list and gives false.
bool LoadListFile(QStringList& lines, const QString& path);

// Asks the shell to open a help page of the maker's web site: kind "h" opens
// "/manualRoom" + page, any other kind "/zivaDizu/upgrade/co/" + page + ".htm". The site
// ("http://host") is the setting HelpSite of section WEB in the per-PC KVUSER.INI.
// When no site is set or the page cannot be opened, the information box says so.
// Always true.
bool OpenHelpPage(const QString& page, const QString& kind);

// The help page's address, empty when no site is set.
QString helpPageUrl(const QString& page, const QString& kind);

// The maker's addresses and texts, settings of section WEB in the per-PC KVUSER.INI
// (all empty unless set): HelpSite (help pages), MakerSite (the maker's web site),
// RemoteSite (the remote-support site) and SupportLine (the support contact line of
// messages). The value trimmed.
QString WebSetting(const QString& key);

// The site (its trailing '/' dropped) and the path joined; empty when no site is set.
QString WebAddress(const QString& site, const QString& path);

// Registration of an outside component library. This platform has no component
// registry: a missing file is reported as missing, any other as not registrable;
// the result is false either way.
bool RegisterComServer(const QString& path);

} // namespace nq
