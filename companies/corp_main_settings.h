// The company window's screen settings, per PC, in CORPMAIN.INI (section SET of the
// LOG folder beside the program): the renamed captions of thirteen fields, Korean or
// alphanumeric input of the ten free fields, post codes without their dash, where
// Alt+M opens the memo line, the picture window following the records, and the
// seven duplicate tests of a new entry. The dialog FormCorpMainSet writes them;
// LoadSettings reads them with the window's own defaults (which for three captions
// are not the dialog's: a caption changes only once its row is ticked and saved).
// The menu renaming (CCorpMode, FCorpMode) is the main window's start-up's.
//
//     const CorpMainSettings s = LoadSettings();
//     label->setText(s.caption("KVC43"));
#pragma once

#include <QHash>
#include <QString>
#include <QVector>

namespace nq {

inline constexpr const char* kCorpMainFile = "CORPMAIN.INI";
inline constexpr const char* kCorpMainSection = "SET";

// One renamable caption, in the order of the dialog's rows.
struct CorpCaptionKey {
    const char* number;        // "07": CHK07, FLD07 and (free fields) HAN07
    const char* field;         // "KVM07"
    const char* row;           // the dialog's row text, "1. 구분일자"
    const char* standard;      // the caption while the row is off, "*구분일자"
    const char* windowText;    // FLDnn when missing, read by the window
    const char* dialogText;    // FLDnn when missing, offered by the dialog
    bool hasInputMode;         // the row has a "한글" box (HANnn)
};
const QVector<CorpCaptionKey>& CorpCaptionKeys();

// The duplicate tests: the switch and the fields it governs (the second phones
// go with the first ones), in the order of the dialog's rows.
struct CorpDuplicateSwitch {
    const char* key;      // "DUP27"
    const char* row;      // "4. 사업부전화번호"
    const char* field;    // "KVM27": its caption shows the switch (red while on)
    const char* second;   // "KVM29", or null
};
const QVector<CorpDuplicateSwitch>& CorpDuplicateSwitches();

struct CorpMainSettings {
    bool noZip = false;    // NOZIP: post codes without the "###-###" format
    bool goMemo = false;   // GoMemo: Alt+M opens a first memo line; the memo window too
    bool addPic = false;   // AddPic: the picture window follows every record shown
    QHash<QString, QString> captions;   // field -> caption, for the thirteen
    QHash<QString, bool> korean;        // free field -> Korean input
    QHash<QString, bool> duplicates;    // switch key -> on

    QString caption(const QString& field) const { return captions.value(field); }
    bool koreanInput(const QString& field) const { return korean.value(field, true); }
    // Whether Enter in this field of a new entry runs the duplicate test.
    bool testsDuplicates(const QString& field) const;
};

CorpMainSettings LoadSettings();

} // namespace nq
