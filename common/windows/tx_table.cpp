/*
 * Opens the code table of the data folder and checks that it holds the columns for the field. It
 * then shows FormKVTable modally over that table and copies the user's choice into Value, and into
 * Value2 for two-column lists.
 */
#include "common/windows/tx_table.h"

#include "common/data/code_table.h"
#include "common/settings/data_folder.h"
#include "common/windows/form_kv_table.h"
#include "common/settings/messages.h"
#include "common/data/qt_table.h"

namespace nq {

bool TxTable::PickValue(const QString& fieldName, QWidget* parent)
{
    const QString folder = GetDataFolder();
    QtTable table;
    if (!ShowTableError(OpenCodeTable(folder, table, false)))
        return false;
    const CodeListColumns columns = codeListColumns(fieldName);
    if (!hasCodeList(table, columns)) {
        ShowMessageOK(QStringLiteral("테이블(%1)에 %2 항목이 없습니다.")
                          .arg(QString::fromLatin1(kCodeTableFile), columns.first));
        return false;
    }
    FormKVTable picker(table, fieldName, parent);
    picker.MultiSelect = MultiSelect;
    if (picker.exec() != QDialog::Accepted)
        return false;
    // For a two-column list both values are read from the record the table stands on after the
    // picker closes. At eof both are cleared.
    if (columns.twoColumns()) {
        Value = table.eof() ? QString() : table.trimmed(columns.first);
        Value2 = table.eof() ? QString() : table.trimmed(columns.second);
    } else {
        Value = picker.SelectionText.trimmed();
    }
    return true;
}

} // namespace nq
