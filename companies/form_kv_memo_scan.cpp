/*
 * Searches the memo text files named after the caller's table code for the typed words and lists
 * each match beside its owner's record. Search lists the memo folder, matches each non-empty file,
 * seeks the owner's key in the table opened through OpenTable, and appends one grid row per exact
 * match. Because the loop calls processEvents, the flags searching_, stop_ and closeAfterStop_ let
 * the Esc button, closeEvent and done interrupt it and postpone a close until it unwinds.
 * OpenTable and the field names must be set before Search runs anything.
 */
#include "companies/form_kv_memo_scan.h"

#include "companies/memo_scan.h"

#include "common/data/excel_export.h"
#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/widgets/window_parts.h"
#include "platform/clock.h"
#include "platform/path_resolver.h"
#include "platform/shell_service.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace nq {
namespace {

constexpr int kMemoColumn = 1;
constexpr int kNumberColumn = 2;
constexpr int kRowHeight = 40;
// A search stops taking files once this many rows are listed.
constexpr int kMaxHits = 50000;
// The memo cell keeps its highlighted HTML under this role for the delegate. Its display role
// holds the plain lines, which is what the workbook export reads.
constexpr int kHtmlRole = Qt::UserRole + 1;

// The memo column: its rich text, the found words in red.
class RichTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Lets the style draw background, focus and selection with the text blanked, then lays the
    // HTML out in a document as wide as the cell. The document is painted translated to the cell
    // and clipped to it, so a memo taller than its row is cut at the bottom edge.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QTextDocument doc;
        doc.setDefaultFont(opt.font);
        doc.setDocumentMargin(2);
        doc.setHtml(index.data(kHtmlRole).toString());
        doc.setTextWidth(opt.rect.width());
        painter->save();
        painter->translate(opt.rect.topLeft());
        painter->setClipRect(opt.rect.translated(-opt.rect.topLeft()));
        doc.drawContents(painter);
        painter->restore();
    }
};

// Cells are read-only so a double-click never starts an in-place edit and is free for the jump.
QStandardItem* cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

FormKVMemoScan::FormKVMemoScan(QWidget* parent) : PlacedDialog(QStringLiteral("KVMemoScan"), 170, 10, parent)
{
    setWindowTitle(QStringLiteral(" 메모장 검색"));
    // Non-modal, so the owner's window stays usable while the list is open or a search runs.
    setModal(false);
    applyFormColor(this);
    auto* label = new QLabel(QStringLiteral("찾을 단어를 입력하세요(,로 구분) [F10]"), this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("EditSearch"));
    auto* keys = new KeyMap(this, commandButton);
    auto* search = keys->add(Qt::Key_F5, QStringLiteral("▷F5"), [this] { Search(edit_->text()); });
    // Jumps from whichever row holds the current cell; jump itself rejects an invalid row such as
    // -1.
    jump_ = keys->add(Qt::Key_F3, QStringLiteral(" 고객정보[F3]"), [this] { jump(grid_->currentIndex().row()); });
    excel_ = keys->add(Qt::Key_F7, QStringLiteral(" 엑셀로 저장[F7]"), [this] { saveToExcel(); });
    close_ = keys->add(Qt::Key_Escape, QStringLiteral(" 닫기[Esc]  "), [this] { closeOrStop(); });
    keys->bind(Qt::Key_F10, [this] {
        edit_->selectAll();
        edit_->setFocus();
    });
    connect(edit_, &QLineEdit::returnPressed, this, [this] { Search(edit_->text()); });

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("GridMemo"));
    grid_->setModel(&model_);
    grid_->setItemDelegateForColumn(kMemoColumn, new RichTextDelegate(grid_));
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setWordWrap(true);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
        // Only rows with an owner number jump; jump checks this again for the F3 path.
        if (!model_.index(at.row(), kNumberColumn).data().toString().trimmed().isEmpty())
            jump(at.row());
    });

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(edit_, 1);
    for (QPushButton* b : {search, jump_, excel_, close_})
        top->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(progress_);
    layout->addWidget(grid_, 1);
    resize(1200, 560);
    setupGrid();
}

void FormKVMemoScan::setupGrid()
{
    // clear() also removes the header labels and columns, so the labels and widths are applied
    // again on every reset.
    model_.clear();
    model_.setHorizontalHeaderLabels({QStringLiteral(" 순번"), QStringLiteral("메모장"), QStringLiteral("고객번호"),
                                      QStringLiteral("고객명\n고객정보"), QStringLiteral("전화번호\n휴대폰"),
                                      QStringLiteral("고객주소"), QStringLiteral("자료위치")});
    // Seven widths for the seven header labels above; the loop bound must stay in step with both.
    const int widths[] = {54, 473, 78, 166, 110, 222, 68};
    for (int c = 0; c < 7; ++c)
        grid_->setColumnWidth(c, widths[c]);
    grid_->horizontalHeader()->setMinimumHeight(kRowHeight);
}

void FormKVMemoScan::applyRights()
{
    excel_->setEnabled(CanPrint());
    // The jump button works only when the caller has supplied OnJump.
    jump_->setEnabled(static_cast<bool>(OnJump));
}

void FormKVMemoScan::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // A show during a running search must not clear the grid or the flags that the loop is still
    // using.
    if (event->spontaneous() || searching_)
        return;
    applyRights();
    setupGrid();
    stop_ = false;
    closeAfterStop_ = false;
    edit_->clear();
    edit_->setFocus();
}

void FormKVMemoScan::Search(const QString& text)
{
    // Also blocks re-entry, since Enter or F5 can arrive through processEvents while a search is
    // running.
    if (searching_ || text.trimmed().isEmpty() || !OpenTable)
        return;
    WaitCursor hourglass;
    searching_ = true;
    stop_ = false;
    const QStringList words = SplitMemoWords(text);
    setupGrid();
    // The grid is hidden and not repainted while rows are appended, and shown again only after the
    // loop ends.
    grid_->hide();
    grid_->setUpdatesEnabled(false);

    const QString folder = GetDataFolder();
    QtTable table;
    xb::Status s = OpenTable(folder, table, false, false);
    // Each step runs only if the previous one succeeded. On failure the file list stays empty, the
    // loop never runs, and the status is shown after cleanup.
    if (s)
        s = table.setOrder(KeyField);
    if (s)
        s = table.goTop();
    QStringList files;
    QString memoFolder;
    if (s) {
        memoFolder = resolvePath(joinPath(folder, QStringLiteral("MEMO")));
        const QFileInfoList found = QDir(memoFolder).entryInfoList({TableCode + QStringLiteral("-*.TXT")},
                                                                   QDir::Files, QDir::NoSort);
        // Zero-length memo files are never matched or counted in the progress bar.
        for (const QFileInfo& f : found)
            if (f.size() > 0)
                files << f.fileName();
    }
    progress_->setMaximum(static_cast<int>(files.size()));
    progress_->setValue(0);
    progress_->show();

    int hits = 0;
    for (int i = 0; s && i < files.size(); ++i) {
        progress_->setValue(i);
        // stop_ is checked both before and after processEvents, because the events handled there
        // may be the Esc press or the close that sets it.
        if (stop_)
            break;
        QCoreApplication::processEvents();
        if (stop_ || hits >= kMaxHits)
            break;
        if (onFileScanned)
            onFileScanned(i);
        // Files whose names yield no key are skipped without being opened.
        const QString key = MemoFileKey(files[i], TableCode);
        if (key.isEmpty())
            continue;
        const MemoMatch match = MatchMemoFile(QDir(memoFolder).filePath(files[i]), words);
        if (!match.hit)
            continue;
        const xb::Result<bool> found = table.seek(key);
        // A failed seek ends the whole search with that status. A record that is not found, or a
        // key that differs, only skips this file.
        if (!found) {
            s = found.status();
            break;
        }
        // Only an exact key match is listed, so a memo whose number belongs to no record is left
        // out.
        if (!*found || table.eof() || table.text(KeyField) != key)
            continue;
        ++hits;
        QList<QStandardItem*> row;
        // Right-aligned in six places, for example 12 becomes four spaces then "12".
        row << cell(QString::asprintf("%6d", hits));
        // The plain lines are joined by newlines, and an unreadable file gets the "메모파일오류" line
        // appended.
        QStandardItem* memo = cell(match.lines.join(QLatin1Char('\n')) +
                                   (match.unreadable ? QStringLiteral("\n메모파일오류") : QString()));
        memo->setData(match.html, kHtmlRole);
        row << memo << cell(table.trimmed(KeyField))
            << cell(table.text(NameField) + QLatin1Char('\n') + table.text(InfoField))
            << cell(table.text(Phone1Field) + QLatin1Char('\n') + table.text(Phone2Field))
            << cell(table.trimmed(Addr1Field) + QLatin1Char('\n') + table.trimmed(Addr2Field))
            << cell(QString::number(table.recNo()));
        model_.appendRow(row);
        // hits-1 is the row just appended; its height is the base 40 plus an extra that
        // MemoRowExtraHeight derives from the matched line count.
        grid_->setRowHeight(hits - 1, kRowHeight + MemoRowExtraHeight(static_cast<int>(match.lines.size())));
    }
    table.close();
    grid_->setUpdatesEnabled(true);
    grid_->show();
    if (hits > 0) {
        // Returns to the row of the last jump if it still exists, otherwise the last row. For
        // example, lastRow_ 5 with 3 hits selects row 2.
        const int at = lastRow_ >= 0 && lastRow_ < hits ? lastRow_ : hits - 1;
        grid_->setCurrentIndex(model_.index(at, kMemoColumn));
        grid_->setFocus();
    }
    progress_->hide();
    searching_ = false;
    // The error is reported only after searching_ is cleared, so the message box cannot re-enter a
    // search.
    ShowTableError(s);
    // A close requested during the loop is carried out here, once the stack has unwound out of
    // processEvents.
    if (closeAfterStop_) {
        closeAfterStop_ = false;
        close();
    }
}

void FormKVMemoScan::jump(int row)
{
    if (row < 0 || row >= model_.rowCount() || !OnJump)
        return;
    lastRow_ = row;
    const QString number = model_.index(row, kNumberColumn).data().toString().trimmed();
    if (number.isEmpty())
        return;
    // The number is padded on the left with spaces to width 10, for example "123" becomes seven
    // spaces then "123". The other arguments are empty strings.
    OnJump(this, QString(), number.rightJustified(10, QLatin1Char(' ')), QString(), QString(), QString());
}

void FormKVMemoScan::closeOrStop()
{
    // During a search the button stops it; the list found so far stays.
    if (searching_)
        stop_ = true;
    else
        reject();
}

// The close is ignored and replayed by Search's final close() after the loop stops.
void FormKVMemoScan::closeEvent(QCloseEvent* event)
{
    if (searching_) {
        stop_ = true;
        closeAfterStop_ = true;
        event->ignore();
        return;
    }
    PlacedDialog::closeEvent(event);
}

// Covers accept and reject paths as well, which bypass closeEvent, using the same deferral.
void FormKVMemoScan::done(int result)
{
    if (searching_) {
        stop_ = true;
        closeAfterStop_ = true;
        return;
    }
    PlacedDialog::done(result);
}

void FormKVMemoScan::saveToExcel()
{
    // Checked again here because F7 can reach this through the key map even when the button is
    // disabled.
    if (searching_ || !CanPrint())
        return;
    const QString docFolder = joinPath(programFolder(), QStringLiteral("DOC"));
    QDir().mkpath(docFolder);
    FileRequest request;
    request.kind = FileRequest::Save;
    // The proposed name carries today's date, in the form "-yy-MM-dd" before ".xlsx".
    request.proposal = joinPath(docFolder, QStringLiteral("ZENTUQ-메모장") +
                                               currentDate().toString(QStringLiteral("-yy-MM-dd")) +
                                               QStringLiteral(".xlsx"));
    request.filter = QStringLiteral("Excel Files (*.xlsx)");
    request.defaultSuffix = QStringLiteral("xlsx");
    const QString file = PickFile(this, request);
    if (file.isEmpty())
        return;
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < model_.columnCount(); ++c)
        header << model_.headerData(c, Qt::Horizontal).toString().replace(QLatin1Char('\n'), QLatin1Char(' '));
    rows << header;
    for (int r = 0; r < model_.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model_.columnCount(); ++c)
            cells << model_.index(r, c).data().toString();
        rows << cells;
    }
    WaitCursor hourglass;
    // Sequence, number and record position are numbers a spreadsheet can sort by.
    const QList<CellKind> kinds = {CellKind::Number, CellKind::Text, CellKind::Number, CellKind::Text,
                                   CellKind::Text,   CellKind::Text, CellKind::Number};
    // One kind per column, in the same seven-column order as the header.
    const ExportWritten written = WriteExportWorkbook(file, rows, {}, kinds);
    if (!written) {
        ShowMessageOK(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다.\r\r") + written.reason);
        return;
    }
    if (AskYesNo(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + QDir::toNativeSeparators(file) +
                 QStringLiteral(" 엑셀파일을 지금 열어보겠습니까 ?")))
        std::ignore = shellService().openDocument(file);
}

} // namespace nq
