#include "companies/kv_modelimport.h"

#include "companies/shipments.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/text/routines_text.h"

#include <tuple>

namespace nq {

QString KVModelimport::ImportRow(const QString& policy, const ImportCells& cells)
{
    if (IsBlank(cells[0]))
        return QStringLiteral("E");
    // The rows are flushed to disk once, when the sheet is in. Begun with the first
    // row: emptying the table ("init") opens it anew before any row comes.
    if (!bulk_)
        bulk_.emplace(table_.engine());
    const QString serial = cells[0].trimmed();
    const QString dealer = cells[7].trimmed();
    // A cut serial would be another shipment's, a cut dealer number another company's.
    for (const auto& [field, cell, value] : {std::tuple{"KVMODEL01", 0, serial}, std::tuple{"KVMODEL07", 7, dealer}})
        if (QString refused = KeyTooWide(table_, QString::fromLatin1(field), cells, cell, value); !refused.isEmpty())
            return refused;
    // The whole field is sought: a shorter serial never stands for a longer one.
    const xb::Result<bool> hit = table_.seek(PadRight(serial, 22));
    if (!hit)
        return RefusedRow(messageOf(hit.status()));
    const bool found = *hit && table_.trimmed(QStringLiteral("KVMODEL01")) == serial;
    if (found && policy != QLatin1String("over"))
        return QStringLiteral("D");
    const xb::Result<QString> shipped = ImportedDateCell(cells, 2);
    if (!shipped)
        return RefusedRow(messageOf(shipped.status()));
    // A text longer than its field is stored cut, the cut named in the summary.
    const auto text = [&](const char* field, std::size_t cell) {
        return ImportedTextCell(table_, QString::fromLatin1(field), cells, cell, cells[cell].trimmed());
    };
    const FieldTexts values = {
        {QStringLiteral("KVMODEL01"), serial},
        {QStringLiteral("KVMODEL02"), text("KVMODEL02", 1)},
        {QStringLiteral("KVMODEL03"), *shipped},
        {QStringLiteral("KVMODEL04"), text("KVMODEL04", 3)},
        {QStringLiteral("KVMODEL05"), text("KVMODEL05", 4)},
        {QStringLiteral("KVMODEL06"), text("KVMODEL06", 5)},
        {QStringLiteral("KVMODEL09"), text("KVMODEL09", 6)},
        {QStringLiteral("KVMODEL07"), dealer.rightJustified(10, QLatin1Char(' '))},
        {QStringLiteral("KVMODEL08"), text("KVMODEL08", 8)},
    };
    FieldTexts withKey = values;
    withKey.push_back({QStringLiteral("KVMODEL66"),
                       ShipmentSearchKey({values[0].second, values[3].second, values[4].second, values[5].second,
                                          values[8].second, values[6].second})});
    xb::Status written;
    if (found) {
        written = WriteLocked(table_, withKey);
    } else {
        written = table_.append();
        if (written)
            written = WriteAndRelease(table_, withKey);
    }
    return written ? QStringLiteral("N") : RefusedRow(messageOf(written));
}

xb::Status KVModelimport::Run(QWidget* parent)
{
    const int order = table_.order();
    if (xb::Status s = table_.setOrder(QStringLiteral("KVMODEL01")); !s)
        return s;
    table_.disableControls();
    xb::Status flushed;
    {
        FormExcel2DBF excel(parent);
        excel.Title = QStringLiteral("표준 엑셀포맷을 지원합니다.");
        excel.Table = &table_;
        excel.ReadColumns = 9;   // A to I
        excel.OnImportRow = [this](const QString& policy, const ImportCells& cells, QString& result) {
            result = ImportRow(policy, cells);
        };
        excel.OnAllowInit = [] {
            if (CanDelete() && CanAdmin())
                return true;
            ShowMessageOK(QString::fromUtf8(kShipmentInitRefused));
            return false;
        };
        excel.exec();
    }
    if (bulk_) {
        flushed = bulk_->finish();
        bulk_.reset();
    }
    xb::Status back;
    if (table_.isOpen())
        back = table_.setOrder(order);
    table_.enableControls();
    return flushed ? back : flushed;
}

} // namespace nq
