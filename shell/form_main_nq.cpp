#include "shell/form_main_nq.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/module_hooks.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/routines_files.h"
#include "owners/side_records.h"
#include "platform/clock.h"
#include "platform/shell_service.h"
#include "shell/module_windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace nq {
namespace {

constexpr int kClientWidth = 1014;
constexpr int kToolBarHeight = 36;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 60;

#ifdef Q_OS_WIN
const QString kCallerProgram = QStringLiteral("NQCaller.exe");
#else
const QString kCallerProgram = QStringLiteral("NQCaller");
#endif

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
    buildMenus();
    buildToolBar();
    updateEntries();
}

void FormMainNQ::buildMenus()
{
    for (const MenuDef& def : mainMenus()) {
        QMenu* menu = MainMenu1->addMenu(def.caption);
        menu->setObjectName(def.item);
        menu->setToolTipsVisible(true);
        menus_[def.item] = menu;
        for (const MenuEntryDef& entry : def.entries) {
            QAction* action = menu->addAction(entry.caption);
            action->setObjectName(entry.item);
            if (!entry.hint.isEmpty()) {
                action->setToolTip(entry.hint);
                action->setStatusTip(entry.hint);
            }
            connect(action, &QAction::triggered, this, [this, item = entry.item] { activate(item); });
            actions_[entry.item] = action;
            if (entry.separatorAfter)
                menu->addSeparator();
        }
    }
}

void FormMainNQ::buildToolBar()
{
    for (const ToolButtonDef& def : toolButtons()) {
        if (def.separatorBefore) {
            auto* gap = new QWidget(ToolBar2);
            gap->setFixedWidth(kButtonGap);
            ToolBar2->addWidget(gap);
        }
        auto* button = new QToolButton(ToolBar2);
        button->setObjectName(def.name);
        button->setText(def.caption);
        button->setToolTip(def.hint);
        button->setAutoRaise(true);   // flat until the mouse is over it
        button->setFixedHeight(kButtonHeight);
        connect(button, &QToolButton::clicked, this, [this, item = def.entry] { activate(item); });
        ToolBar2->addWidget(button);
        buttons_[def.name] = button;
    }
}

void FormMainNQ::attachModules(const ModuleWindows* modules)
{
    modules_ = modules;
    updateEntries();
}

QAction* FormMainNQ::menuAction(const QString& item) const
{
    const auto it = actions_.find(item);
    return it == actions_.end() ? nullptr : it->second;
}

QToolButton* FormMainNQ::toolButton(const QString& name) const
{
    const auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

bool FormMainNQ::available(const MenuEntryDef& entry) const
{
    switch (entry.opens) {
    case MenuOpens::Window:
        return modules_ && modules_->window(entry.target);
    case MenuOpens::Dialog:
        return modules_ && modules_->hasDialog(entry.target);
    case MenuOpens::Action:
        return modules_ && modules_->hasAction(entry.target);
    case MenuOpens::Remote:
        return !WebSetting(QStringLiteral("RemoteSite")).isEmpty();
    case MenuOpens::Caller:
    case MenuOpens::Exit:
        return true;
    }
    return false;
}

// The entries follow what has joined and the settings; the company texts follow
// the wording StartUp last set.
void FormMainNQ::updateEntries()
{
    for (const MenuDef& menu : mainMenus())
        for (const MenuEntryDef& entry : menu.entries)
            actions_[entry.item]->setEnabled(available(entry));
    for (const ToolButtonDef& def : toolButtons())
        buttons_[def.name]->setEnabled(available(*findMenuEntry(def.entry)));
    menus_[QStringLiteral("CorpMenu")]->setTitle(Wording.CorpMenu);
    actions_[QStringLiteral("MenuCorpMain")]->setText(Wording.MenuCorpMain);
    actions_[QStringLiteral("MenuCorpRep")]->setText(Wording.MenuCorpRep);
    buttons_[QStringLiteral("SpeedButtonCorp")]->setText(Wording.SpeedButtonCorp);
    if (modules_) {
        if (QWidget* corp = modules_->window(QStringLiteral("FormCorpMain")))
            corp->setWindowTitle(Wording.FormCorpMainCaption);
        if (QWidget* corpRep = modules_->window(QStringLiteral("FormCorpRep")))
            corpRep->setWindowTitle(Wording.FormCorpRepCaption);
    }
}

void FormMainNQ::activate(const QString& item)
{
    const MenuEntryDef* entry = findMenuEntry(item);
    if (!entry)
        return;
    if (entry->right == MenuRight::Admin && !CanAdmin()) {
        ShowNoAdminRight();
        return;
    }
    if (entry->right == MenuRight::Money && !CanUseMoneyBooks()) {
        ShowNoMoneyRight();
        return;
    }
    if (!available(*entry))
        return;
    switch (entry->opens) {
    case MenuOpens::Window:
        modules_->show(entry->target);
        return;
    case MenuOpens::Action:
        modules_->runAction(entry->target);
        return;
    case MenuOpens::Caller:
        startCaller();
        return;
    case MenuOpens::Remote:
        openRemoteSupport();
        return;
    case MenuOpens::Exit:
        close();
        return;
    case MenuOpens::Dialog:
        break;
    }
    const bool ok = modules_->runDialog(entry->target, this) == QDialog::Accepted;
    switch (entry->then) {
    case MenuThen::Nothing:
        return;
    case MenuThen::StartUpOnOk:
        if (ok)
            StartUp();
        return;
    case MenuThen::RebuildOnOkThenStartUp:
        if (ok && modules_->rebuildAfterRestore)
            modules_->rebuildAfterRestore();
        StartUp();
        return;
    case MenuThen::StartUp:
        StartUp();
        return;
    }
}

bool FormMainNQ::JumpToRecord(QWidget* sender, const QString& phone, const QString& number, const QString& kind,
                              const QString& /*unused*/, const QString& callerText)
{
    const QString name = kind == u"C" ? QStringLiteral("FormCorpMain") : QStringLiteral("FormNQPoint");
    QWidget* window = modules_ ? modules_->show(name) : nullptr;
    if (auto* locator = dynamic_cast<RecordLocator*>(window))
        locator->locateRecord(sender, phone, number, callerText);
    return true;
}

QString callerProgramPath()
{
    // Only the program folder: the current directory may be anywhere (a file dialog
    // moves it onto the data share).
    const QDir folder(programFolder());
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(kCallerProgram, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return {};
}

void FormMainNQ::startCaller()
{
    const QString program = callerProgramPath();
    if (program.isEmpty()) {
        QString text = QStringLiteral("발신자표시 프로그램 NQCaller.EXE\"를 별도로 설치하셔야 합니다");
        const QString contact = WebSetting(QStringLiteral("SupportLine"));
        if (!contact.isEmpty())
            text += "\r" + contact;
        ShowMessageOK(text);
        return;
    }
    // A start that fails is not reported: the companion shows itself when it runs.
    shellService().startProgram(program, {}, programFolder());
}

void FormMainNQ::openRemoteSupport()
{
    const QString url = WebAddress(WebSetting(QStringLiteral("RemoteSite")), QStringLiteral("/RemoteUser.htm"));
    // A page that does not open is not reported.
    if (!url.isEmpty())
        shellService().openWebPage(QUrl(url));
}

QSize FormMainNQ::designedSize() const
{
    return {kClientWidth, MainMenu1->sizeHint().height() + kToolBarHeight};
}

void FormMainNQ::placeDesigned()
{
    placedNormal_ = true;
    resize(designedSize());
    // The frame, title bar included, goes to the corner. Once the window exists a
    // plain move places its client area there instead, leaving the title bar above the
    // screen; and a window that does not know its size yet is placed by its client
    // area again when it is shown.
    const QPoint corner = screen()->availableGeometry().topLeft();
    if (QWindow* window = windowHandle()) {
        window->resize(size());
        window->setFramePosition(corner);
    } else {
        move(corner);
    }
}

void FormMainNQ::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Started maximised, the window has no normal place of its own yet: the window
    // manager would un-maximise it to the whole screen with its borders past the edges.
    const auto* change = static_cast<const QWindowStateChangeEvent*>(event);
    const Qt::WindowStates notNormal = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if (!placedNormal_ && (change->oldState() & Qt::WindowMaximized) && !(windowState() & notNormal))
        placeDesigned();
}

void FormMainNQ::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    SetUpTableEngine();
    StartUp();
    // A customer or company renumbered on a seat that stopped halfway: its side
    // records follow it now, before anyone is given its old number.
    ShowTableError(FinishPendingMoves());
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
        placeDesigned();
    }
    // Once renamed, the wording stays until the program is started again.
    if (const std::optional<QString> word = companyWord())
        Wording = CompanyWording::forWord(*word);
    updateEntries();
    return true;
}

} // namespace nq
