/*
 * Builds a pick list on the shared equipment list window. F12, Return, Enter and a double-click
 * all run choose, Esc rejects, and a button without a key runs onOpenEditor. choose copies the
 * current row's value into Value before accepting, and openEditor reads the table again
 * afterwards.
 */
#include "companies/form_kv_com_menu.h"

#include "companies/form_kv_com_table.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_parts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {

FormKVComMenu::FormKVComMenu(const QString& column, const QString& label, QWidget* parent)
    : EquipmentListWindow(QStringLiteral("KVComMenu"), 180, 320, column, label, parent)
{
    setObjectName(QStringLiteral("FormKVComMenu"));
    setWindowTitle(QStringLiteral(" 테이블선택"));
    auto* keys = new KeyMap(this, commandButton);
    auto* choose = keys->add(Qt::Key_F12, QStringLiteral("선택[F12]"), [this] { this->choose(); });
    auto* cancel = keys->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { reject(); });
    // Key 0 gives no shortcut: this action is reached only through its button.
    auto* manage = keys->add(0, QStringLiteral("테이블관리"), [this] { openEditor(); });
    keys->bind(Qt::Key_Return, choose);
    keys->bind(Qt::Key_Enter, choose);
    connect(grid_, &TableGridView::doubleClicked, this, [this] { this->choose(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(manage);
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(320, 380);

    onOpenEditor = [this] {
        // The editor gets the same column and label as this list.
        FormKVComTable editor(this->column(), this->label(), this);
        editor.exec();
    };
}

void FormKVComMenu::choose()
{
    // A closed table or a position past the end gives an empty Value, and the window still closes
    // with OK.
    Value = table_.isOpen() && !table_.eof() ? table_.text(column()) : QString();
    accept();
}

void FormKVComMenu::openEditor()
{
    onOpenEditor();
    // The editor had its own data set on the file: what it changed is read again.
    ShowTableError(table_.reread());
}

} // namespace nq
