// NQRun's main window: a thin strip (menu bar and tool bar) from which every module
// window is opened. It is created first, so it is the application's main window;
// closing it ends the program. When it is first shown it sets up the table engine's
// environment and runs StartUp, which reads the per-PC settings, fixes the data
// folder and builds the caption.
#pragma once

#include "shell/start_up.h"

#include <QMainWindow>

class QMenuBar;
class QToolBar;

namespace nq {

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

    // The size the window has when it is not maximised: the tool bar strip, 1014 by 36
    // pixels, under the menu bar.
    QSize designedSize() const;

protected:
    void showEvent(QShowEvent* event) override;
};

// The application title (the name the task bar shows for the program).
void setApplicationTitle(const QString& title);
QString applicationTitle();

} // namespace nq
