// INI files with the semantics of the Windows profile functions, which the
// settings files of both programs rely on:
//   - text on disk is code page 949 (lines end in CRLF when we write them);
//   - section and key names compare without regard to case, first match wins;
//   - every call opens, reads or writes, and closes the file: nothing is cached,
//     because NQRun and NQCaller share these files;
//   - a missing file, section or key gives the caller's default; a key present
//     with an empty value reads as empty;
//   - values are trimmed of blanks and tabs, and one pair of enclosing quotes
//     ('...' or "...") is dropped;
//   - a write changes only its own line: other sections, keys, comments and the
//     order stay; a new key goes after the last entry of its section, a new
//     section at the end of the file;
//   - a write goes to a temporary file in the same folder that is renamed over
//     the old one, so a crash never leaves half a settings file.
// The path goes through the case-insensitive resolver on every call. A write into a
// folder that does not exist fails, as it does on Windows; a write that fails changes
// nothing and says which file and why (a missing folder as NotFound, a file that
// cannot be replaced as IO), for the caller to tell the user or to drop with its reason.
#pragma once

#include "xbase/result.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace nq {

class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    // The value, or nothing when the file, section or key is missing.
    std::optional<QString> find(const QString& section, const QString& key) const;

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;

    // The value as a decimal integer (leading '+'/'-' allowed, "$1A" and "0x1A" as
    // hexadecimal); the default when missing or not a whole number.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

    [[nodiscard]] xb::Status writeString(const QString& section, const QString& key, const QString& value);
    [[nodiscard]] xb::Status writeInteger(const QString& section, const QString& key, int value);

    // Several values in one rewrite of the file, as if written one after the other
    // (a window's place, a grid's columns): one disk flush instead of one per key.
    struct Value {
        QString section;
        QString key;
        QString value;
    };
    // A value holding a character code page 949 cannot hold (the file's code page)
    // is refused (BadInput, naming the key and the characters) and nothing is written.
    [[nodiscard]] xb::Status writeStrings(const QVector<Value>& values);

    bool sectionExists(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;   // in file order, as written

    // A key or section that is not there is not an error: nothing is written.
    [[nodiscard]] xb::Status deleteKey(const QString& section, const QString& key);
    [[nodiscard]] xb::Status eraseSection(const QString& section);

private:
    QString path_;
};

} // namespace nq
