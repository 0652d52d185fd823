// The main window's five menus and nine tool buttons, as data: every entry's item
// name, caption, what it opens (a module window by instance name, a per-use dialog
// by class name, an action), the right it tests and what runs after it. The main
// window builds its menu bar and tool bar from these tables and runs one handler
// for every entry (FormMainNQ::activate); what is opened is found by name among the
// module windows (module_windows.h), so a window that joins there needs no change here.
#pragma once

#include <QString>

#include <vector>

namespace nq {

enum class MenuRight { None, Admin, Money };

enum class MenuOpens {
    Window,  // a module window created at start-up, shown modeless
    Dialog,  // a dialog made for the call, shown modally and freed
    Action,  // an action joined among the module windows (the SMS job)
    Caller,  // the caller-ID companion program
    Remote,  // the remote-support web page
    Exit,    // closes the main window, which ends the program
};

enum class MenuThen {
    Nothing,
    StartUpOnOk,      // the start-up routine runs again when the dialog ended with OK
    StartUp,          // the start-up routine runs again in every case
    RebuildOnOkThenStartUp, // restore: the rebuild on OK, then the start-up routine in any case
};

struct MenuEntryDef {
    QString item;     // "MenuNQPont"
    QString caption;
    MenuOpens opens = MenuOpens::Window;
    QString target;   // window instance or dialog class or action name
    MenuRight right = MenuRight::None;
    MenuThen then = MenuThen::Nothing;
    bool separatorAfter = false;
    QString hint;
};

struct MenuDef {
    QString item;     // "Day"
    QString caption;
    std::vector<MenuEntryDef> entries;
};

struct ToolButtonDef {
    QString name;     // "SpeedButtonNQPoint"
    QString caption;
    QString entry;    // the menu entry whose handler it calls
    QString hint;
    bool separatorBefore = false; // the 60-pixel gap
};

const std::vector<MenuDef>& mainMenus();
const std::vector<ToolButtonDef>& toolButtons();

// The entry of that item name, or null.
const MenuEntryDef* findMenuEntry(const QString& item);

} // namespace nq
