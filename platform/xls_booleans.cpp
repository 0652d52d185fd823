#include "platform/xls_booleans.h"

#include <QByteArrayView>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace nq::workbook {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kLastSector = 0xFFFFFFFA; // higher values mark free, FAT and DIFAT sectors

quint16 u16(QByteArrayView bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

quint32 u32(QByteArrayView bytes, qsizetype at)
{
    return quint32(u16(bytes, at)) | (quint32(u16(bytes, at + 2)) << 16);
}

// A compound file (the container of old Office documents), read only as far as
// finding a stream of the root storage by name.
class CompoundFile {
public:
    explicit CompoundFile(QByteArrayView file) : file_(file) {}

    // The first stream of the root storage with one of the names (compared without
    // regard to case); nothing when there is none or the file cannot be followed.
    std::optional<QByteArray> stream(const QStringList& names);

private:
    bool readHeader();
    bool readFat();
    // The sectors of the chain from start, in order; nothing when the chain leaves
    // the table or loops.
    std::optional<std::vector<quint32>> chain(const std::vector<quint32>& table, quint32 start) const;
    // size bytes along a chain of table, whose units of unit bytes unitAt gives.
    std::optional<QByteArray> readAlong(const std::vector<quint32>& table, quint32 start, qint64 size, qsizetype unit,
                                        const std::function<QByteArrayView(quint32)>& unitAt) const;
    std::optional<QByteArray> readChain(quint32 start, qint64 size) const;
    std::optional<QByteArray> readMiniChain(quint32 start, qint64 size) const;
    QByteArrayView sector(quint32 index) const;

    QByteArrayView file_;
    qsizetype sectorSize_ = 512;
    qsizetype miniSectorSize_ = 64;
    quint32 miniCutoff_ = 4096;
    bool version4_ = false;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    QByteArray miniStream_;
};

QByteArrayView CompoundFile::sector(quint32 index) const
{
    const qint64 offset = (qint64(index) + 1) * sectorSize_;
    if (index > kLastSector || offset + sectorSize_ > file_.size())
        return {};
    return file_.sliced(offset, sectorSize_);
}

bool CompoundFile::readHeader()
{
    if (file_.size() < 512 || !file_.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return false;
    const quint16 sectorShift = u16(file_, 0x1E);
    const quint16 miniShift = u16(file_, 0x20);
    if ((sectorShift != 9 && sectorShift != 12) || miniShift != 6)
        return false;
    sectorSize_ = qsizetype(1) << sectorShift;
    miniSectorSize_ = qsizetype(1) << miniShift;
    version4_ = sectorShift == 12;
    miniCutoff_ = u32(file_, 0x38);
    return readFat();
}

bool CompoundFile::readFat()
{
    // The FAT's own sectors: 109 in the header, the rest in the DIFAT chain.
    const quint32 fatSectors = u32(file_, 0x2C);
    if (qint64(fatSectors) * sectorSize_ > file_.size())
        return false;
    std::vector<quint32> fatSectorList;
    for (int i = 0; i < 109 && fatSectorList.size() < fatSectors; ++i)
        fatSectorList.push_back(u32(file_, 0x4C + 4 * i));
    quint32 difat = u32(file_, 0x44);
    const qsizetype perDifat = sectorSize_ / 4 - 1;
    for (quint32 hops = 0; fatSectorList.size() < fatSectors; ++hops) {
        const QByteArrayView next = sector(difat);
        if (next.isEmpty() || hops > fatSectors)
            return false;
        for (qsizetype i = 0; i < perDifat && fatSectorList.size() < fatSectors; ++i)
            fatSectorList.push_back(u32(next, 4 * i));
        difat = u32(next, 4 * perDifat);
    }
    fat_.reserve(fatSectorList.size() * std::size_t(sectorSize_ / 4));
    for (quint32 index : fatSectorList) {
        const QByteArrayView part = sector(index);
        if (part.isEmpty())
            return false;
        for (qsizetype i = 0; i < sectorSize_; i += 4)
            fat_.push_back(u32(part, i));
    }
    return true;
}

std::optional<std::vector<quint32>> CompoundFile::chain(const std::vector<quint32>& table, quint32 start) const
{
    std::vector<quint32> sectors;
    for (quint32 s = start; s != kEndOfChain; s = table[s]) {
        if (s >= table.size() || sectors.size() >= table.size())
            return std::nullopt;
        sectors.push_back(s);
    }
    return sectors;
}

std::optional<QByteArray> CompoundFile::readAlong(const std::vector<quint32>& table, quint32 start, qint64 size,
                                                  qsizetype unit,
                                                  const std::function<QByteArrayView(quint32)>& unitAt) const
{
    const auto units = chain(table, start);
    if (!units || qint64(units->size()) * unit < size)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(size);
    for (quint32 u : *units) {
        if (bytes.size() == size)
            break;
        const QByteArrayView part = unitAt(u);
        if (part.isEmpty())
            return std::nullopt;
        bytes.append(part.first(std::min<qint64>(unit, size - bytes.size())));
    }
    return bytes;
}

std::optional<QByteArray> CompoundFile::readChain(quint32 start, qint64 size) const
{
    return readAlong(fat_, start, size, sectorSize_, [this](quint32 s) { return sector(s); });
}

std::optional<QByteArray> CompoundFile::readMiniChain(quint32 start, qint64 size) const
{
    return readAlong(miniFat_, start, size, miniSectorSize_, [this](quint32 s) {
        const qint64 offset = qint64(s) * miniSectorSize_;
        return offset + miniSectorSize_ <= miniStream_.size() ? QByteArrayView(miniStream_).sliced(offset, miniSectorSize_)
                                                              : QByteArrayView();
    });
}

std::optional<QByteArray> CompoundFile::stream(const QStringList& names)
{
    if (!readHeader())
        return std::nullopt;
    const auto directorySectors = chain(fat_, u32(file_, 0x30));
    if (!directorySectors)
        return std::nullopt;
    const auto directory = readChain(u32(file_, 0x30), qint64(directorySectors->size()) * sectorSize_);
    if (!directory || directory->size() < 128)
        return std::nullopt;
    const auto entrySize = [this](QByteArrayView entry) {
        // Version 3 files may leave garbage in the high half of the size.
        return version4_ ? qint64(u32(entry, 120)) | (qint64(u32(entry, 124)) << 32) : qint64(u32(entry, 120));
    };
    const QByteArrayView root = QByteArrayView(*directory).first(128);
    for (qsizetype at = 0; at + 128 <= directory->size(); at += 128) {
        const QByteArrayView entry = QByteArrayView(*directory).sliced(at, 128);
        const quint16 nameBytes = u16(entry, 64);
        if (entry[66] != 2 || nameBytes < 2 || nameBytes > 64)
            continue; // not a stream
        QString entryName;
        for (qsizetype i = 0; i + 2 < nameBytes; i += 2)
            entryName += QChar(u16(entry, i));
        if (!names.contains(entryName, Qt::CaseInsensitive))
            continue;
        const qint64 size = entrySize(entry);
        if (size < 0 || size > file_.size())
            return std::nullopt;
        if (size >= miniCutoff_)
            return readChain(u32(entry, 116), size);
        // A small stream lives in the mini stream, itself the root entry's stream.
        const qint64 miniSize = entrySize(root);
        const auto miniFatSectors = chain(fat_, u32(file_, 0x3C));
        if (miniSize < 0 || miniSize > file_.size() || !miniFatSectors)
            return std::nullopt;
        const auto miniStream = readChain(u32(root, 116), miniSize);
        if (!miniStream)
            return std::nullopt;
        miniStream_ = *miniStream;
        for (quint32 s : *miniFatSectors) {
            const QByteArrayView part = sector(s);
            if (part.isEmpty())
                return std::nullopt;
            for (qsizetype i = 0; i < sectorSize_; i += 4)
                miniFat_.push_back(u32(part, i));
        }
        return readMiniChain(u32(entry, 116), size);
    }
    return std::nullopt;
}

// BIFF records of the workbook stream.
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kMulRk = 0x00BD;
// Formats below this index are the built-in ones, never shown digit by digit.
constexpr quint16 kFirstOwnFormat = 164;

// A FORMAT record's code: in BIFF8 a count of characters, a flag byte (bit 0: two
// bytes a character) and the characters; in BIFF5 a byte count and the bytes.
QString formatCode(QByteArrayView data, bool biff8)
{
    if (!biff8) {
        if (data.size() < 3)
            return {};
        const int count = std::min<int>(quint8(data[2]), int(data.size()) - 3);
        return QString::fromLatin1(data.sliced(3, count));
    }
    if (data.size() < 5)
        return {};
    const int count = u16(data, 2);
    const bool wide = (quint8(data[4]) & 1) != 0;
    QString code;
    for (qsizetype i = 0, at = 5; i < count && at + (wide ? 2 : 1) <= data.size(); ++i, at += wide ? 2 : 1)
        code += wide ? QChar(u16(data, at)) : QChar(quint8(data[at]));
    return code;
}

} // namespace

XlsCellKinds XlsSpecialCells(const QByteArray& file)
{
    XlsCellKinds kinds;
    // "Workbook" in files of Excel 97 and later, "Book" in older ones.
    const std::optional<QByteArray> stream =
        CompoundFile(file).stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
    if (!stream)
        return kinds;
    const QByteArrayView biff(*stream);
    const auto recordAt = [&](qsizetype at, quint16& type, QByteArrayView& data) {
        if (at + 4 > biff.size())
            return false;
        type = u16(biff, at);
        const quint16 length = u16(biff, at + 2);
        if (at + 4 + length > biff.size())
            return false;
        data = biff.sliced(at + 4, length);
        return true;
    };

    // The globals part names where each sheet's part begins; the first worksheet's is read.
    // It also lists the book's own number formats and the format of each cell style.
    qsizetype sheetStart = -1;
    quint16 type = 0;
    QByteArrayView data;
    bool biff8 = false;
    QHash<quint16, QString> formats;
    QList<quint16> styleFormats;
    for (qsizetype at = 0; recordAt(at, type, data) && type != kEof; at += 4 + data.size()) {
        if (type == kBof && at == 0 && data.size() >= 2)
            biff8 = u16(data, 0) == 0x0600;
        else if (type == kFormat && data.size() >= 2)
            formats.insert(u16(data, 0), formatCode(data, biff8));
        else if (type == kXf && data.size() >= 4 && styleFormats.size() < 65536)
            styleFormats << u16(data, 2);
        else if (type == kBoundSheet && data.size() >= 6 && data[5] == 0 && sheetStart < 0)
            sheetStart = u32(data, 0);
    }
    const auto noteFormat = [&](quint16 row, quint16 column, quint16 style) {
        const quint16 format = style < styleFormats.size() ? styleFormats[style] : 0;
        if (format >= kFirstOwnFormat && formats.contains(format))
            kinds.numberFormats.insert(cellKey(row, column), formats.value(format));
    };
    if (sheetStart < 0 || !recordAt(sheetStart, type, data) || type != kBof)
        return kinds;
    // Embedded parts (charts) have their own BOF and EOF.
    int depth = 0;
    for (qsizetype at = sheetStart; recordAt(at, type, data); at += 4 + data.size()) {
        if (type == kBof)
            ++depth;
        else if (type == kEof && --depth == 0)
            break;
        else if (type == kBoolErr && depth == 1 && data.size() >= 8 && data[7] == 0)
            kinds.booleans.insert(cellKey(u16(data, 0), u16(data, 2)), data[6] != 0);
        else if (type == kFormula && depth == 1 && data.size() >= 4)
            kinds.formulas.insert(cellKey(u16(data, 0), u16(data, 2)));
        else if ((type == kNumber || type == kRk) && depth == 1 && data.size() >= 6)
            noteFormat(u16(data, 0), u16(data, 2), u16(data, 4));
        else if (type == kMulRk && depth == 1 && data.size() >= 6)
            for (qsizetype c = 0; 4 + 6 * (c + 1) <= data.size() - 2; ++c)
                noteFormat(u16(data, 0), quint16(u16(data, 2) + c), u16(data, 4 + 6 * c));
    }
    return kinds;
}

} // namespace nq::workbook
