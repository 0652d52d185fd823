// NQRun's main window: a thin strip (menu bar and tool bar) from which every module
// window is opened. It is created first, so it is the application's main window;
// closing it ends the program. When it is first shown it sets up the table engine's
// environment and runs StartUp, which reads the per-PC settings, fixes the data
// folder and builds the caption.
//
// Its menus and tool buttons are built from the tables of main_menu.h; what they open
// is found among the module windows handed to attachModules (module_windows.h). An
// entry whose window, dialog or action has not joined there is disabled. Never here:
// any module's own work.
//
//     FormMainNQ main;
//     ModuleWindows modules(main);   // creates the windows and attaches itself
//     main.show();
#pragma once

#include "shell/main_menu.h"
#include "shell/start_up.h"

#include <QMainWindow>

#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;

namespace nq {

class ModuleWindows;

class FormMainNQ : public QMainWindow {
public:
    explicit FormMainNQ(QWidget* parent = nullptr);

    // Reads the settings again and applies them: data folder, caption and
    // application title, window state, company wording. Runs when the window is first
    // shown and again after the server settings, system check, backup and restore.
    // Always true.
    bool StartUp();

    // The data folder as StartUp last read it (ServerName as written, neither trimmed
    // nor upper-cased); modules build their paths through GetDataFolder instead.
    QString DataFolder;

    // The company texts of the tool button, the menus and the company windows, as
    // StartUp last set them; the menus and those windows take their texts from here.
    CompanyWording Wording;

    QToolBar* ToolBar2;
    QMenuBar* MainMenu1;

    // The windows, dialogs and actions the menu opens (not owned; may be null). The
    // entries' enabled states follow what has joined.
    void attachModules(const ModuleWindows* modules);

    // Runs a menu entry by its item name ("MenuNQPont"), as a click on it does: the
    // right test, then what the entry opens, then the start-up rerun its row asks for.
    void activate(const QString& item);

    // The record jump of the anniversary list and the consultations: kind exactly "C"
    // shows the company window, any other kind the customer window; the window is
    // shown, then the record located. Nothing happens while that window is not built.
    // Always true.
    bool JumpToRecord(QWidget* sender, const QString& phone, const QString& number, const QString& kind,
                      const QString& unused, const QString& callerText);

    // The menu entry and tool button of an item name.
    QAction* menuAction(const QString& item) const;
    QToolButton* toolButton(const QString& name) const;

    // The size the window has when it is not maximised: the tool bar strip, 1014 by 36
    // pixels, under the menu bar.
    QSize designedSize() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The designed size, the frame at the top left of the work area.
    void placeDesigned();

    void buildMenus();
    void buildToolBar();
    void updateEntries();
    bool available(const MenuEntryDef& entry) const;
    void startCaller();
    void openRemoteSupport();

    const ModuleWindows* modules_ = nullptr;
    bool placedNormal_ = false;   // the window had its designed place once
    std::map<QString, QAction*> actions_;
    std::map<QString, QMenu*> menus_;
    std::map<QString, QToolButton*> buttons_;
};

// The program file of the caller-ID companion in the program folder ("NQCaller", on
// Windows "NQCaller.exe", found without regard to case); empty when there is none.
QString callerProgramPath();

// The application title (the name the task bar shows for the program).
void setApplicationTitle(const QString& title);
QString applicationTitle();

} // namespace nq
