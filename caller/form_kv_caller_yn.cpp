/*
 * Asks, in a stay-on-top window that is not modal, whether to close the working windows and open
 * the caller's record. yes closes the window and then, if OnCloseThenOpen is set, calls it with
 * Seri right-aligned to ten characters and the other stored call fields. no only closes. The Y, N
 * and Escape keys answer as the buttons do, and the first show centres the window once.
 */
#include "caller/form_kv_caller_yn.h"

#include "common/settings/settings_files.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace nq {

FormKVCallerYN::FormKVCallerYN(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormKVCallerYN"));
    setWindowTitle(QStringLiteral(" 자동닫기-확인"));
    MemoCID2 = new QPlainTextEdit(this);
    MemoCID2->setObjectName(QStringLiteral("MemoCID2"));
    MemoCID2->setReadOnly(true);
    MemoCID2->setFocusPolicy(Qt::NoFocus);
    QFont big = MemoCID2->font();
    big.setPointSize(12);
    MemoCID2->setFont(big);
    yes_ = new QPushButton(QStringLiteral("    작업중이던 창들을 닫고 전화가 걸려온 고객정보로 이동합니다. ( &Y )"), this);
    yes_->setObjectName(QStringLiteral("ButtonYes"));
    no_ = new QPushButton(QStringLiteral("  아니오( &N )"), this);
    no_->setObjectName(QStringLiteral("ButtonNo"));
    for (QPushButton* b : {yes_, no_})
        b->setMinimumHeight(40);
    connect(yes_, &QPushButton::clicked, this, [this] { yes(); });
    connect(no_, &QPushButton::clicked, this, [this] { no(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(yes_, 1);
    buttons->addWidget(no_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemoCID2, 1);
    layout->addLayout(buttons);
    resize(620, 300);
}

void FormKVCallerYN::yes()
{
    // The question closes before the callback runs; the callback's result is not used.
    close();
    if (OnCloseThenOpen)
        OnCloseThenOpen(Seri.trimmed().rightJustified(10, QLatin1Char(' ')), Mode, Line, CallKey);
}

void FormKVCallerYN::no()
{
    close();
}

void FormKVCallerYN::showEvent(QShowEvent* event)
{
    // The form color is applied again on every show, so a changed color takes effect the next time
    // the window appears.
    setStyleSheet(QStringLiteral("FormKVCallerYN { background: %1 }").arg(GetFormColor().name()));
    // Placed only on the first show; later shows keep wherever the user moved the window.
    if (!placed_) {
        // In the middle of the screen, where a message box would be.
        if (const QScreen* screen = this->screen())
            PlaceFrameAt(this, screen->availableGeometry().center() - rect().center());
        placed_ = true;
    }
    QWidget::showEvent(event);
    // Focus goes to yes_ after every show, so keyboard input starts on the yes button.
    yes_->setFocus();
}

void FormKVCallerYN::keyPressEvent(QKeyEvent* event)
{
    // Plain and shifted keys both answer, so Shift or Caps Lock does not matter. With Ctrl or Alt
    // held, the key goes to the base handler instead.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ShiftModifier) {
        if (event->key() == Qt::Key_Y)
            return yes();
        if (event->key() == Qt::Key_N || event->key() == Qt::Key_Escape)
            return no();
    }
    QWidget::keyPressEvent(event);
}

} // namespace nq
