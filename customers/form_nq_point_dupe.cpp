/*
 * Lists the customers whose names search key contains the given text, on a copy of NQM.DBF that
 * this dialog opens itself, so browsing here never moves the caller's table. The table is opened
 * and filtered on the first non-spontaneous show and closed by the destructor. Only a record
 * number goes back, and the caller applies it to its own data set.
 */
#include "customers/form_nq_point_dupe.h"

#include "common/data/customer_tables.h"
#include "common/data/person_fields.h"
#include "common/data/quick_search.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "customers/form_nq_point_seek.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

const WindowColumns& kColumns = declareColumns({"FormNQPointDupe", "NQM.DBF", CustomerSearchColumns()});

} // namespace

FormNQPointDupe::FormNQPointDupe(const QString& searchText, QWidget* parent)
    : PlacedDialog(QStringLiteral("NQPointDupe"), 160, 12, parent), searchText_(searchText)
{
    setWindowTitle(QStringLiteral(" 자료중복확인"));
    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridDupe"));
    grid_->installEventFilter(this);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &FormNQPointDupe::move);
    auto* keys = new KeyMap(this);
    const DialogButtons buttons = makeDialogButtons(this, *keys, QStringLiteral("해당자료로 이동[F12]"),
                                                    QStringLiteral("확인[Esc]"), [this] { move(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons.row);
    resize(720, 320);
}

FormNQPointDupe::~FormNQPointDupe()
{
    table_.close();
}

void FormNQPointDupe::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (event->spontaneous() || opened_)
        return;
    opened_ = true;
    // When opening or setting the order fails, the error is shown and the grid stays empty.
    // opened_ is already set, so a later show does not try again.
    if (!ShowTableError(OpenTableNQM(QString(), table_, true, false)) ||
        !ShowTableError(table_.setOrder(person::Number)))
        return;
    // Blanks and hyphens are stripped, so a typed "010-1234 5678" is sought as "01012345678".
    QString words = searchText_;
    words.remove(u' ');
    words.remove(u'-');
    const SearchOutcome r = FilterAndCount(table_, ContainsFilter(person::NamesSearchKey, words));
    ShowTableError(r.status);
    grid_->setFocus();
}

void FormNQPointDupe::move()
{
    if (!table_.isOpen() || table_.eof())
        return;
    // The record number is taken before done, so recordNo() can still be read after exec returns.
    recordNo_ = table_.recNo();
    done(Moved);
}

bool FormNQPointDupe::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter in the grid are handled here, so they move to the record instead of
        // reaching the dialog's default button handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            move();
            return true;
        }
    }
    return PlacedDialog::eventFilter(watched, event);
}

} // namespace nq
