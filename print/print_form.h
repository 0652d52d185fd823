// Report templates: loading a template's lines (with its cut markers moved) and
// filling a template line's placeholders with values.
//
// Templates are code page 949 text; every width and position here counts bytes of
// that code page, and nothing cuts a double-byte character in two. A template line
// holds at most 254 bytes.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nq {

// One placeholder of a report: its name in the template (".NQG01"), the value that
// replaces it, and the column caption used for Excel rows.
struct TemplateItem {
    QString name;
    QString value;
    QString caption;
};

// "XP" when the system reports major version 5, otherwise "98". Decides how far a
// ".FCUT" marker moves.
QString GetOSKind();

// Moves the cut markers of loaded template lines (lines 0..lastLine): ".FCUT" is
// removed and "#FCUT" appended 5 lines further on (6 when osKind is "XP"); ".WCUT"
// is removed and "#WCUT" appended 4 lines further on.
void MoveCutMarkers(QStringList& lines, int lastLine, const QString& osKind);

// Lines 0..lastLine of a template file (missing lines empty, each cut to 254
// bytes), or nothing when the file cannot be read.
std::optional<QStringList> ReadTemplateLines(const QString& fileName, int lastLine);

// Reads lines 0..lastLine of the template file (missing lines read as empty, long
// lines keep 254 bytes) and moves the cut markers. When the file does not exist it
// shows the missing-template message and returns false.
bool LoadPrintForm(const QString& fileName, QStringList& lines, int lastLine);

// Full name of a template in the data folder's sys folder, found without regard to
// case ("KVPRT#93.txt" -> "<data>/sys/KVPRT#93.TXT" when that is how it is stored).
QString TemplateFileName(const QString& name);

// The line with every item's placeholder replaced (names match without regard to
// case; a longer value eats the blanks after its placeholder when there are enough,
// a shorter one is padded to the placeholder's width). With blank, every
// placeholder becomes blanks of the width it would have taken.
QString FillTemplateLine(const QString& line, const QList<TemplateItem>& items, bool blank = false);

} // namespace nq
