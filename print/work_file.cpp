#include "print/work_file.h"

#include "print/byte_text.h"
#include "xbase/cp949.h"

#include <QCoreApplication>
#include <QDir>

namespace nq {

namespace {

const QString kPageMarkers[] = {QStringLiteral(".TopPage"), QStringLiteral(".NewPage"),
                                QStringLiteral(".EndPage")};

} // namespace

RunWorkFile::RunWorkFile(const QString& folder)
{
    QDir().mkpath(folder);
    file_.setFileTemplate(QDir(folder).filePath(QStringLiteral("ZENTUQ-XXXXXX.TXT")));
    ok_ = file_.open();
    file_.close(); // the name stays reserved until the run is over
}

bool RunWorkFile::ok() const
{
    return ok_;
}

QString RunWorkFile::fileName() const
{
    return file_.fileName();
}

bool WorkFileWriter::open(const QString& fileName)
{
    file_.close();
    file_.setFileName(fileName);
    return file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void WorkFileWriter::close()
{
    file_.close();
}

bool WorkFileWriter::isOpen() const
{
    return file_.isOpen();
}

bool WorkFileWriter::isEmpty() const
{
    return file_.size() == 0;
}

void WorkFileWriter::writeRecord(const QList<std::string>& slotTexts)
{
    QByteArray record(kWorkRecordBytes, '\0');
    for (int i = 0; i < kWorkSlots && i < slotTexts.size(); ++i) {
        const std::string text = xb::cp949::cut(slotTexts[i], kWorkSlotBytes);
        const int at = i * (kWorkSlotBytes + 1);
        record[at] = static_cast<char>(text.size());
        std::copy(text.begin(), text.end(), record.begin() + at + 1);
    }
    file_.write(record);
}

void WorkFileWriter::writeMarker(const QString& marker)
{
    writeLine(marker);
}

void WorkFileWriter::writeLine(const QString& line)
{
    writeRecord({bytes::fromQString(line)});
}

void WorkFileWriter::writeRow(const QStringList& cells)
{
    writeRecord(RowChunks(cells));
}

QList<std::string> RowChunks(const QStringList& cells)
{
    QList<std::string> chunks;
    std::string chunk;
    for (const QString& cell : cells) {
        const std::string text = bytes::fromQString(cell) + "||";
        if (!chunk.empty() && chunk.size() + text.size() >= kWorkSlotBytes) {
            chunks << chunk;
            chunk.clear();
        }
        chunk += text;
    }
    chunks << chunk;
    // A record has room for nine chunks; what does not fit is left out.
    while (chunks.size() > kWorkSlots)
        chunks.removeLast();
    return chunks;
}

QStringList ReadPreviewPage(const QString& fileName, int page)
{
    QStringList lines;
    int counter = 0;
    ForEachWorkRecord(fileName, [&](const QList<std::string>& slotTexts) {
        const QString text = bytes::toQString(slotTexts[0]);
        const QString trimmed = text.trimmed();
        if (std::find(std::begin(kPageMarkers), std::end(kPageMarkers), trimmed) != std::end(kPageMarkers)) {
            ++counter;
            return counter <= page;
        }
        if (counter == page)
            lines << text;
        return true;
    });
    return lines;
}

} // namespace nq
