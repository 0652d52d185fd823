/*
 * A modal window that previews the first sheet of a workbook in a read-only grid and then stores
 * the shown rows into the code-list table. Opening, by button or F2, picks a file and reads it.
 * Any formula without its result in a read column refuses the whole sheet, and only a sheet that
 * passes replaces the grid's rows. Storing, by button or F12, hands the grid's rows to
 * storeImportedRows with a progress callback, reports the values that were cut short and accepts
 * the dialog. Between the two steps the grid's model is the one holder of the rows.
 */
#include "common/windows/form_kv_table_import.h"

#include "common/widgets/code_list_grid.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/data/qt_table.h"
#include "common/widgets/text_rows_model.h"
#include "common/windows/form_excel2_dbf.h"
#include "platform/workbook_reader.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace nq {

// Builds an open-file request that starts at the filesystem root and lists .xls and .xlsx files in
// either letter case; PickFile's answer is returned unchanged.
QString ChooseListWorkbook(QWidget* parent)
{
    FileRequest request;
    request.kind = FileRequest::Open;
    request.caption = QStringLiteral("엑셀파일 열기");
    request.proposal = QDir::rootPath();
    request.filter = QStringLiteral("Excel Files (*.xlsx *.xls *.XLSX *.XLS)");
    request.defaultSuffix = QStringLiteral("XLS");
    return PickFile(parent, request);
}

// Every widget is parented to the dialog, so Qt frees it with the dialog. The grid cannot be
// edited because storing reads the model, not edited cells. Close rejects the dialog, so closing
// stores nothing.
FormKVTableImport::FormKVTableImport(QtTable& table, const CodeListColumns& columns, QWidget* parent)
    : PlacedDialog(QStringLiteral("TableImport"), 200, 200, parent), table_(table), columns_(columns)
{
    setWindowTitle(QStringLiteral(" 엑셀(EXCEL)에서 불러오기"));
    model_ = new TextRowsModel(this);
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(true);
    view_->verticalHeader()->setDefaultSectionSize(21);
    progress_ = new QProgressBar(this);
    open_ = codeListButton(QStringLiteral("엑셀열기[F2]"), this);
    store_ = codeListButton(QStringLiteral("자료저장[F12]"), this);
    close_ = codeListButton(QStringLiteral("닫기[Esc]"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open_);
    buttons->addWidget(progress_, 1);
    buttons->addWidget(store_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    connect(open_, &QPushButton::clicked, this, &FormKVTableImport::chooseWorkbook);
    connect(store_, &QPushButton::clicked, this, &FormKVTableImport::storeRows);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

const QList<QStringList>& FormKVTableImport::rows() const
{
    return model_->rows();
}

bool FormKVTableImport::openWorkbook(const QString& path)
{
    WorkbookSheet sheet = ReadFirstSheet(path);
    if (!sheet.ok) {
        ShowMessageOK(QString::fromUtf8(kWorkbookUnreadable));
        return false;
    }
    // Rows are stored by their place, so a row whose value is a formula without its
    // result cannot be skipped: the sheet is not taken at all, its rows named.
    const int stored = std::min(static_cast<int>(sheet.rows.size()), kMaxImportedRows);
    // A one-column list checks only column A and a two-column list checks A and B; formulas
    // further right never refuse the sheet.
    const int read = columns_.twoColumns() ? 2 : 1;
    QStringList unread;
    // Rows past kMaxImportedRows are not stored, so they are not checked either: if a sheet had 5
    // rows and the limit were 3, only rows 0 to 2 would be tested.
    for (int r = 0; r < stored; ++r)
        if (QString why = RowOfFormulasWithoutResult(sheet, r, [read](int c) { return c < read; }); !why.isEmpty())
            unread << why;
    if (!unread.isEmpty()) {
        ShowMessageOK(QStringLiteral("수식의 결과를 읽을 수 없는 행이 있어 불러오지 않았습니다:")
                      + NamedRefusalLines(unread));
        return false;
    }
    // The model's rows are replaced only after every check has passed, so a refused sheet leaves
    // the earlier preview in place.
    model_->setRows(std::move(sheet.rows));
    view_->resizeColumnsToContents();
    return true;
}

void FormKVTableImport::chooseWorkbook()
{
    const QString path = ChooseListWorkbook(this);
    // A cancelled picker returns an empty path and leaves the grid untouched; openWorkbook has
    // already shown its own message on failure, so its result is not used here.
    if (!path.isEmpty())
        openWorkbook(path);
}

void FormKVTableImport::storeRows()
{
    const QList<QStringList>& rows = model_->rows();
    // The bar is capped with the same kMaxImportedRows as the formula check.
    progress_->setRange(0, std::min(static_cast<int>(rows.size()), kMaxImportedRows));
    // The loop lets the window paint; nothing may start a second store meanwhile.
    setEnabled(false);
    QStringList cuts;
    const xb::Status status = storeImportedRows(
        table_, columns_, QVector<QStringList>(rows.begin(), rows.end()),
        [this](int i) {
            // i is the 0-based row index, so i + 1 fills the bar on the last row; processEvents
            // keeps the window painting, and returning true lets the store go on.
            progress_->setValue(i + 1);
            QApplication::processEvents();
            return true;
        },
        &cuts);
    setEnabled(true);
    // On a failed store the dialog stays open after the error is shown; accept is reached only
    // after success.
    if (!ShowTableError(status))
        return;
    if (!cuts.isEmpty())
        ShowMessageOK(QStringLiteral("칸보다 길어 잘라서 넣은 자료 %1개:").arg(cuts.size()) + NamedRefusalLines(cuts));
    accept();
}

void FormKVTableImport::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // The keys click the buttons, so they run the same slots as the mouse does; other keys go on
    // to PlacedDialog.
    case Qt::Key_F2: open_->click(); return;
    case Qt::Key_F12: store_->click(); return;
    case Qt::Key_Escape: close_->click(); return;
    default: break;
    }
    PlacedDialog::keyPressEvent(event);
}

} // namespace nq
