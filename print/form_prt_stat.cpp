#include "print/form_prt_stat.h"

#include "common/settings/settings_files.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace nq {

FormPrtStat::FormPrtStat(const QString& jobTitle, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral(" 인쇄중"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, GetFormColor());
    setPalette(pal);
    setAutoFillBackground(true);

    auto* group = new QGroupBox(jobTitle);
    status_ = new QLineEdit(QStringLiteral("현재 인쇄중인 페이지 : 1"));
    status_->setReadOnly(true);
    cancel_ = new QPushButton(QStringLiteral("인쇄취소[F12]"));
    cancel_->setAutoDefault(false);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(status_);
    groupLayout->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    connect(cancel_, &QPushButton::clicked, this, &FormPrtStat::cancel);

    resize(360, 130);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void FormPrtStat::SetStatusText(const QString& text)
{
    QApplication::processEvents();
    status_->setText(text);
}

QString FormPrtStat::StatusText() const
{
    return status_->text();
}

void FormPrtStat::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12) {
        cancel();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return; // only the cancel button ends a run
    QDialog::keyPressEvent(event);
}

void FormPrtStat::cancel()
{
    status_->setText(QStringLiteral("인쇄가 취소되었습니다."));
    Cancelled = true;
    hide();
}

} // namespace nq
