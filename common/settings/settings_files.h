// The per-PC settings files of the windows, in the settings folder (LOG beside the
// program): window places (KVPOSITION.INI), grid layouts (one file per window key),
// option strings (KVSTRING.INI), remembered search fields (KVFOUND.INI) and the form
// colour (KVCOLOR.INI). Every routine opens, reads or writes, and closes the file.
// A window's key is, as a rule, its form name without the leading "Form".
// A write creates the settings folder when it is missing; one that fails changes
// nothing and says which file and why, for the caller to tell the user (a settings
// dialog's save) or to drop with its reason (a window's place, a remembered choice).
#pragma once

#include "xbase/result.h"

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>

#include <array>

class QWidget;

namespace nq {

// ---- window places: KVPOSITION.INI, one section per window key ----

struct WindowPlace {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
};

// The place a window gets: the stored one (missing TOP/LEFT keep the defaults,
// missing HEIGHT/WIDTH keep currentSize, 640/1022 without one; when the settings
// folder is missing, the defaults and currentSize), moved back on a screen of
// screenSize.
WindowPlace readWindowPlace(const QString& windowKey, int defaultTop, int defaultLeft,
                            QSize currentSize, QSize screenSize);

// Places the window as readWindowPlace says; only a window with a sizeable border
// takes the height and width, and never less than its designed size (what it was
// resized to, else its size hint). The whole window (a title bar allowed for) then
// lies on the screen's available area: it is moved up or left, and a sizeable one
// made smaller, as far as needed. The place is the frame's top-left corner; a window
// not framed yet is placed as PlaceFrameAt places it. Always returns true.
bool xReadPosition(QWidget* window, const QString& windowKey, int defaultTop, int defaultLeft);

// Moves the window so that its frame (title bar and borders included) has its top
// left corner at frameTopLeft, or as near as the work area allows: the whole frame
// in the work area, a sizeable window made smaller as far as needed. A window the
// window manager has not framed yet is placed by the frame it gives the program's
// other windows (a usual title bar and border before any), and placed once more as
// it shows, by its own frame.
void PlaceFrameAt(QWidget* window, QPoint frameTopLeft);
// The same from where the window's frame is now: it moves, and a sizeable one is
// made smaller, only as far as the frame needs to lie in the work area.
void KeepInWorkArea(QWidget* window);

// Where the window's frame (title bar and borders included) has its top-left corner:
// the point a place in KVPOSITION.INI means. A window on the screen is where the
// display server shows it, whatever the window manager told Qt.
QPoint WindowFramePosition(const QWidget* window);

// Writes the window's place, TOP and LEFT of its frame (WindowFramePosition) and the
// HEIGHT and WIDTH of the window, so that xReadPosition puts it back where it stands.
[[nodiscard]] xb::Status xWritePosition(QWidget* window, const QString& windowKey);
[[nodiscard]] xb::Status writeWindowPlace(const QString& windowKey, const WindowPlace& place);

// ---- grid layouts: <window key>.INI ----

enum class ColumnAlign { Left, Right, Center };

struct GridColumn {
    QString fieldName;
    int width = 0;
    ColumnAlign align = ColumnAlign::Left;
};

// What a data-aware grid keeps of its layout: its columns in order, and its font
// (the title font takes the same name and size).
struct GridLayout {
    QVector<GridColumn> columns;
    int fontSize = 9;
    QString fontName = QStringLiteral("굴림체");
};

// Applies the saved layout to `grid` (columns only when STA is "GO"; the font in
// every case) and sets STA to "GO". Always true.
bool LoadGridLayout(const QString& windowKey, GridLayout& grid);

// Writes FLD, LEN and ALI of every column and FSIZE, FNAME.
[[nodiscard]] xb::Status SaveGridLayout(const QString& windowKey, const GridLayout& grid);

// Sets STA to "NO": the next LoadGridLayout skips the saved columns once.
[[nodiscard]] xb::Status ResetGridLayout(const QString& windowKey);

// ---- option strings: KVSTRING.INI ----

// The value upper-cased (a-z only); a blank default reads as "_"; a SORT of "0"
// reads as "1".
QString ReadStringSetting(const QString& section, const QString& key, const QString& defaultValue);
[[nodiscard]] xb::Status WriteStringSetting(const QString& section, const QString& key, const QString& value);

// ---- remembered search fields: KVFOUND.INI, section SET ----

int ReadFoundChoice(const QString& key);
[[nodiscard]] xb::Status WriteFoundChoice(const QString& key, int value);

// ---- form colour: KVCOLOR.INI, section COLOR ----

// The background colour for a window being shown (mode "2" hands out the next of
// twelve rotation colours on every call).
QColor GetFormColor();

// The stored colour choice as GetFormColor reads it: ColorMode ("1" grey, "2"
// rotation, "3" the user's colour; "3" when missing) and ColorUser (white when missing).
struct FormColorChoice {
    QString mode;
    QColor user;
};
FormColorChoice ReadFormColorChoice();
// Writes ColorMode and ColorUser (as a Windows colour value).
[[nodiscard]] xb::Status WriteFormColorChoice(const FormColorChoice& choice);

// The twelve rotation colours in turn (index 1 first), as Windows colour values.
const std::array<quint32, 12>& RotationColors();

// Colours as stored: the Windows colour value $00BBGGRR.
QColor colorFromWindowsValue(quint32 value);
quint32 windowsValueFromColor(const QColor& color);

} // namespace nq
