/*
 * Keeps pick lists in one code table, one list per column read top to bottom, with one two-column
 * list pairing KVB0211 and KVB0212. Inserting and deleting keep the list's order by moving values
 * between existing records rather than moving records: an insert appends a blank record and shifts
 * values down, a delete shifts values up and blanks the last entry. Shifts run under the table's
 * file lock in one bulk commit; a single save goes through WriteLocked. Searching and stepping
 * that run off the end stand on the last record.
 */
#include "common/data/code_table.h"

#include "common/data/anniversary_tables.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "xbase/bulk_commit.h"

#include <algorithm>
#include <map>

namespace nq {

xb::FieldList codeTableFields()
{
    return {
        charField("KVM04", 10),     charField("KVM26", 14),     charField("KVMS04", 20),
        charField("QT032", kFamilyRelationWidth),      charField("KVFRONT06", 40), charField("KVFRONT09", 10),
        charField("KVFRONT11", 40), charField("KVFRONT13", 40), charField("KVFRONT14", 40),
        charField("KVFRONT15", 40), charField("KVFRONT16", 40), charField("KVB0211", 12),
        charField("KVB0212", 4),    charField("KVB022", 12),    charField("KVLST03", 52),
        charField("JHM03", 44),     charField("JHM04", 22),     charField("JHM08", 22),
    };
}

CodeListColumns codeListColumns(const QString& fieldName)
{
    const QString name = fieldName.trimmed().toUpper();
    // Only the two-column list name maps to two fields; any other name is its own column, e.g. "
    // qt032" becomes QT032.
    if (name == kTwoColumnList)
        return {QStringLiteral("KVB0211"), QStringLiteral("KVB0212"), name};
    return {name, {}, name};
}

QString pickerCaption(const QString& fieldName)
{
    static const std::map<QString, QString> captions = {
        {QStringLiteral("JHM03"), QStringLiteral(" 모델명")},       {QStringLiteral("JHM04"), QStringLiteral(" 제품사양")},
        {QStringLiteral("JHM10"), QStringLiteral(" 고장증상")},     {QStringLiteral("JHM11"), QStringLiteral(" 고장부분")},
        {QStringLiteral("JHM13"), QStringLiteral(" 고장원인")},     {QStringLiteral("JHM14"), QStringLiteral(" 조치사항")},
        {QStringLiteral("JHM17"), QStringLiteral(" 보증기간")},     {QStringLiteral("JHM19"), QStringLiteral(" 누구")},
        {QStringLiteral("QT032"), QStringLiteral(" 가족관계")},     {QStringLiteral("KVB021"), QStringLiteral(" 금전적요")},
        {QStringLiteral("KVB022"), QStringLiteral(" 예금적요")},    {QStringLiteral("KVC14"), QStringLiteral(" 업태")},
        {QStringLiteral("KVC15"), QStringLiteral(" 종목")},         {QStringLiteral("KVM04"), QStringLiteral(" 분류")},
        {QStringLiteral("KVM26"), QStringLiteral(" 직책")},         {QStringLiteral("KVLST03"), QStringLiteral(" 거래내용")},
        {QStringLiteral("KVFRONT06"), QStringLiteral(" 상담제목")}, {QStringLiteral("KVFRONT09"), QStringLiteral(" 처 리 자")},
        {QStringLiteral("KVFRONT11"), QStringLiteral(" 기타사항1")}, {QStringLiteral("KVFRONT13"), QStringLiteral(" 기타사항2")},
        {QStringLiteral("KVFRONT14"), QStringLiteral(" 기타사항3")}, {QStringLiteral("KVFRONT15"), QStringLiteral(" 기타사항4")},
        {QStringLiteral("KVFRONT16"), QStringLiteral(" 기타사항5")}, {QStringLiteral("KVCCM21"), QStringLiteral(" 보험종류")},
        {QStringLiteral("JHM21"), QStringLiteral(" 테이블")},       {QStringLiteral("JHM51"), QStringLiteral(" 제품정보1")},
        {QStringLiteral("JHM52"), QStringLiteral(" 제품정보2")},
    };
    const auto it = captions.find(fieldName.trimmed().toUpper());
    // Captions keep a leading blank, which codeListExportHeader trims; an unknown field gets the
    // same caption as JHM21.
    return it == captions.end() ? QStringLiteral(" 테이블") : it->second;
}

QString sequenceText(std::uint32_t recNo)
{
    // Record 7 gives "   7"; 12345 stays whole.
    return QString::number(recNo).rightJustified(4, QLatin1Char(' '));
}

xb::Status OpenCodeTable(const QString& folder, QtTable& table, bool fullCommit)
{
    table.setTableName(QString::fromLatin1(kCodeTableFile));
    if (xb::Status s = OpenTableAsNamed(folder, table, fullCommit, false); !s)
        return s;
    return table.goTop();
}

bool hasCodeList(const QtTable& table, const CodeListColumns& columns)
{
    if (!table.isOpen())
        return false;
    const auto has = [&](const QString& f) { return table.engine().fieldIndex(f.toStdString()) >= 0; };
    // A closed table or a missing column means no list; a two-column list needs both fields.
    return has(columns.first) && (!columns.twoColumns() || has(columns.second));
}

xb::Result<bool> codeListEmpty(QtTable& table)
{
    // goTop moves the table, so it goes back to the record it stood on; from record 0 it stays at
    // the top.
    const std::uint32_t at = table.recNo();
    if (xb::Status s = table.goTop(); !s)
        return s;
    const bool empty = table.eof();
    if (at != 0)
        if (xb::Status s = table.go(at); !s)
            return s;
    return empty;
}

namespace {

// One entry of a list: its record and its value(s) as stored.
struct Entry {
    std::uint32_t recNo = 0;
    QString first;
    QString second;
};

// The list as it stands in the table right now.
xb::Result<QVector<Entry>> readEntries(QtTable& table, const CodeListColumns& columns)
{
    QVector<Entry> entries;
    xb::Status s;
    // A skip error stops the walk and is returned instead of a partial list.
    for (s = table.goTop(); s && !table.eof(); s = table.skip())
        entries.push_back({table.recNo(), table.text(columns.first),
                           columns.twoColumns() ? table.text(columns.second) : QString()});
    if (!s)
        return s;
    return entries;
}

// The position of a record in the list; -1 when the table stands on none of them.
int positionOf(const QVector<Entry>& entries, std::uint32_t recNo)
{
    const auto it = std::ranges::find(entries, recNo, &Entry::recNo);
    return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

// Writes the list's value(s) into one record: lock, write, unlock, commit.
xb::Status writeEntry(QtTable& table, std::uint32_t recNo, const CodeListColumns& columns, const QString& first,
                      const QString& second)
{
    if (xb::Status s = table.go(recNo); !s)
        return s;
    // A single-column list writes only its own field.
    FieldTexts values{{columns.first, first}};
    if (columns.twoColumns())
        values.append({columns.second, second});
    return WriteLocked(table, values);
}

xb::Status appendBlankRecord(QtTable& table)
{
    // The blank record is committed and unlocked at once; the shift that follows writes it again
    // through writeEntry like any other record.
    if (xb::Status s = table.append(); !s)
        return s;
    if (xb::Status s = table.commit(); !s)
        return s;
    return table.unlockRecord();
}

bool matches(const QString& value, const QString& text, bool prefixOnly)
{
    // Case-sensitive either way.
    return prefixOnly ? value.startsWith(text, Qt::CaseSensitive) : value.contains(text, Qt::CaseSensitive);
}

// Off the end: the search stands on the last record.
xb::Status standAtEnd(QtTable& table)
{
    return table.eof() ? table.goBottom() : xb::Status{};
}

xb::Status jumpTo(QtTable& table, long long recNo)
{
    // A number below 1 leaves the table where it stands; one above the record count stands on the
    // last record, e.g. "/999" in a 40-record table.
    if (recNo < 1)
        return {};
    if (recNo > table.recordCount())
        return table.goBottom();
    if (xb::Status s = table.go(static_cast<std::uint32_t>(recNo)); !s)
        return s;
    // A deleted record is not part of the list: the next one stands for it.
    if (table.deleted())
        if (xb::Status s = table.skip(); !s)
            return s;
    return standAtEnd(table);
}

// A shift rewrites a whole column: it runs under the table's file lock, so that no
// value another seat saves meanwhile is lost, and is flushed to disk once at its end
// rather than once a row. When the lock cannot be had nothing moves.
template <class Shift>
xb::Status underFileLock(QtTable& table, Shift shift)
{
    // Any lock failure other than Busy passes on as it is; Busy gets the message that nothing
    // moved, ahead of the lock's own message.
    if (xb::Status s = table.lockFile(); !s) {
        if (s.kind() != xb::ErrorKind::Busy)
            return s;
        return xb::Status::failure(xb::ErrorKind::Busy,
                                   "다른 사용자가 목록의 자료를 고치고 있어 아무 자료도 옮기지 않았습니다.\r" + s.message());
    }
    xb::Status shifted;
    {
        xb::BulkCommit bulk(table.engine());
        shifted = shift();
        // The bulk write is finished even after a failed shift. The shift's failure wins over the
        // flush's, the unlock's status counts only when both succeeded, and the file is unlocked
        // in every case.
        const xb::Status flushed = bulk.finish();
        if (shifted)
            shifted = flushed;
    }
    const xb::Status released = table.unlockFile();
    return shifted ? released : shifted;
}

} // namespace

xb::Result<QStringList> readCodeColumn(QtTable& table, const QString& field)
{
    auto entries = readEntries(table, {field, {}, field});
    if (!entries)
        return entries.status();
    QStringList values;
    for (const Entry& e : *entries)
        values.push_back(e.first);
    return values;
}

xb::Status searchCodeList(QtTable& table, const QString& field, const QString& text, SearchStart start,
                          bool prefixOnly)
{
    const QString wanted = text.trimmed();
    xb::Status s;
    // First starts at the top; Next starts one past the current record, or, already past the end,
    // stays there and so ends on the last record.
    if (start == SearchStart::First || !table.eof())
        s = start == SearchStart::First ? table.goTop() : table.skip();
    // A text starting with "/" is a record number, e.g. "/12" goes to record 12; a lone "/" stands
    // on the last record.
    if (s && wanted.startsWith(QLatin1Char('/'))) {
        if (wanted.size() > 1)
            return jumpTo(table, ValInt(wanted.mid(1)));
        return standAtEnd(table);
    }
    // The first match leaves the table on it; no match ends on the last record.
    for (; s && !table.eof(); s = table.skip())
        if (matches(table.text(field), wanted, prefixOnly))
            return {};
    if (!s)
        return s;
    return standAtEnd(table);
}

namespace {

xb::Status insertBlankEntryLocked(QtTable& table, const CodeListColumns& columns)
{
    const std::uint32_t current = table.recNo();
    if (xb::Status s = appendBlankRecord(table); !s)
        return s;
    auto read = readEntries(table, columns);
    if (!read)
        return read.status();
    const QVector<Entry>& entries = *read;
    // Example: list A B C D with the table on B: D moves into the new record, C into D's, and C's
    // record is blanked, giving A B blank C D.
    const int last = static_cast<int>(entries.size()) - 1;   // the record just appended
    int at = positionOf(entries, current);
    // Standing on no listed record, or on the new one, puts the blank last.
    if (at < 0 || at >= last)
        at = last - 1;
    // From the end backwards, so that a write that fails leaves a value twice rather
    // than losing one.
    for (int pos = last; pos > at + 1; --pos)
        if (xb::Status s = writeEntry(table, entries[pos].recNo, columns, entries[pos - 1].first,
                                      entries[pos - 1].second);
            !s)
            return s;
    // writeEntry goes to the record it writes, so the table is left on the blank entry.
    return writeEntry(table, entries[at + 1].recNo, columns, {}, {});
}

xb::Status deleteCurrentEntryLocked(QtTable& table, const CodeListColumns& columns)
{
    const std::uint32_t current = table.recNo();
    auto read = readEntries(table, columns);
    if (!read)
        return read.status();
    const QVector<Entry>& entries = *read;
    if (entries.isEmpty())
        return {};
    // Standing on no listed record blanks the last entry.
    int at = positionOf(entries, current);
    if (at < 0)
        at = static_cast<int>(entries.size()) - 1;
    // From the deleted entry forwards: a write that fails leaves a value twice.
    for (int pos = at; pos + 1 < entries.size(); ++pos)
        if (xb::Status s = writeEntry(table, entries[pos].recNo, columns, entries[pos + 1].first,
                                      entries[pos + 1].second);
            !s)
            return s;
    // Example: A B C D with the table on B becomes A C D and a blank last entry; no record is
    // deleted, and the table returns to B's record, which now holds C.
    if (xb::Status s = writeEntry(table, entries.back().recNo, columns, {}, {}); !s)
        return s;
    return table.go(entries[at].recNo);
}

} // namespace

xb::Status insertBlankEntry(QtTable& table, const CodeListColumns& columns)
{
    return underFileLock(table, [&] { return insertBlankEntryLocked(table, columns); });
}

xb::Status deleteCurrentEntry(QtTable& table, const CodeListColumns& columns)
{
    return underFileLock(table, [&] { return deleteCurrentEntryLocked(table, columns); });
}

xb::Status saveCurrentEntry(QtTable& table, const CodeListColumns& columns, const QString& first,
                            const QString& second)
{
    // Saving at eof is refused with NotFound; after the write the table steps to the next entry,
    // staying on the last record at the end.
    if (table.eof())
        return xb::Status::failure(xb::ErrorKind::NotFound, "저장할 자료의 위치가 없습니다.");
    if (xb::Status s = writeEntry(table, table.recNo(), columns, first, second); !s)
        return s;
    return stepToNextEntry(table);
}

xb::Status stepToNextEntry(QtTable& table)
{
    if (xb::Status s = table.skip(); !s)
        return s;
    return standAtEnd(table);
}

QStringList codeListExportHeader(const CodeListColumns& columns)
{
    QStringList header = {pickerCaption(columns.name).trimmed()};
    if (columns.twoColumns())
        header << QStringLiteral("구분");
    return header;
}

xb::Status storeImportedRows(QtTable& table, const CodeListColumns& columns, const QVector<QStringList>& rows,
                             const std::function<bool(int)>& progress, QStringList* cuts)
{
    // The export's header line: its cells, and nothing beside them.
    const QStringList header = codeListExportHeader(columns);
    bool headed = !rows.isEmpty();
    // A first row equal, cell for cell and trimmed, to the export header is skipped; any extra
    // cells in it must be blank.
    for (qsizetype c = 0; headed && c < std::max(header.size(), rows[0].size()); ++c)
        headed = rows[0].value(c).trimmed() == header.value(c);
    const int first = headed ? 1 : 0;
    // At most kMaxImportedRows data rows are stored; later rows are ignored.
    const int count = std::min(static_cast<int>(rows.size()), kMaxImportedRows + first);
    const auto widthOf = [&table](const QString& field) {
        const int index = table.engine().fieldIndex(field.toStdString());
        // A field the table lacks gets width 0.
        return index < 0 ? 0 : table.engine().field(index).width;
    };
    const int widths[2] = {widthOf(columns.first), columns.twoColumns() ? widthOf(columns.second) : 0};
    if (xb::Status s = table.goTop(); !s)
        return s;
    // Rows overwrite the list from the top, appending a record whenever the table runs out;
    // entries below the last imported row keep their values.
    for (int i = first; i < count; ++i) {
        // A progress call that returns false ends the import with success, keeping the rows
        // already written.
        if (progress && !progress(i))
            return {};
        if (table.eof())
            if (xb::Status s = appendBlankRecord(table); !s)
                return s;
        // A cell longer than its column is stored cut, and the cut named.
        QString values[2];
        for (int c = 0; c < 2; ++c) {
            QString cut;
            values[c] = FittedText(rows[i].value(c), widths[c], QChar(u'A' + c) + QStringLiteral("열"), cut);
            if (!cut.isEmpty() && cuts)
                *cuts << QStringLiteral("엑셀 %1행: %2").arg(i + 1).arg(cut);
        }
        const std::uint32_t recNo = table.recNo();
        if (xb::Status s = writeEntry(table, recNo, columns, values[0], values[1]); !s)
            return s;
        if (xb::Status s = table.skip(); !s)
            return s;
    }
    return {};
}

void MultiSelection::toggle(const QString& entry)
{
    const QString value = entry.trimmed();
    if (value.isEmpty()) {
        shown_.clear();
        return;
    }
    // values_ stays sorted without duplicates: a value already chosen is removed, a new one
    // inserted in place, and shown_ joins them with commas; picking B, A, then B again shows "A".
    // A blank entry clears only shown_.
    const auto it = std::ranges::lower_bound(values_, value);
    if (it != values_.end() && *it == value)
        values_.erase(it);
    else
        values_.insert(it, value);
    shown_ = values_.join(QLatin1Char(','));
}

QString MultiSelection::choose(const QString& currentEntry)
{
    // With nothing chosen, the current entry becomes the one choice; otherwise the choices stand
    // as they are.
    if (values_.isEmpty())
        toggle(currentEntry);
    return shown_;
}

} // namespace nq
