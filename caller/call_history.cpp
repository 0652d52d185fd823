/*
 * Loads the call history grid from the two call tables and serves it to Qt views and to an .xlsx
 * export. load reads the live log and then the archive, each from its latest record backwards
 * through readBackwards, with one cap shared by both tables. It then reverses the result, so the
 * grid runs from the oldest archived row to the newest live one. Each Row keeps only a start and
 * lengths into buffer_, where its eight texts lie one after another in Text order. rowText finds a
 * text by summing the lengths before it, and text and data build every cell from that.
 */
#include "caller/call_history.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "platform/xlsx_book.h"
#include "xbase/cp949.h"
#include "xbase/table.h"

#include <QColor>

#include <algorithm>

namespace nq {

namespace {

// One heading per Column, in the enum's order: headerData and writeWorkbook index this array by
// column number, so the enum and this list change together.
const char* const kHeadings[] = {"순번",     "수신일시", "전화번호", "회선구분", "고객번호", "고객명", "비고",
                                 "수신정보", "일련번호", "C",        "B",        "S",        "T",      "자료위치"};

// The one-letter fields keep only their first byte. An empty text becomes a space, which text()
// trims away so the cell shows blank.
char flag(const std::string& s)
{
    return s.empty() ? ' ' : s.front();
}

const QColor kLightGrey(235, 235, 235);

} // namespace

QVariant CallHistoryRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= Count)
        return {};
    return QString::fromUtf8(kHeadings[section]);
}

// Seq, Mode, Buff, Stat, Source and RecNo have no buffered text and give TextCount. text() answers
// those columns itself and never passes them here.
CallHistoryRows::Text CallHistoryRows::textOf(Column column)
{
    switch (column) {
    case DateTime: return TDateTime;
    case Phone: return TPhone;
    case Line: return TLine;
    case Seri: return TSeri;
    case Name: return TName;
    case Address: return TAddress;
    case Data: return TData;
    case Key: return TKey;
    default: return TextCount;
    }
}

// The texts of a row lie back to back from row.start, so the wanted one begins after the lengths
// of all those before it: with lengths 16 and 13 for TDateTime and TPhone, TLine starts at start +
// 29.
QString CallHistoryRows::rowText(const Row& row, Text which) const
{
    std::uint32_t at = row.start;
    for (int i = 0; i < which; ++i)
        at += row.length[std::size_t(i)];
    return QString::fromUtf8(buffer_.data() + at, row.length[std::size_t(which)]);
}

QString CallHistoryRows::text(int row, Column column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Row& r = rows_[std::size_t(row)];
    switch (column) {
    // Seq is the 1-based grid row, padded to six characters; it is not stored, so it renumbers
    // after every load.
    case Seq: return QStringLiteral("%1").arg(row + 1, 6);
    case Mode: return QString(QLatin1Char(r.mode)).trimmed();
    case Buff: return QString(QLatin1Char(r.buff)).trimmed();
    case Stat: return QString(QLatin1Char(r.stat)).trimmed();
    case Source: return QString(QLatin1Char(r.source));
    case RecNo: return QString::number(r.recNo);
    default: return rowText(r, textOf(column));
    }
}

QVariant CallHistoryRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& r = rows_[std::size_t(index.row())];
    const bool marked = index.column() == Seq || index.column() == Phone;
    switch (role) {
    case Qt::DisplayRole: return text(index.row(), Column(index.column()));
    case Qt::BackgroundRole:
        if (!marked)
            return {};
        // A deleted row's red wins over the buffered yellow, and only the Seq and Phone columns
        // are coloured at all.
        if (r.deleted)
            return QColor(Qt::red);
        if (r.buff == 'B')
            return QColor(Qt::yellow);
        // Grid rows count from 1 under the heading: odd rows white, even ones grey.
        return index.column() == Phone && index.row() % 2 == 0 ? QColor(Qt::white) : kLightGrey;
    case Qt::ForegroundRole: return marked ? QVariant(QColor(Qt::black)) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == Seq || index.column() == RecNo ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                                : QVariant();
    default: return {};
    }
}

// row must be a valid grid row. The whole row is repainted because its Seq and Phone backgrounds
// turn red.
void CallHistoryRows::markDeleted(int row)
{
    rows_[std::size_t(row)].deleted = true;
    emit dataChanged(index(row, 0), index(row, Count - 1));
}

// The texts are added at the buffer's end and the row points there. A text longer than 0xFFFF
// bytes is clipped so its length fits the 16-bit field.
void CallHistoryRows::append(Row& row, const std::array<std::string, TextCount>& texts)
{
    row.start = std::uint32_t(buffer_.size());
    for (int i = 0; i < TextCount; ++i) {
        // A text is at most a field's width (a memo is never held), far below the limit.
        const std::string& t = texts[std::size_t(i)];
        const std::size_t length = std::min<std::size_t>(t.size(), 0xFFFF);
        row.length[std::size_t(i)] = std::uint16_t(length);
        buffer_.append(t, 0, length);
    }
}

// A row's texts must stay contiguous in Text order while three of them change length. So all eight
// are copied out, changed and written again at the buffer's end, and the old bytes stay unused in
// the buffer until the next load clears it.
void CallHistoryRows::setCaller(int row, const QString& seri, const QString& name, const QString& address,
                                const QString& mode)
{
    Row& r = rows_[std::size_t(row)];
    std::array<std::string, TextCount> texts;
    for (int i = 0; i < TextCount; ++i)
        texts[std::size_t(i)] = rowText(r, Text(i)).toStdString();
    texts[TSeri] = seri.trimmed().toStdString();
    texts[TName] = name.trimmed().toStdString();
    texts[TAddress] = address.trimmed().toStdString();
    append(r, texts);
    r.mode = flag(mode.toStdString());
    emit dataChanged(index(row, 0), index(row, Count - 1));
}

xb::Status CallHistoryRows::readBackwards(QtTable& table, char source, int cap, std::vector<Row>& rows)
{
    // The fields are cut straight from the record's bytes: most of them are plain
    // ASCII, and only a text with a double-byte character goes through the code page.
    xb::Table& t = table.engine();
    // offsets[i] is where field i starts in the record. Byte 0 is the deletion flag, so with
    // widths 10 and 5 the first two fields start at 1 and 11.
    std::vector<std::size_t> offsets(std::size_t(t.fieldCount()) + 1, 1);   // after the deletion flag
    for (int i = 0; i < t.fieldCount(); ++i)
        offsets[std::size_t(i) + 1] = offsets[std::size_t(i)] + std::size_t(t.field(i).width);
    // A field the table lacks gives width 0, which the text lambda reads as an empty text.
    const auto field = [&](const char* name) -> std::pair<std::size_t, std::size_t> {
        const int i = t.fieldIndex(name);
        if (i < 0)
            return {0, 0};
        return {offsets[std::size_t(i)], std::size_t(t.field(i).width)};
    };
    const auto date = field("CIDDATE"), time = field("CIDTIME"), tele = field("CIDTELE"), line = field("CIDLINE"),
               seri = field("CIDSERI"), name = field("CIDNAME"), addr = field("CIDADDR"), data = field("CIDDATA"),
               snum = field("CIDSNUM"), mode = field("CIDMODE"), buff = field("CIDBUFF"), stat = field("CIDSTAT");
    // In CIDDATE order goBottom lands on the latest call, and each skip(-1) lands on the one
    // before it.
    if (xb::Status s = table.setOrder(QStringLiteral("CIDDATE")); !s)
        return s;
    std::array<std::string, TextCount> texts;
    // rows already holds what an earlier table gave, so the cap counts both tables. The walk ends
    // at the start of the table or at the cap; a failed move returns at once and keeps the rows
    // read so far.
    for (xb::Status s = t.goBottom(); int(rows.size()) < cap; s = t.skip(-1)) {
        if (!s)
            return s;
        if (t.bof() || t.eof())
            break;
        const std::string_view record = t.recordBytes();
        const auto text = [&record](std::pair<std::size_t, std::size_t> at, std::string& out) {
            // A field starting past the record's end reads as empty, and substr clips one that
            // runs over the end.
            std::string_view v = at.second == 0 || at.first >= record.size() ? std::string_view()
                                                                              : record.substr(at.first, at.second);
            while (!v.empty() && v.back() == ' ')
                v.remove_suffix(1);
            while (!v.empty() && v.front() == ' ')
                v.remove_prefix(1);
            // Only a text with a byte of 0x80 or above is converted from code page 949, since pure
            // ASCII is already valid UTF-8.
            if (std::any_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
                out = xb::cp949::toUtf8(v);
            else
                out.assign(v);
        };
        Row row;
        std::string at;
        text(date, texts[TDateTime]);
        text(time, at);
        texts[TDateTime] += ' ';
        texts[TDateTime] += at;
        text(tele, texts[TPhone]);
        text(line, texts[TLine]);
        text(seri, texts[TSeri]);
        text(name, texts[TName]);
        text(addr, texts[TAddress]);
        text(data, texts[TData]);
        text(snum, texts[TKey]);
        append(row, texts);
        text(mode, at);
        row.mode = flag(at);
        text(buff, at);
        row.buff = flag(at);
        text(stat, at);
        row.stat = flag(at);
        row.source = source;
        row.recNo = t.recNo();
        rows.push_back(row);
    }
    return {};
}

xb::Status CallHistoryRows::load(const QString& dataFolder, int cap)
{
    beginResetModel();
    rows_.clear();
    buffer_.clear();
    std::vector<Row> rows;
    // The latest calls are read from the end backwards, the live log's first: what
    // the cap leaves out are the oldest archived calls.
    QtTable archive, live;
    // The live log is read first, so it takes the cap before the archive does. A table that fails
    // to open or read stops the loading; whatever was read before it is still shown, and the
    // failure is returned.
    xb::Status s = OpenTableKVCIDT(dataFolder, live, false, false);
    if (s)
        s = readBackwards(live, kLiveSource, cap, rows);
    if (s)
        s = OpenTableKVCID(dataFolder, archive, false, false);
    if (s)
        s = readBackwards(archive, kArchiveSource, cap, rows);
    // Both tables were read newest first, live before archive. Reversing puts the archive's oldest
    // row first and the live log's newest last.
    std::reverse(rows.begin(), rows.end());
    rows_ = std::move(rows);
    // Spare capacity left over from the growth is given back, so bytesHeld reports close to what
    // the rows use.
    rows_.shrink_to_fit();
    buffer_.shrink_to_fit();
    endResetModel();
    return s;
}

ExportWritten CallHistoryRows::writeWorkbook(const QString& path) const
{
    // Widths in characters (a Korean character about two), taken before the rows go
    // out: the book writes row by row and never holds the history twice.
    std::array<int, Count> widths{};
    const auto measure = [&](int column, const QString& text) {
        int width = 0;
        for (const QChar ch : text)
            width += ch.unicode() < 0x80 ? 1 : 2;
        // A non-ASCII character counts as two, and no column is measured wider than 60 characters,
        // however long its longest text.
        widths[std::size_t(column)] = std::max(widths[std::size_t(column)], std::min(width, 60));
    };
    for (int c = 0; c < Count; ++c) {
        measure(c, QString::fromUtf8(kHeadings[c]));
        for (int r = 0; r < rowCount(); ++r)
            measure(c, text(r, Column(c)));
    }
    XlsxBook book;
    if (!book.open(path, true) || !book.addSheet())
        return {false, book.errorMessage()};
    for (int c = 0; c < Count; ++c)
        book.setColumnWidth(c, widths[std::size_t(c)] + 2);
    bool ok = true;
    for (int c = 0; c < Count && ok; ++c)
        ok = book.writeText(0, c, QString::fromUtf8(kHeadings[c]), true);
    for (int r = 0; r < rowCount() && ok; ++r)
        for (int c = 0; c < Count && ok; ++c) {
            const QString cell = ExportCellText(text(r, Column(c)));
            // An empty cell is left unwritten rather than written as an empty text.
            ok = cell.isEmpty() || book.writeText(r + 1, c, cell, true);
        }
    if (!ok) {
        const QString why = book.errorMessage();
        book.discard();
        return {false, why};
    }
    if (!book.close())
        return {false, book.errorMessage()};
    return {true, {}};
}

// These are capacities, not sizes: the count covers the memory reserved, including the bytes
// setCaller has left unused in the buffer.
std::size_t CallHistoryRows::bytesHeld() const
{
    return rows_.capacity() * sizeof(Row) + buffer_.capacity();
}

} // namespace nq
