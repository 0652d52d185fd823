#include "common/windows/numbered_import.h"

#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/messages.h"
#include "common/text/routines_text.h"

namespace nq {

void NumberedImport::Run(QWidget* parent)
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

void NumberedImport::ImportRow(const QString& policy, const ImportCells& cells, QString& result)
{
    if (IsBlank(cells[0] + cells[1])) {
        result = QStringLiteral("E");
        return;
    }
    QtTable& t = *DataSet;
    xb::Status s;
    QString number = PadLeft(cells[0].trimmed(), kManagementNumberWidth);
    if (cells[0].trimmed().isEmpty()) {
        const xb::Result<QString> next = nextNumber();
        if (next)
            number = *next;
        else
            s = next.status();
    }
    if (s)
        s = t.setOrder(person::Number);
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

} // namespace nq
