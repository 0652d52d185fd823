/*
 * Progress windows for long loops. ProgressWindow builds a titled group box holding a counter
 * label and a bar ranged 0–100. When the program shows it, the window is coloured and placed at
 * (100,100), and a parentless window is held over its owner. FormProgressTerm adds a stop button
 * and its own step counter, and each shown count lets pending events run so a stop can land
 * mid-loop. FormProgress has no stop and writes the number in the label only when the maximum is
 * over 100.
 */
#include "common/widgets/form_progress.h"

#include "common/settings/owner_window.h"
#include "common/widgets/placed_dialog.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {

// Without a parent the window is no child of the windows a loop freezes (which would
// disable its stop button with them); it is held in front of the window it serves.
ProgressWindow::ProgressWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 진행상태"));
    // A tool window kept on top, with a customised frame that asks only for a title, so no frame
    // buttons are requested.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    titleBox_ = new QGroupBox(QStringLiteral("제목"), this);
    counterLabel_ = new QLabel(titleBox_);
    counterLabel_->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(titleBox_);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    auto* boxLayout = new QVBoxLayout(titleBox_);
    boxLayout->addWidget(counterLabel_);
    boxLayout->addWidget(bar_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleBox_);
    setMinimumWidth(360);
}

void ProgressWindow::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        applyFormColor(this);
        move(100, 100);
        // Only a parentless window needs holdOver, since a parented dialog already sits with its
        // parent.
        if (!parentWidget())
            holdOver(this);
    }
    QDialog::showEvent(event);
}

void ProgressWindow::SetTitle(const QString& title)
{
    titleBox_->setTitle(QLatin1Char(' ') + title.trimmed() + QLatin1Char(' '));
}

QString ProgressWindow::counterText() const { return counterLabel_->text(); }
int ProgressWindow::position() const { return bar_->value(); }
int ProgressWindow::maximum() const { return bar_->maximum(); }

// ---------------------------------------------------------------------------------

FormProgressTerm::FormProgressTerm(QWidget* parent) : ProgressWindow(parent)
{
    stop_ = new QPushButton(QStringLiteral("작업중단[F12]"), this);
    stop_->setToolTip(QStringLiteral("작업시간이 오래걸리는 경우 중단하였다가 나중에 다시 시도하셔도 됩니다."));
    connect(stop_, &QPushButton::clicked, this, &FormProgressTerm::stop);
    layout()->addWidget(stop_);
}

void FormProgressTerm::SetMaximum(int maximum)
{
    bar_->setRange(0, maximum);
}

void FormProgressTerm::SetCounter(int counter)
{
    // This sets the base for StepIt. After SetCounter(5), the next StepIt shows "6 / max".
    steps_ = counter;
}

void FormProgressTerm::showCount(int count)
{
    counterLabel_->setText(QStringLiteral("%1 / %2").arg(count).arg(bar_->maximum()));
    // The label shows the true count while the bar is clamped: count 120 with maximum 100 shows
    // "120 / 100" and a full bar.
    bar_->setValue(std::min(count, bar_->maximum()));
    // Pending events run here, so a stop click or F12 sets Cancelled before the loop checks it.
    QCoreApplication::processEvents();
}

void FormProgressTerm::StepIt()
{
    showCount(++steps_);
}

void FormProgressTerm::SetPosition(int position)
{
    showCount(position);
}

void FormProgressTerm::stop()
{
    Cancelled = true;
    // Hiding is all stop does. The loop must test Cancelled itself.
    hide();
}

void FormProgressTerm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12) {
        stop();
        return;
    }
    ProgressWindow::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------

FormProgress::FormProgress(QWidget* parent) : ProgressWindow(parent) {}

void FormProgress::SetMaximum(int maximum)
{
    bar_->setRange(0, maximum);
    // With a maximum up to 100 the label stays empty, because SetPosition only writes it over 100.
    if (maximum <= 100)
        counterLabel_->clear();
}

void FormProgress::SetPosition(int position)
{
    // Events run before the bar moves, on every call. ProgressPacer exists to space these calls.
    QCoreApplication::processEvents();
    bar_->setValue(std::min(position, bar_->maximum()));
    if (bar_->maximum() > 100)
        counterLabel_->setText(QString::number(position));
}

} // namespace nq
