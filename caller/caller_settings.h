// The caller-ID settings of one PC: section SET of LOG/KVCALLER.INI beside the
// program, and the operator accounts of LOG/KVUSER.INI (sections KT and LGCEN).
// One table of keys serves both readers: the call window reads with the engine's
// defaults, the settings window shows the window's defaults, and both write and
// read through the INI class (keys compare without regard to case; a key the
// window writes in other capitals keeps those capitals).
//
// Never here: the windows that show the settings, and what the devices or the
// operator clients do with them.
#pragma once

#include "xbase/result.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace nq {

inline constexpr const char* kCallerIniName = "KVCALLER.INI";
inline constexpr const char* kCallerSetSection = "SET";

// One key of section SET.
struct CallerSettingKey {
    const char* key;             // as the call window reads it
    const char* written;         // the spelling the settings window writes
    const char* engineDefault;   // nullptr: the call window does not read the key
    const char* windowDefault;
    bool isSwitch;               // "Y" / "N"
};

// Every key of section SET, in the settings window's order (the line labels
// CIDN11..CIDN55 and CIDx06..CIDx20 included).
const std::vector<CallerSettingKey>& callerSettingKeys();
const CallerSettingKey* findCallerSettingKey(const QString& key);

// The values of section SET, by key as callerSettingKeys() spells it.
class CallerSettings {
public:
    enum class Defaults { Engine, Window };

    // Reads section SET (creating LOG when missing) with the chosen defaults.
    static CallerSettings read(Defaults defaults = Defaults::Engine);
    // Every key at its default, nothing read.
    static CallerSettings defaults(Defaults defaults = Defaults::Engine);

    QString value(const QString& key) const { return values_.value(key.toUpper()); }
    void set(const QString& key, const QString& value) { values_[key.toUpper()] = value; }
    // Only "Y" switches on.
    bool on(const QString& key) const { return value(key) == QLatin1String("Y"); }

    // The label of a line: 6..20 from CIDx06..CIDx20, 1..5 from CIDN<port><line>;
    // empty for other lines.
    QString lineLabel(int port, int line) const;

    // Writes the keys the settings window shows (not the labels of lines 6 to 20),
    // in one rewrite of the file.
    [[nodiscard]] xb::Status writeWindowKeys() const;
    // Writes CIDx06..CIDx20.
    [[nodiscard]] xb::Status writeLineLabels() const;

private:
    QMap<QString, QString> values_;   // upper-case key -> value
};

// The stored shift of operator IDs and passwords: every character code one up on
// writing, one down on reading. Only ASCII can be shifted: encodeShifted refuses
// any other character (false, out untouched).
QString decodeShifted(const QString& stored);
bool encodeShifted(const QString& plain, QString& stored);
// The message that refuses a text that cannot be stored shifted.
QString shiftRefusal(const QString& what);

// The operator accounts as read by the call window (decoded).
struct OperatorAccounts {
    QString ktUser, ktPassword, ktUse;   // KT: UserID, UserPW, UserOK (engine default "0")
    QString lgUse;                      // LGCEN UserOK
    int lgLine = 0;                     // LGCEN LINE
    struct Line {
        QString use, id, password, forwardTo, forwardFrom;
        int forwardMode = 0;
    };
    std::vector<Line> lgLines;          // lines 01 to 09
};
// Reads both sections; the window's defaults differ only in UserOK ("N" for "0").
OperatorAccounts readOperatorAccounts(CallerSettings::Defaults defaults = CallerSettings::Defaults::Engine);
// Writes both sections in one rewrite of KVUSER.INI, IDs and passwords shifted
// (the settings window's save). A text that cannot be shifted writes nothing.
[[nodiscard]] xb::Status writeOperatorAccounts(const OperatorAccounts& accounts);

// The captions of the two new-record buttons: " " + the first five characters of
// FLDNA + "[F2]" with ChkNA "Y", else " 신규A[F2]"; likewise B with F3.
QString newButtonCaption(const CallerSettings& settings, char which);

} // namespace nq
