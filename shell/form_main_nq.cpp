#include "shell/form_main_nq.h"

#include "common/settings/rights.h"
#include "common/data/table_open.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QShowEvent>
#include <QToolBar>

namespace nq {
namespace {

constexpr int kClientWidth = 1014;
constexpr int kToolBarHeight = 36;

} // namespace

namespace {
QString& storedApplicationTitle()
{
    static QString title;
    return title;
}
} // namespace

void setApplicationTitle(const QString& title)
{
    storedApplicationTitle() = title;
    // The platform learns it as the application name, not the display name: Qt
    // appends a display name to every window title, and captions must stay as built.
    // (An empty name falls back to the program file's name there.)
    QCoreApplication::setApplicationName(title);
}

QString applicationTitle()
{
    return storedApplicationTitle();
}

FormMainNQ::FormMainNQ(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMainNQ"));
    setWindowTitle(QStringLiteral("포인트"));
    setToolTip(QStringLiteral("원하시는 작업을 선택하세요."));
    MainMenu1 = menuBar();
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setFloatable(false);
    ToolBar2->setFixedHeight(kToolBarHeight);
    addToolBar(Qt::TopToolBarArea, ToolBar2);
    resize(designedSize());
    move(0, 0);
}

QSize FormMainNQ::designedSize() const
{
    return {kClientWidth, MainMenu1->sizeHint().height() + kToolBarHeight};
}

void FormMainNQ::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    SetUpTableEngine();
    StartUp();
}

bool FormMainNQ::StartUp()
{
    const StartUpSettings settings = readStartUpSettings();
    DataFolder = settings.ServerName;
    const QString title = windowTitleOf(settings);
    setApplicationTitle(title);
    setWindowTitle(mainCaption(settings, currentDate(), GetUserName()));
    if (settings.DispFullMode == u"1") {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        resize(designedSize());
        move(0, 0);
    }
    // Once renamed, the wording stays until the program is started again.
    if (const std::optional<QString> word = companyWord())
        Wording = CompanyWording::forWord(*word);
    return true;
}

} // namespace nq
