#include "companies/kv_cimport.h"

#include "companies/company_records.h"
#include "companies/form_corp_rep.h"
#include "owners/owner_numbers.h"
#include "owners/side_records.h"

#include "common/data/event_log.h"
#include "common/data/excel_export.h"
#include "common/data/locked_write.h"
#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"

#include <QHash>

#include <array>

namespace nq {

namespace {

// Words: sales and employees, what the user typed ("12.5", "007", "1,200만원"),
// stored as the cell reads.
enum class Stored { AsIs, Date, Phone, Words, PostCode, Address1, Address2, None };

struct RowCell {
    const char* field;
    Stored how;
};

// Cells 1 to 33 of a row (cell 0, the number, is written apart); an address's two
// cells fill its two fields together.
constexpr RowCell kCells[] = {
    {person::Number, Stored::AsIs}, {"KVM07", Stored::Date},   {"KVM04", Stored::AsIs},    {"KVM01", Stored::AsIs},
    {"KVC08", Stored::AsIs},        {"KVM13", Stored::Phone},  {"KVC18", Stored::AsIs},    {"KVM12", Stored::Phone},
    {"KVC19", Stored::AsIs},        {"KVC06", Stored::AsIs},   {"KVM18", Stored::AsIs},    {"KVM40", Stored::AsIs},
    {"KVC09", Stored::Date},        {"KVC12", Stored::Words},  {"KVC13", Stored::Words},   {"KVC41", Stored::AsIs},
    {"KVC43", Stored::AsIs},        {"KVC42", Stored::AsIs},   {"KVC44", Stored::AsIs},    {"KVM21", Stored::PostCode},
    {"KVM22", Stored::Address1},    {"KVM23", Stored::Address2}, {"KVM27", Stored::Phone}, {"KVM29", Stored::Phone},
    {"KVM28", Stored::Phone},       {"KVM31", Stored::PostCode}, {"KVM32", Stored::Address1}, {"KVM33", Stored::Address2},
    {"KVM34", Stored::Phone},       {"KVM36", Stored::Phone},  {"KVM35", Stored::Phone},   {nullptr, Stored::None},
    {"KVM39", Stored::AsIs},        {"KVM49", Stored::AsIs},
};

// An address spread over two cells: joined with one blank, split at the unit words.
QString joinedAddress(const ImportCells& cells, std::size_t first)
{
    return cells[first].trimmed() + QLatin1Char(' ') + cells[first + 1].trimmed();
}

// The row with every cell of a date, phone or post code that holds no digit made
// blank, so that it is stored as the empty box it is: ".  ." and "-" are how an
// older export of the company list wrote an empty date and an empty phone.
ImportCells withEmptyBoxesBlank(ImportCells cells)
{
    for (std::size_t i = 0; i < std::size(kCells); ++i) {
        const Stored how = kCells[i].how;
        if ((how == Stored::Date || how == Stored::Phone || how == Stored::PostCode)
            && IsEmptyBoxText(cells[i]))
            cells[i].clear();
    }
    return cells;
}

// cellsApart: the two cells of an address are its two fields, as the company list
// exports them (with their leading blanks); otherwise they are joined and split
// again at the unit words. A blank date is the company window's empty date (a blank
// phone or post code is blank there too).
QString storedText(Stored how, const ImportCells& cells, std::size_t i, bool cellsApart)
{
    if (cellsApart && (how == Stored::Address1 || how == Stored::Address2))
        return cells[i];
    switch (how) {
    case Stored::Date: {   // checked before the record is held
        const QString date = ImportedDate(cells[i]).value_or(QString());
        return date.isEmpty() ? QString::fromUtf16(kEmptyDateMask) : date;
    }
    case Stored::Address1:
        return SplitAddress(joinedAddress(cells, i), 1);
    case Stored::Address2:
        return SplitAddress(joinedAddress(cells, i - 1), 2);
    default:
        return cells[i];
    }
}

// A caption as the export wrote it or a user retyped it ("업 체 명", "업체명").
QString withoutBlanks(const QString& text)
{
    QString plain;
    for (const QChar ch : text)
        if (!ch.isSpace())
            plain += ch;
    return plain;
}

// The mailing choice a company entered in the company window starts with.
QString newCompanyMailing()
{
    const int found = ReadFoundChoice(kEventCompany);
    return MailingChoice(found == 1 || found == 3, found == 2 || found == 3);
}

} // namespace

QList<int> KVCimport::columnsNamedBy(const QStringList& header) const
{
    // The company list's export has no memo column and its mailing choice and SMS
    // permission one column earlier than this import's own layout; it names each
    // column with its caption. A header line of those captions only (in any order,
    // any of them) is read by caption; any other is this import's own layout.
    QHash<QString, QString> fieldOf;
    for (const ColumnPair& pair : FormCorpRep::exportColumns())
        fieldOf.insert(withoutBlanks(pair.caption), pair.field);
    QHash<QString, int> columnOf;
    for (int c = 0; c < header.size() && c < 100; ++c) {
        const QString caption = withoutBlanks(header[c]);
        if (caption.isEmpty())
            continue;
        const auto field = fieldOf.constFind(caption);
        if (field == fieldOf.cend())
            return {};
        if (!columnOf.contains(*field))
            columnOf.insert(*field, c);
    }
    if (columnOf.isEmpty())
        return {};
    QList<int> columns;
    for (const RowCell& cell : kCells)
        columns << (cell.field ? columnOf.value(QString::fromLatin1(cell.field), -1) : -1);
    return columns;
}

bool KVCimport::AllowInit()
{
    if (!CanDelete() || !CanAdmin()) {
        ShowMessageOK(QStringLiteral("기존 업체자료를 모두 삭제하려면 삭제 권한과 관리자 권한이 모두 필요합니다.\r"
                                     "중복된 자료를 건너뛰거나 덮어쓰는 방식으로 저장하십시오."));
        return false;
    }
    const xb::Result<QString> refused = EmptyingRefusal(OwnerKind::Company);
    if (!refused)
        return ShowTableError(refused.status()) && false;
    if (!refused->isEmpty()) {
        ShowMessageOK(*refused);
        return false;
    }
    return true;
}

xb::Status KVCimport::mayTake(const QString& number)
{
    return MayTakeNumber(Owner{OwnerKind::Company, number});
}

xb::Result<QString> KVCimport::nextNumber()
{
    const xb::Result<NumberProposal> next = SuggestOwnerNumber(*DataSet, OwnerKind::Company);
    if (!next)
        return next.status();
    return next->number;
}

int KVCimport::readColumns() const
{
    return static_cast<int>(std::size(kCells));
}

xb::Status KVCimport::writeRow(const QString& number, bool exists, const ImportCells& sheetCells)
{
    QtTable& t = *DataSet;
    const ImportCells cells = withEmptyBoxesBlank(sheetCells);
    // A date that names no day, or sales or employees longer than their field (cut,
    // they would be another value), refuses the row before a record is held.
    for (std::size_t i = 1; i < std::size(kCells); ++i) {
        if (!hasCell(i))
            continue;
        if (kCells[i].how == Stored::Date) {
            if (const xb::Result<QString> date = ImportedDateCell(cells, i); !date)
                return date.status();
        } else if (kCells[i].how == Stored::Words) {
            // A number cell as the reader writes its number, a fraction too: "12.5", "1200".
            // Blanks after the text are the field's own padding.
            const QString typed = TrimmedEnd(cells[i]);
            const QString why = CellTooWide(t, QString::fromLatin1(kCells[i].field), cells, i, typed);
            if (!why.isEmpty())
                return xb::Status::failure(xb::ErrorKind::BadInput, why.toStdString());
        }
    }
    // A phone or post code no such number can be, or a phone its field cannot hold
    // with every digit, refuses the row too.
    std::array<QString, std::size(kCells)> checked;
    for (std::size_t i = 1; i < std::size(kCells); ++i) {
        if (!hasCell(i) || (kCells[i].how != Stored::Phone && kCells[i].how != Stored::PostCode))
            continue;
        const xb::Result<QString> value = kCells[i].how == Stored::Phone
                                              ? ImportedPhoneCell(t, QString::fromLatin1(kCells[i].field), cells, i)
                                              : ImportedPostCodeCell(cells, i);
        if (!value)
            return value.status();
        checked[i] = *value;
    }
    xb::Status s = exists ? t.lockRecord() : t.append();   // an appended record is held until released
    if (!s)
        return s;
    s = t.setText(person::Number, number);
    for (std::size_t i = 1; s && i < std::size(kCells); ++i) {
        const QString field = QString::fromLatin1(kCells[i].field);
        // A blank mailing choice is none: see below.
        if (field.isEmpty() || !hasCell(i) || (field == QLatin1String(person::LabelChoice) && IsBlank(cells[i])))
            continue;
        const Stored how = kCells[i].how;
        const QString text = how == Stored::Phone || how == Stored::PostCode
                                 ? checked[i]
                                 : how == Stored::Date || how == Stored::Words
                                       ? storedText(how, cells, i, columnsNamed())
                                       : ImportedTextCell(t, field, cells, i, storedText(how, cells, i, columnsNamed()));
        s = t.setText(field, text);
    }
    // What a company entered in the company window starts with where the sheet says
    // nothing: a lot-number address at both places, and the mailing choice (blank,
    // it would show as an error in the list); a company's own choice stays.
    if (s && !exists)
        for (const AddressPair* pair : {&kSiteAddress, &kOfficeAddress})
            if (s)
                s = t.setText(QString::fromLatin1(pair->flag), QStringLiteral("N"));
    if (s && t.trimmed(person::LabelChoice).isEmpty())
        s = t.setText(person::LabelChoice, newCompanyMailing());
    // The keys come from the record as stored (cut to the field widths).
    if (s)
        s = WriteCompanyKeys(t);
    return ReleaseRecord(t, s);
}

} // namespace nq
