#include "messaging/saved_texts.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/widgets/key_map.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

#include <tuple>

namespace nq {

SavedTextButtons addSavedTextButtons(QDialog* list, QBoxLayout* layout, QAbstractItemView* grid,
                                     const std::array<QString, 5>& captions, const SavedTextActions& actions)
{
    auto* keys = new KeyMap(list);
    SavedTextButtons b{};
    b.add = keys->add(Qt::Key_F2, captions[0], [edit = actions.edit] { edit(QStringLiteral("ADD")); });
    b.change = keys->add(Qt::Key_F3, captions[1], [edit = actions.edit] { edit(QStringLiteral("REP")); });
    b.remove = keys->add(Qt::Key_F4, captions[2], actions.remove);
    b.choose = keys->add(0, captions[3], actions.choose);
    b.close = keys->add(Qt::Key_Escape, captions[4], [list] { list->reject(); });
    auto* row = new QHBoxLayout;
    for (QPushButton* button : {b.add, b.change, b.remove, b.choose, b.close})
        row->addWidget(button);
    layout->addLayout(row);
    b.choose->setDefault(true);
    QObject::connect(grid, &QAbstractItemView::doubleClicked, b.choose, &QPushButton::click);
    return b;
}

void DeleteSavedText(QtTable& table, const QString& group, const QString& content)
{
    if (!table.isOpen())
        return;
    if (table.eof() || table.recordCount() == 0) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!AskYesNo(QStringLiteral("메시지 그룹 : ") + group + QStringLiteral("\r\r") + QStringLiteral("메시지 내용 : ") +
                  content + QStringLiteral("\r\r\r") + QStringLiteral(" 확실히 삭제하겠습니까 ?")))
        return;
    // On to the next message (the last one when it was the last): the deleted
    // record, hidden from every list, is not left as the current one.
    const xb::Status s = DeleteLocked(table);
    std::ignore = ShowTableError(s);   // shown; the list stays as the table has it
}

} // namespace nq
