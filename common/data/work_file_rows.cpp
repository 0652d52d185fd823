/*
 * Reads the headerless work file one fixed record at a time, splitting each record's nine
 * length-prefixed slots into byte strings. Row records become cells by joining their slots and
 * cutting at "||"; ReadExcelRows chains the two and collects one cell list per record.
 */
#include "common/data/work_file_rows.h"

#include "common/settings/app_folders.h"
#include "platform/path_resolver.h"
#include "platform/text.h"
#include "xbase/cp949.h"

#include <QFile>

#include <algorithm>

namespace nq {

QString WorkFileFolder()
{
    return resolvePath(joinPath(programFolder(), QStringLiteral("DOC")));
}

bool ForEachWorkRecord(const QString& fileName, const std::function<bool(const QList<std::string>& slotTexts)>& visit)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QList<std::string> slotTexts;
    while (true) {
        const QByteArray record = file.read(kWorkRecordBytes);
        // A short read ends the walk without error: a 3000-byte file gives one 2259-byte record
        // and its last 741 bytes are ignored.
        if (record.size() < kWorkRecordBytes)
            return true;
        slotTexts.clear();
        for (int i = 0; i < kWorkSlots; ++i) {
            const int at = i * (kWorkSlotBytes + 1);
            // Slot i starts at i * 251 (slot 2 at byte 502, its text at 503); a length byte above
            // 250 still takes only 250 bytes.
            const int length = std::min<int>(static_cast<unsigned char>(record[at]), kWorkSlotBytes);
            slotTexts << std::string(record.constData() + at + 1, static_cast<std::size_t>(length));
        }
        if (!visit(slotTexts))
            return true;
    }
}

QStringList RowRecordCells(const QList<std::string>& slotTexts)
{
    std::string joined;
    for (const std::string& slot : slotTexts)
        joined += slot;
    QStringList cells;
    std::size_t start = 0;
    for (std::size_t at = 0; at < joined.size();) {
        if (joined[at] == '|' && at + 1 < joined.size() && joined[at + 1] == '|') {
            cells << fromCp949(joined.data() + start, static_cast<qsizetype>(at - start));
            at += 2;
            start = at;
        } else {
            // Steps over a whole character (one or two bytes), so the trail byte of a double-byte
            // character is never tested as "|".
            at += xb::cp949::charBytes(joined, at);
        }
    }
    // Text after the last "||" is no cell (a record ends with its last cell's "||").
    return cells;
}

QList<QStringList> ReadExcelRows(const QString& fileName)
{
    QList<QStringList> rows;
    // A file that cannot be opened yields an empty list, not an error.
    ForEachWorkRecord(fileName, [&](const QList<std::string>& slotTexts) {
        rows << RowRecordCells(slotTexts);
        return true;
    });
    return rows;
}

} // namespace nq
