/*
 * Shows the about box: labels and a maker-site link on a tinted background. The public text fields
 * are set after construction, by prepareAboutBox, and copied into the labels in showEvent each
 * time the box is shown. The link is a plain label whose events this dialog filters, to colour it
 * while hovered and to open the site on release. Escape and the button both close it with accept.
 */
#include "shell/form_logo_ver.h"

#include "common/settings/routines_files.h"
#include "platform/shell_service.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace nq {

FormLogoVer::FormLogoVer(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FormLogoVer"));
    setWindowTitle(QStringLiteral(" 제작자정보"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFB, 0xF6, 0xEE));   // $EEF6FB
    setPalette(p);
    setAutoFillBackground(true);

    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("LabelDesc"));
    program_ = new QLabel(this);
    program_->setObjectName(QStringLiteral("LabelProg"));
    QFont big = program_->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    program_->setFont(big);
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("LabelVers"));
    link_ = new QLabel(this);
    link_->setObjectName(QStringLiteral("LabelLink"));
    link_->setCursor(Qt::PointingHandCursor);
    link_->installEventFilter(this);
    // Mouse tracking delivers MouseMove to the filter without a pressed button, so the link turns
    // red as soon as the pointer moves over it.
    setMouseTracking(true);
    link_->setMouseTracking(true);
    auto* ok = new QPushButton(QStringLiteral("    확인 [Esc]"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description_);
    layout->addWidget(program_);
    layout->addWidget(version_);
    layout->addSpacing(12);
    layout->addWidget(link_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
    // Starts blue, the colour restored whenever the pointer leaves.
    setLinkColor(Qt::blue);
}

void FormLogoVer::showEvent(QShowEvent* event)
{
    // Read here rather than in the constructor, so values set after construction show. An empty
    // site hides the link.
    description_->setText(Description);
    program_->setText(ProgramName);
    version_->setText(VersionText);
    const QString site = WebSetting(QStringLiteral("MakerSite"));
    link_->setText(site);
    link_->setVisible(!site.isEmpty());
    QDialog::showEvent(event);
}

void FormLogoVer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape accepts, like the button, rather than rejecting.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FormLogoVer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == link_) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
            setLinkColor(Qt::red);
        else if (event->type() == QEvent::Leave)
            setLinkColor(Qt::blue);
        else if (event->type() == QEvent::MouseButtonRelease)
            openMakerSite();
    }
    // Returns the base filter's answer, so the link's events are not swallowed here.
    return QDialog::eventFilter(watched, event);
}

void FormLogoVer::setLinkColor(const QColor& color)
{
    QPalette p = link_->palette();
    p.setColor(QPalette::WindowText, color);
    link_->setPalette(p);
}

QColor FormLogoVer::linkColor() const
{
    // Reads back the colour setLinkColor last set.
    return link_->palette().color(QPalette::WindowText);
}

void FormLogoVer::openMakerSite()
{
    const QString site = WebSetting(QStringLiteral("MakerSite"));
    // With no site set the link opens nothing; a page that fails to open is not reported.
    if (!site.isEmpty())
        shellService().openWebPage(QUrl(site));
}

// Fills the fields that showEvent reads, so it must run before the box is shown.
void prepareAboutBox(FormLogoVer& about)
{
    about.Description = QStringLiteral("회원관리를 위한 ");
    about.ProgramName = QStringLiteral("뮤렌도 포인트관리");
    about.VersionText = QStringLiteral("Version 2.45");
}

} // namespace nq
