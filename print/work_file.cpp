#include "print/work_file.h"

#include "common/app_folders.h"
#include "platform/path_resolver.h"
#include "print/byte_text.h"
#include "xbase/cp949.h"

#include <QCoreApplication>
#include <QDir>

namespace nq {

namespace {

const QString kPageMarkers[] = {QStringLiteral(".TopPage"), QStringLiteral(".NewPage"),
                                QStringLiteral(".EndPage")};

// The text of each slot of a record.
QList<std::string> slotTextsOf(const QByteArray& record)
{
    QList<std::string> slotTexts;
    for (int i = 0; i < kWorkSlots; ++i) {
        const int at = i * (kWorkSlotBytes + 1);
        const int length = std::min<int>(static_cast<unsigned char>(record[at]), kWorkSlotBytes);
        slotTexts << std::string(record.constData() + at + 1, static_cast<std::size_t>(length));
    }
    return slotTexts;
}

template <class Visit>
void forEachRecord(const QString& fileName, Visit visit)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (true) {
        const QByteArray record = file.read(kWorkRecordBytes);
        if (record.size() < kWorkRecordBytes || !visit(slotTextsOf(record)))
            return;
    }
}

} // namespace

QString WorkFileFolder()
{
    return resolvePath(joinPath(programFolder(), QStringLiteral("DOC")));
}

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
    forEachRecord(fileName, [&](const QList<std::string>& slotTexts) {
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

QList<QStringList> ReadExcelRows(const QString& fileName)
{
    QList<QStringList> rows;
    forEachRecord(fileName, [&](const QList<std::string>& slotTexts) {
        std::string joined;
        for (const std::string& slot : slotTexts)
            joined += slot;
        QStringList cells = bytes::toQString(joined).split(QStringLiteral("||"));
        cells.removeLast(); // the text after the last cell's "||"
        rows << cells;
        return true;
    });
    return rows;
}

} // namespace nq
