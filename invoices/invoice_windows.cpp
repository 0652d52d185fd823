/*
 * Helpers the invoice windows share: the grid's right-button menu, an amount with separators, a
 * window kept inside its screen, the record position label, the digit-count choice with its
 * explanation, the settings keys shown in their boxes, and a capped list of collisions for a
 * message. None of them keeps state of its own; the widgets they make belong to the grid or dialog
 * passed in.
 */
#include "invoices/invoice_windows.h"

#include "common/data/qt_table.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "invoices/sg_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace nq {

void addInvoiceGridMenu(TableGridView* grid, const QString& layoutKey)
{
    // Parented to the grid, the menu lives as long as the grid and is built once, not on every
    // click.
    auto* menu = new QMenu(grid);
    menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), grid,
                    [grid] { grid->chooseFont(); });
    // The key is copied into the lambda because the action outlives this call; the reset's status
    // goes to ShowTableError.
    menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), grid,
                    [layoutKey] { ShowTableError(ResetGridLayout(layoutKey)); });
    // Without the custom policy Qt never emits customContextMenuRequested; for a scroll area its
    // point is in viewport coordinates, so it is mapped from the viewport.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

QString groupedAmount(const QString& stored)
{
    // Trimmed before and after the mask, so spaces around the stored text or the formatted result
    // do not show.
    return FormatNumberMask(stored.trimmed(), QStringLiteral("9,999,999,999")).trimmed();
}

void fitToScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The frame (title bar) the window manager adds is outside the window's own size.
    const int frame = window->frameGeometry().height() - window->height();
    // The height is capped at what the screen leaves beside the frame, and the top is clamped so
    // frame plus height ends on the last available row. Because height never exceeds room.height()
    // - frame, the clamp's upper bound is never below room.top(). Example: room rows 0 to 1039,
    // frame 30, window 1200 tall at y 100: height 1010, top 0.
    const int height = std::min(window->height(), room.height() - frame);
    const int top = std::clamp(window->y(), room.top(), room.bottom() + 1 - height - frame);
    // Geometry is set only where it changed.
    if (height != window->height())
        window->resize(window->width(), height);
    if (top != window->y())
        window->move(window->x(), top);
}

void showPosition(QLabel* label, QtTable& table)
{
    // A closed table leaves the label as it was.
    if (!table.isOpen())
        return;
    label->setText(QStringLiteral("%1 / %2").arg(table.liveRecNo()).arg(table.liveRecordCount()));
}

QComboBox* addDigitCountBox(QWidget* dialog, QVBoxLayout* layout, const QString& objectName)
{
    for (const char* line : {"문서번호는 숫자가 아닌 문자형식으로 저장되므로 이 작업이 필요합니다.",
                             "10, 500, 9, 2000 등의 문서번호가 있는 경우 가장 마지막 문서번호는 9입니다",
                             "2000을 가장 마지막 문서로 정하고 싶다면 0010, 0500, 0009, 2000 등의 형식으로",
                             "전체 자릿수를 동일하게 새로 정리하셔야 합니다.",
                             "자릿수를 4로 지정하면 10→0010, 500→0500, 9→0009, 2000→2000"})
        layout->addWidget(new QLabel(QString::fromUtf8(line), dialog));
    auto* row = new QHBoxLayout;
    auto* box = new QComboBox(dialog);
    box->setObjectName(objectName);
    box->setEditable(true);
    // Widths 5 to 10 are offered with 10 preselected; the box is editable, so other text can be
    // typed and reaches the caller as it is.
    for (int n = 5; n <= 10; ++n)
        box->addItem(QString::number(n));
    box->setCurrentText(QStringLiteral("10"));
    row->addWidget(new QLabel(QStringLiteral("자릿수를"), dialog));
    row->addWidget(box);
    row->addWidget(new QLabel(QStringLiteral("자리로 정리합니다. ( 최대 10자리까지 가능 )"), dialog));
    row->addStretch();
    layout->addLayout(row);
    return box;
}

void showSettingsKeys(const SGSet& settings, const QVector<SGKey>& keys, const QMap<QString, TxEdit*>& edits,
                      const QMap<QString, QCheckBox*>& checks)
{
    for (const SGKey& k : keys) {
        const QString key = QString::fromLatin1(k.key);
        // k.field is a pointer to a QString member of SGSet, so each key reads its own setting.
        const QString value = settings.*k.field;
        // A key is shown in its edit if there is one, else in its check box, which is ticked only
        // for exactly "Y"; a key with neither is skipped.
        if (TxEdit* edit = edits.value(key))
            edit->setText(value);
        else if (QCheckBox* box = checks.value(key))
            box->setChecked(value == u"Y");
    }
}

QString listedCollisions(const QStringList& collisions)
{
    // At most 20 collisions are listed: with 25, the message has 20 lines and one more counting
    // the other 5. The lines are joined with "\r", the break the messages of this code use.
    QStringList shown = collisions.mid(0, 20);
    if (collisions.size() > 20)
        shown << QStringLiteral("... 외 %1건").arg(collisions.size() - 20);
    return shown.join(QStringLiteral("\r"));
}

} // namespace nq
