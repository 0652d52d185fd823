/*
 * Lists the companies whose search key contains a given value, on a KVC table of the dialog's own,
 * so the caller's record does not move. The table opens on the first show the program makes, in
 * number order. It is filtered by the value with blanks and dashes removed, and the grid's layout
 * is loaded then and saved on close. Enter, a double click, F12 and confirm() all go through
 * choose(), which keeps the current record number and accepts.
 */
#include "companies/form_corp_dupe.h"

#include "common/data/person_fields.h"
#include "common/data/quick_search.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/settings_files.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// The number comes first, then the name and the phones the duplicate test compares, then
// addresses, codes and remarks. This is the column order until a stored layout replaces it.
const WindowColumns& kColumns = declareColumns({"FormCorpDupe", "KVC.DBF", {
    {"KVM05", "관리번호", 70, ColumnAlign::Right}, {"KVM01", "업체명", 140}, {"KVC08", "대표자명", 70},
    {"KVM13", "대표자 휴대폰", 100}, {"KVC18", "담당자명", 70}, {"KVM12", "담당자 휴대폰", 100},
    {"KVM27", "사업부(전화)", 100}, {"KVM29", "사업부(전화2)", 100}, {"KVM34", "본사(전화)", 100},
    {"KVM36", "본사(전화2)", 100}, {"KVM21", "우편번호", 60}, {"KVM22", "사업부주소", 180},
    {"KVM23", "사업부상세", 180}, {"KVM31", "우편번호", 60}, {"KVM32", "본사주소", 180}, {"KVM33", "본사상세", 180},
    {"KVC06", "구분코드", 50}, {"KVM04", "고객분류", 80}, {"KVM07", "구분일자", 80}, {"KVC09", "개업일자", 80},
    {"KVC12", "년매출액", 90}, {"KVC13", "종업원수", 90}, {"KVC14", "비고 - 2", 120}, {"KVC15", "비고 - 3", 120},
    {"KVC19", "담당직책", 70}, {"KVM28", "사업부(팩스)", 100}, {"KVM35", "본사(팩스)", 100}}});

const QString kLayoutKey = QStringLiteral("CorpDupe");

} // namespace

FormCorpDupe::FormCorpDupe(const QString& value, QWidget* parent)
    : PlacedDialog(QStringLiteral("KVCorpDupe"), 160, 12, parent), SearchValue(value)
{
    setObjectName(QStringLiteral("FormCorpDupe"));
    setWindowTitle(QStringLiteral(" 자료중복확인"));
    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridDupe"));
    // The filter lets Enter in the grid choose the row instead of moving down.
    grid_->installEventFilter(this);
    // The column of the order (number) yellow, the name light blue.
    grid_->setCellBackground([](const QString& field, const QString&, bool selected) {
        // A selected row is left uncoloured so the selection stays visible. An empty QColor leaves
        // a cell's default background.
        return field == QLatin1String(person::Number) && !selected ? QColor(Qt::yellow) : QColor();
    });
    highlightColumn(grid_, QString::fromLatin1(person::Name), colorFromWindowsValue(16444890));
    connect(grid_, &QAbstractItemView::doubleClicked, this, &FormCorpDupe::choose);
    auto* keys = new KeyMap(this, commandButton);
    const DialogButtons buttons = makeDialogButtons(this, *keys, QStringLiteral("해당자료로 이동[F12]"),
                                                    QStringLiteral("확인[Esc]"), [this] { choose(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons.row);
    resize(900, 340);
}

FormCorpDupe::~FormCorpDupe()
{
    // The table is closed here too, for a dialog destroyed without passing through done().
    table_.close();
}

void FormCorpDupe::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Shows from the window system, and any show after the first, leave the filter and position as
    // they are.
    if (event->spontaneous() || opened_)
        return;
    opened_ = true;
    applyFormColor(this);
    grid_->loadLayout(kLayoutKey);
    resize(900, 360);   // the grid's many columns scroll; the buttons stay on the screen
    // When the open or the number order fails, the error is shown and the method stops before any
    // filter is applied.
    if (!ShowTableError(OpenTableKVC(GetDataFolder(), table_, true, false)) ||
        !ShowTableError(table_.setOrder(person::Number)))
        return;
    // Blanks and dashes are stripped the same way the company window does before counting. So
    // "02-123 4567" and "021234567" search alike.
    QString words = SearchValue;
    words.remove(u' ');
    words.remove(u'-');
    // Only the status of the filtering is used here. The count matters only to the caller, which
    // opens this dialog only when it is above zero.
    ShowTableError(FilterAndCount(table_, ContainsFilter(person::NamesSearchKey, words)).status);
    grid_->setFocus();
}

void FormCorpDupe::done(int result)
{
    grid_->saveLayout(kLayoutKey);
    table_.close();
    PlacedDialog::done(result);
}

void FormCorpDupe::choose()
{
    // When nothing matches, the table stands at its end. F12 or Enter then does nothing and the
    // dialog stays open.
    if (!table_.isOpen() || table_.eof())
        return;
    // This is the record number the caller passes to go() on its own KVC table. It stays 0 unless
    // a row was chosen, and the caller checks for that.
    ChosenRecNo = table_.recNo();
    accept();
}

bool FormCorpDupe::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return and Enter in the grid are taken. Every other key and every other widget goes to
    // the base filter.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            return true;
        }
    }
    return PlacedDialog::eventFilter(watched, event);
}

} // namespace nq
