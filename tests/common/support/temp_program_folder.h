// A fresh, empty program folder for one test: the programs' folders (program, LOG,
// data) point into it while the object lives.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace nq::test {

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    // The program folder, with a trailing '/'.
    QString path() const;

    // Writes a file below the program folder (its folders are created).
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relative) const;
    // Writes a settings file of LOG as the programs keep them: code page 949, lines
    // ending in CR LF ("\n" in the text).
    void writeSettings(const QString& name, const QString& text) const;

private:
    QTemporaryDir dir_;
};

} // namespace nq::test
