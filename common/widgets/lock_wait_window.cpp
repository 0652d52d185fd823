/*
 * Shows a small application-modal window while a lock wait on the GUI thread runs long, and lets
 * the user give that wait up. The engine calls LockWaitWindowWatch::waiting at each turn of a wait
 * and waitOver when the wait ends. waiting skips short or nested waits, puts up the wait cursor
 * once, makes or reuses the LockWaitWindow, refreshes its text and lets events run, then returns
 * false once the window was cancelled. waitOver deletes the window and restores the cursor.
 */
#include "common/widgets/lock_wait_window.h"

#include "common/settings/owner_window.h"
#include "common/widgets/placed_dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace nq {

namespace {

// Record names the record number; File, and any value outside the listed cases, falls through to
// the whole-table wording.
QString subjectText(const xb::LockWaitState& wait)
{
    switch (wait.subject) {
    case xb::LockSubject::Record:
        return QStringLiteral("레코드 %1번").arg(wait.record);
    case xb::LockSubject::Append:
        return QStringLiteral("새 레코드 추가");
    case xb::LockSubject::Memo:
        return QStringLiteral("메모");
    case xb::LockSubject::Index:
        return QStringLiteral("색인");
    case xb::LockSubject::File:
        break;
    }
    return QStringLiteral("테이블 전체");
}

} // namespace

LockWaitWindow::LockWaitWindow(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("다른 PC의 작업을 기다리는 중"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Nothing else of the program takes input while the wait lets events run.
    setWindowModality(Qt::ApplicationModal);
    label_ = new QLabel(this);
    cancel_ = new QPushButton(QStringLiteral("취소"), this);
    // The wait cursor is over the whole program; the button keeps the arrow.
    cancel_->setCursor(Qt::ArrowCursor);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    setMinimumWidth(360);
}

void LockWaitWindow::showWait(const xb::LockWaitState& wait)
{
    // Elapsed time rounds down and the limit rounds up: 2500 ms waited under a 7500 ms limit reads
    // "2초 (최대 8초)".
    label_->setText(QStringLiteral("다른 PC에서 사용 중인 자료를 기다리고 있습니다.\n\n"
                                   "자료: %1  %2\n기다린 시간: %3초 (최대 %4초)\n\n"
                                   "취소하면 이 작업은 저장하지 않습니다.")
                        .arg(QFileInfo(QString::fromStdString(wait.path)).fileName(), subjectText(wait))
                        .arg(wait.elapsedMs / 1000)
                        .arg((wait.timeoutMs + 999) / 1000));
    // Only the first call shows and raises the window; later turns update the label in place.
    if (!isVisible()) {
        applyFormColor(this);
        QDialog::show();
        raise();
    }
}

QString LockWaitWindow::text() const
{
    return label_->text();
}

LockWaitWindowWatch::~LockWaitWindowWatch()
{
    xb::setLockWaitWatch(nullptr);
}

bool LockWaitWindowWatch::waiting(const xb::LockWaitState& wait)
{
    // Returning true keeps waiting without a window: a wait begun while events run, a short limit,
    // or the first 500 ms.
    if (inEvents_ || wait.timeoutMs <= kShortLimitMs || wait.elapsedMs < kMomentMs)
        return true;
    auto* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread())
        return true;
    // showing_ makes the override cursor go up once per wait, matched by the one restore in
    // waitOver; shown_ counts waits, not turns.
    if (!showing_) {
        showing_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++shown_;
    }
    // window_ is a QPointer, so it reads null once its owner destroyed it, and a fresh window is
    // made here.
    if (!window_)
        window_ = new LockWaitWindow(ownerWindow());
    window_->showWait(wait);
    inEvents_ = true;
    // The window paints and its button works; requests from other programs wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    inEvents_ = false;
    // A window closed meanwhile with the one that waits is shown again at the next turn.
    return !window_ || !window_->cancelled();
}

void LockWaitWindowWatch::waitOver()
{
    if (inEvents_ || !showing_)
        return;
    showing_ = false;
    // Deleting the window resets the QPointer, so the next long wait gets a new window whose
    // cancelled_ is false.
    delete window_;
    QApplication::restoreOverrideCursor();
}

LockWaitWindowWatch& InstallLockWaitWindow()
{
    // One object for the process; every call registers the same watch again, and its destructor
    // unregisters it.
    static LockWaitWindowWatch watch;
    xb::setLockWaitWatch(&watch);
    return watch;
}

} // namespace nq
