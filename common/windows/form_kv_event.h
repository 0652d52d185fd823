// FormKVEvent: the audit log viewer. Lists KVEVENT.DBF (newest at the bottom),
// sorts it by date or by number, exports a date range to Excel, changes the grid's
// font, resets its layout, and restores a deleted record through a hook its opener
// gives. No window gives one yet: without a hook the restore button stays disabled
// (the log keeps only the kind and number of a deleted record; undeleting it is the
// business of the window that owns that table). Position and grid layout are kept
// under "uKVEvent". Created for one use, shown modally.
//
// The model of a list window: its grid columns are declared data (checked against
// the table registry), its keys a KeyMap, its hooks members named onXxx. Controls are
// found by caption ("삭제자료복구[F2]", "확인[Esc]", the menu entries) or by object
// name (the grid "DBGridEvent").
#pragma once

#include "common/data/excel_export.h"
#include "common/widgets/placed_dialog.h"
#include "common/data/qt_table.h"

#include <QList>

#include <functional>

class QPushButton;

namespace nq {

class KeyMap;
class TableGridView;

class FormKVEvent : public PlacedDialog {
public:
    explicit FormKVEvent(QWidget* parent = nullptr);
    ~FormKVEvent() override;

    // Restores the deleted record of this number and kind; true when it was restored.
    // No window gives one yet: without it the restore button stays disabled.
    using RestoreHook = std::function<bool(const QString& number, const QString& kind)>;
    RestoreHook onRestore;

    // Runs the Excel export over the log (its current order and filter) under a
    // form key with (field, caption) columns: the Excel export window, unless a
    // test puts something else here.
    using ExportRunner = std::function<void(QtTable& log, const QString& formKey, const QList<ColumnPair>& columns)>;
    ExportRunner onExport;

    // The date filter of a scope answer (kinds of FormKVScope92); empty when cancelled.
    static QString rangeFilter(int scopeKind, const QString& from, const QString& to);

    // Exports the log rows that pass the filter, in number order, then puts the
    // log back on its order, without a filter, on its record.
    void exportFiltered(const QString& filter);

    QtTable& log() { return log_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void updateRestoreButton();
    void restoreRow();
    void sortBy(const QString& tag);
    bool exportRange();

    QtTable log_;
    TableGridView* grid_;
    QPushButton* restore_;
    KeyMap* keys_;
    bool opened_ = false;
};

} // namespace nq
