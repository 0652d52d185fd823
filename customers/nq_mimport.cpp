#include "customers/nq_mimport.h"

#include "owners/side_records.h"

#include "common/data/locked_write.h"
#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"

namespace nq {

namespace {

enum class Stored { Trimmed, AsIs, Date, Phone, Integer };

struct RowCell {
    const char* field;
    Stored how;
};

// Cells 1 to 21 of a row (cell 1, the number, is written apart).
constexpr RowCell kCells[] = {
    {person::Number, Stored::AsIs},    {person::Registered, Stored::Date},    {person::Category, Stored::Trimmed},
    {"NQM01", Stored::Trimmed}, {person::Information, Stored::Trimmed}, {person::Name, Stored::Trimmed},
    {"NQM09", Stored::Trimmed}, {person::PostCode, Stored::AsIs},    {person::Address, Stored::Trimmed},
    {person::AddressDetail, Stored::Trimmed}, {person::Phone1, Stored::Phone},   {person::Mobile, Stored::Phone},
    {"NQM05", Stored::Trimmed}, {"NQM06", Stored::Trimmed}, {"NQM08", Stored::Date},
    {person::Email, Stored::Trimmed}, {"NQM07", Stored::Trimmed}, {person::Phone2, Stored::Phone},
    {"NQM02", Stored::Integer}, {"NQM03", Stored::Integer}, {"NQM04", Stored::Integer},
};

QString storedText(Stored how, const QString& cell)
{
    switch (how) {
    case Stored::Date:
        return NormalizeDateText(cell);
    case Stored::Phone:
        return FormatPhoneNumber(cell);
    case Stored::AsIs:
        return cell;
    default:
        return cell.trimmed();
    }
}

} // namespace

void NQMimport::Import(QWidget* parent)
{
    if (!DataSet)
        return;
    // The rows are sought and added in number order; the list gets its order and
    // record back afterwards, and its views read it once, then.
    TableWalk walk(*DataSet);
    if (!ShowTableError(DataSet->setOrder(person::Number)))
        return;
    failed_ = 0;
    {
        FormExcel2DBF excel(parent);
        excel.Title = QStringLiteral("표준 엑셀포맷을 지원합니다.");
        excel.Table = DataSet;
        excel.OnImportRow = [this](const QString& policy, const ImportCells& cells, QString& result) {
            ImportRow(policy, cells, result);
        };
        excel.OnAllowInit = [this] { return AllowInit(); };
        excel.exec();
    }
    ShowTableError(walk.end());
    // The summary counts them with the blank rows; say how many were really lost.
    if (failed_ > 0)
        ShowMessageOK(QStringLiteral("저장하지 못한 자료가 %1개 있습니다.\r"
                                     "위의 공백이라서 제외된 자료 개수에 들어 있습니다.")
                          .arg(failed_));
}

bool NQMimport::AllowInit()
{
    if (!CanDelete() || !CanAdmin()) {
        ShowMessageOK(QStringLiteral("기존 고객자료를 모두 삭제하려면 삭제 권한과 관리자 권한이 모두 필요합니다.\r"
                                     "중복된 자료를 건너뛰거나 덮어쓰는 방식으로 저장하십시오."));
        return false;
    }
    const xb::Result<bool> dependants = HasDependants(OwnerKind::Customer);
    if (!dependants)
        return ShowTableError(dependants.status()) && false;
    if (*dependants) {
        ShowMessageOK(QStringLiteral("포인트 내역, 가족, 기념일, 첨부문서, 관련인물, 수신내역, 메모나 사진이 남아 있는 "
                                     "고객이 있어서\r기존 고객자료를 모두 삭제할 수 없습니다. "
                                     "(새 고객이 같은 번호로 그 자료를 물려받게 됩니다)\r"
                                     "중복된 자료를 건너뛰거나 덮어쓰는 방식으로 저장하십시오."));
        return false;
    }
    return true;
}

void NQMimport::ImportRow(const QString& policy, const ImportCells& cells, QString& result)
{
    if (IsBlank(cells[0] + cells[1])) {
        result = QStringLiteral("E");
        return;
    }
    QtTable& t = *DataSet;
    // A blank number takes the next free one rather than the number of ten blanks,
    // on which every such row would land.
    const QString number = cells[0].trimmed().isEmpty() ? NewManagementNumber(t)
                                                        : PadLeft(cells[0].trimmed(), kManagementNumberWidth);
    xb::Status s = t.setOrder(person::Number);
    xb::Result<bool> found = s ? t.seek(number) : xb::Result<bool>(s);
    if (found && *found && policy != QLatin1String("over")) {
        result = QStringLiteral("D");
        return;
    }
    s = found ? writeRow(number, *found, cells) : found.status();
    if (s) {
        result = QStringLiteral("N");
        return;
    }
    result = QStringLiteral("E");
    if (failed_++ == 0)
        ShowTableError(s);
}

xb::Status NQMimport::writeRow(const QString& number, bool exists, const ImportCells& cells)
{
    QtTable& t = *DataSet;
    xb::Status s = exists ? t.lockRecord() : t.append();   // an appended record is held until released
    if (!s)
        return s;
    FieldTexts values;
    values.push_back({person::Number, number});
    for (std::size_t i = 1; i < std::size(kCells); ++i) {
        const RowCell& cell = kCells[i];
        if (cell.how == Stored::Integer)
            s = t.setInteger(QString::fromLatin1(cell.field), ValInt(cells[i]));
        else
            values.push_back({QString::fromLatin1(cell.field), storedText(cell.how, cells[i])});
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
