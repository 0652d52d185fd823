#include "customers/nq_mimport.h"

#include "owners/owner_numbers.h"
#include "owners/side_records.h"

#include "common/data/locked_write.h"
#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"

#include <array>

namespace nq {

namespace {

// Choice: the D.M and SMS choices, stored where the cell holds one; a blank cell (a
// sheet without the columns) keeps the customer's, or a new customer's blank.
enum class Stored { Trimmed, AsIs, Date, Phone, PostCode, Integer, Choice };

struct RowCell {
    const char* field;
    Stored how;
};

// Cells 0 to 22 of a row (cell 0, the number, is written apart).
constexpr RowCell kCells[] = {
    {person::Number, Stored::AsIs},    {person::Registered, Stored::Date},    {person::Category, Stored::Trimmed},
    {"NQM01", Stored::Trimmed}, {person::Information, Stored::Trimmed}, {person::Name, Stored::Trimmed},
    {"NQM09", Stored::Trimmed}, {person::PostCode, Stored::PostCode},    {person::Address, Stored::Trimmed},
    {person::AddressDetail, Stored::Trimmed}, {person::Phone1, Stored::Phone},   {person::Mobile, Stored::Phone},
    {"NQM05", Stored::Trimmed}, {"NQM06", Stored::Trimmed}, {"NQM08", Stored::Date},
    {person::Email, Stored::Trimmed}, {"NQM07", Stored::Trimmed}, {person::Phone2, Stored::Phone},
    {"NQM02", Stored::Integer}, {"NQM03", Stored::Integer}, {"NQM04", Stored::Integer},
    {person::LabelChoice, Stored::Choice}, {person::SmsAllowed, Stored::Choice},
};

} // namespace

bool NQMimport::AllowInit()
{
    if (!CanDelete() || !CanAdmin()) {
        ShowMessageOK(QStringLiteral("기존 고객자료를 모두 삭제하려면 삭제 권한과 관리자 권한이 모두 필요합니다.\r"
                                     "중복된 자료를 건너뛰거나 덮어쓰는 방식으로 저장하십시오."));
        return false;
    }
    const xb::Result<QString> refused = EmptyingRefusal(OwnerKind::Customer);
    if (!refused)
        return ShowTableError(refused.status()) && false;
    if (!refused->isEmpty()) {
        ShowMessageOK(*refused);
        return false;
    }
    return true;
}

xb::Result<QString> NQMimport::nextNumber()
{
    const xb::Result<NumberProposal> next = SuggestOwnerNumber(*DataSet, OwnerKind::Customer);
    if (!next)
        return next.status();
    return next->number;
}

xb::Status NQMimport::mayTake(const QString& number)
{
    return MayTakeNumber(Owner{OwnerKind::Customer, number});
}

int NQMimport::readColumns() const
{
    return static_cast<int>(std::size(kCells));
}

xb::Status NQMimport::writeRow(const QString& number, bool exists, const ImportCells& cells)
{
    QtTable& t = *DataSet;
    // A date that names no day, a phone or post code no such number can be or its
    // field cannot hold with every digit, or a number its field cannot hold as it is,
    // refuses the row before a record is held.
    std::array<long long, std::size(kCells)> numbers{};
    std::array<QString, std::size(kCells)> checked;
    for (std::size_t i = 1; i < std::size(kCells); ++i) {
        const QString field = QString::fromLatin1(kCells[i].field);
        xb::Result<QString> value = QString();
        switch (kCells[i].how) {
        case Stored::Date:
            // A blank date is stored as the customer window stores its box left empty.
            value = ImportedDateCell(cells, i);
            if (value && value->isEmpty())
                value = QString::fromUtf16(kEmptyDateMask);
            break;
        case Stored::Phone:
            value = ImportedPhoneCell(t, field, cells, i);
            break;
        case Stored::PostCode:
            value = ImportedPostCodeCell(cells, i);
            break;
        case Stored::Integer:
            if (const xb::Result<long long> n = ImportedNumberCell(t, field, cells, i); n)
                numbers[i] = *n;
            else
                value = n.status();
            break;
        default:
            break;
        }
        if (!value)
            return value.status();
        checked[i] = *value;
    }
    xb::Status s = exists ? t.lockRecord() : t.append();   // an appended record is held until released
    if (!s)
        return s;
    FieldTexts values;
    values.push_back({person::Number, number});
    for (std::size_t i = 1; i < std::size(kCells); ++i) {
        const RowCell& cell = kCells[i];
        const QString field = QString::fromLatin1(cell.field);
        if (cell.how == Stored::Integer)
            s = t.setInteger(field, numbers[i]);
        else if (cell.how == Stored::Trimmed)
            values.push_back({field, ImportedTextCell(t, field, cells, i, cells[i].trimmed())});
        else if (cell.how == Stored::Choice) {
            if (!IsBlank(cells[i]))
                values.push_back({field, ImportedTextCell(t, field, cells, i, cells[i].trimmed())});
        }
        else
            values.push_back({field, checked[i]});
        if (!s)
            return ReleaseRecord(t, s);
    }
    for (const auto& [field, text] : values)
        if (s)
            s = t.setText(field, text);
    if (s) {
        // The keys come from the record as stored (cut to the field widths).
        const FieldValues stored = [&t](const char* field) { return t.text(QString::fromLatin1(field)); };
        s = t.setText(person::NamesSearchKey, CustomerKVM65(stored));
        if (s)
            s = t.setText(person::AddressSearchKey, CustomerKVM66(stored, false));
    }
    return ReleaseRecord(t, s);
}

} // namespace nq
