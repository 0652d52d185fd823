/*
 * Builds a picker dialog over one master table from a PickLook. The grid shows the shared columns;
 * F12, Enter or a double click accepts, and Esc rejects. On any close, done stores the current
 * record's name field in ChosenName and closes the table. The three seek windows only pass their
 * own table's look.
 */
#include "books/master_pick_window.h"

#include "books/master_columns.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/settings_files.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {

MasterPickWindow::MasterPickWindow(PickLook look, QWidget* parent)
    : PlacedDialog(look.key, look.top, look.left, parent), look_(std::move(look))
{
    setObjectName(look_.objectName);
    setWindowTitle(look_.title);
    grid_ = new TableGridView(table_, look_.columns->columns, this);
    grid_->setObjectName(QStringLiteral("DBGridList"));
    // The key column is tinted only when the look names one.
    if (!look_.keyColumn.isEmpty())
        highlightColumn(grid_, look_.keyColumn, QColor(0xDA, 0xEE, 0xFA));
    // The filter lets Enter on the grid accept the dialog; the grid itself never receives that
    // key.
    grid_->installEventFilter(this);
    auto* keys = new KeyMap(this, commandButton);
    auto* take = keys->add(Qt::Key_F12, QStringLiteral("자료선택[F12]"), [this] { accept(); });
    auto* cancel = keys->add(Qt::Key_Escape, QStringLiteral("작업취소[Esc]"), [this] { reject(); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(take);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(row);
    resize(640, 400);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { accept(); });

    applyFormColor(this);
    // fullCommit comes from the look: true for the bank seek, false for the loan and card seeks.
    if (ShowTableError(look_.open(GetDataFolder(), table_, look_.fullCommit, false)))
        grid_->loadLayout(look_.key);
}

MasterPickWindow::~MasterPickWindow() = default;

bool MasterPickWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    // Other keys and other objects' events go on to the base filter.
    return PlacedDialog::eventFilter(watched, event);
}

void MasterPickWindow::done(int result)
{
    if (table_.isOpen()) {
        grid_->saveLayout(look_.key);
        // The name is read before the table closes, since nothing can be read from it afterwards.
        ChosenName = table_.eof() ? QString() : table_.text(look_.nameField);
        table_.close();
    }
    PlacedDialog::done(result);
}

FormBankSeek::FormBankSeek(QWidget* parent)
    : MasterPickWindow({"FormBankSeek", " 은행찾기", "BankSeek", 270, 24, &BankAccountColumns(), "KVG01", "KVG03",
                        OpenTableKVG, true},
                       parent)
{
}

// The loan and card seeks open without fullCommit, unlike the bank seek.
FormLentSeek::FormLentSeek(QWidget* parent)
    : MasterPickWindow({"FormLentSeek", " 대출찾기", "LentSeek", 300, 320, &LoanColumns(), "KVL01", "KVL03",
                        OpenTableKVL, false},
                       parent)
{
}

FormCardSeek::FormCardSeek(QWidget* parent)
    : MasterPickWindow({"FormCardSeek", " 카드찾기", "CardSeek", 280, 350, &CardColumns(), "KVD01", "KVD03",
                        OpenTableKVD, false},
                       parent)
{
}

} // namespace nq
