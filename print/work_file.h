// The report work file: fixed records of 2,259 bytes without a header, each nine
// slotTexts of a length byte and 250 bytes of code page 949 text.
//
// A preview run ("SCR") writes a page file: ".TopPage", one record per printed line
// (the line in slot 1), ".NewPage" at every break, ".EndPage" at the end. An Excel
// run ("EXC") writes a row file: the header row, then one record per row; a row is
// its cells each followed by "||", in chunks of fewer than 250 bytes, one per slot.
//
// Every report run gets a file of its own (RunWorkFile), so two reports at once, or
// a report while a preview is still open, never write into each other's file.
#pragma once

#include "common/data/work_file_rows.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>
#include <string>

namespace nq {

// The work file of one report run: a new file "ZENTUQ-xxxxxx.TXT" in the given
// folder (created when missing), removed again when the run is over.
class RunWorkFile {
public:
    explicit RunWorkFile(const QString& folder);
    bool ok() const;
    QString fileName() const;

private:
    QTemporaryFile file_;
    bool ok_ = false;
};

class WorkFileWriter {
public:
    // Rewrites the file from empty; false when it cannot be opened.
    bool open(const QString& fileName);
    void close();
    bool isOpen() const;
    bool isEmpty() const;

    void writeMarker(const QString& marker);         // ".TopPage", ".NewPage", ".EndPage"
    void writeLine(const QString& line);              // first 250 bytes in slot 1
    void writeRow(const QStringList& cells);          // cells joined with "||" into chunks

private:
    void writeRecord(const QList<std::string>& slotTexts);
    QFile file_;
};

// The chunks of an Excel row record: each cell followed by "||", a chunk holding
// fewer than 250 bytes; at most nine chunks (cells beyond them are left out).
QList<std::string> RowChunks(const QStringList& cells);

// Reading the page file: the lines of page n (from 1), untrimmed, as the preview
// shows them; markers count pages from the start of the file.
QStringList ReadPreviewPage(const QString& fileName, int page);

} // namespace nq
