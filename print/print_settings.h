// The per-report print settings of this PC: one section of KVPRINT.INI (in the
// settings folder) per report id, and how a report's presets override them.
#pragma once

#include "xbase/result.h"

#include <QString>

namespace nq {

class TxPrtOn;

struct PrintSettings {
    int copies = 1;              // DUPEPAGE
    int leftMargin = 2;          // LEFTMARGIN, columns
    int leftFine = 0;            // LEFTMISE, printer pixels
    int topMargin = 2;           // TOPMARGIN, lines
    int topFine = 0;             // TOPMISE, printer pixels
    int bottomMargin = 0;        // BOTTOMMARGIN, lines
    int lpi = 8;                 // LPI
    QString cpi = QStringLiteral("12"); // CPI (a real number may be typed)
    int fontSize = 7;            // FONTSIZE
    QString fontName = QStringLiteral("굴림체"); // FONTNAME as stored
    int orientation = 1;         // ORIENTATIONS: 1 portrait, 0 or 2 landscape
    int printerIndex = -1;       // PRINTERINDEX: -1 the default printer
    QString loopMenu = QStringLiteral("N");  // LOOPMENU
    QString fontBold = QStringLiteral("N");  // FONTBOLD
    QString targetMode = QStringLiteral("처음부터"); // TARGETMODE: the range

    bool landscape() const { return orientation != 1; }
};

// The section of a report id, with the defaults for missing keys.
PrintSettings ReadPrintSettings(const QString& reportId);
// Writes all 15 keys in one rewrite of the file (creating the settings folder when
// missing): all of them are kept, or none.
[[nodiscard]] xb::Status WritePrintSettings(const QString& reportId, const PrintSettings& settings);

// Which controls a report's presets fix (greyed in the dialog).
struct PresetLocks {
    bool fontName = false;
    bool fontSize = false;
    bool lpi = false;
    bool cpi = false;
    bool topMargin = false;
    bool bottomMargin = false;
    bool leftMargin = false;
    bool orientation = false;
    bool range = false;
};

// Puts the job's presets over the saved settings and says what they fix: a font
// name when not blank, size and LPI above 0, CPI above "0" (compared as text),
// margins when not 0 (-1 fixes a margin at 0), landscape, and the range ("ALL"
// reports run "처음부터" and "ONE" reports "현재위치" unless the range is
// selectable; FromFirst fixes "처음부터").
PresetLocks ApplyPresets(const TxPrtOn& job, PrintSettings& settings);

} // namespace nq
