#include "caller/caller_history_menu.h"

#include "caller/form_kv_caller_all.h"
#include "caller/form_kv_caller_comp.h"
#include "caller/form_kv_caller_main.h"
#include "caller/form_kv_caller_sum.h"

#include "common/settings/rights.h"

#include <QMenu>
#include <QTimer>

#include <functional>

namespace nq {

namespace {

// Menu items are numbered "&1." to "&d.": an item goes before the first one whose
// caption sorts after its own, whoever added that one.
QAction* addInOrder(QMenu& menu, const QString& caption, const QString& name)
{
    auto* action = new QAction(caption, &menu);
    action->setObjectName(name);
    QAction* before = nullptr;
    for (QAction* other : menu.actions())
        if (!other->isSeparator() && other->text().left(3) > caption.left(3)) {
            before = other;
            break;
        }
    menu.insertAction(before, action);
    return action;
}

// A row command: nothing without a selected row; the poll waits while it runs.
void runRowCommand(FormKVCallerMain& window, const std::function<void()>& command)
{
    if (window.selectedRow() < 0)
        return;
    QTimer* poll = window.pollTimer();
    const bool polling = poll && poll->isActive();
    if (poll)
        poll->stop();
    command();
    if (polling)
        poll->start();
}

template <typename Dialog>
void showModal(Dialog& dialog)
{
    // Modal to the call window only: the pop-up and the question of a call that
    // comes in meanwhile still take clicks.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.exec();
}

} // namespace

void AddHistoryMenuItems(FormKVCallerMain& window, QMenu& menu)
{
    QAction* all = addInOrder(menu, QStringLiteral("&3. 전체보기 - 최근수신내역 이외에 전체수신내역을 확인합니다"),
                              QStringLiteral("PopupAll"));
    QObject::connect(all, &QAction::triggered, &window, [&window] {
        runRowCommand(window, [&window] {
            FormKVCallerAll history(&window);
            history.AddressMode = window.settings().value(QStringLiteral("ADDNO"));
            history.OnOpenRecord = window.hooks.OnOpenRecord;
            history.OnLookupCaller = window.hooks.OnLookupCaller;
            showModal(history);
        });
    });
    QAction* sum = addInOrder(menu, QStringLiteral("&5. 통화량집계 - 년간 수신내역을 집계내어 보여줍니다."),
                              QStringLiteral("PopupSum"));
    QObject::connect(sum, &QAction::triggered, &window, [&window] {
        runRowCommand(window, [&window] {
            FormKVCallerSum count(&window);
            showModal(count);
        });
    });
    QAction* bulk = addInOrder(menu, QStringLiteral("&7. 일괄삭제 - 기간을 지정하여 일괄삭제합니다"),
                               QStringLiteral("PopupComp"));
    QObject::connect(bulk, &QAction::triggered, &window, [&window] {
        runRowCommand(window, [&window] {
            FormKVCallerComp range(&window);
            range.TableKind = QStringLiteral("T");
            showModal(range);
            window.LoadRecentCalls();
        });
    });
    // The rights are read as the menu opens: a change of user takes effect at once.
    QObject::connect(&menu, &QMenu::aboutToShow, bulk, [bulk] { bulk->setEnabled(CanDelete()); });
    bulk->setEnabled(CanDelete());
}

} // namespace nq
