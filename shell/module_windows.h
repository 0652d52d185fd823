// The module windows and per-use dialogs that NQRun's main menu and tool bar open,
// by name. The windows are created at start-up, right after the main window, hidden,
// and live until the program ends; the menu shows them modeless and each keeps its
// state between uses. The dialogs are made for each use, shown modally and freed.
// Never here: what a menu entry is called, which right it needs or what runs after
// it (shell/main_menu.cpp); nor any window's own behaviour.
//
// Joining. A window that is built joins with one line in its place of the creation
// order in module_windows.cpp, naming the routine that prepares it before each show
// (the fields and hooks the main window hands it; ready-made ones are in
// module_preparations.h):
//
//     join<FormDMMake>("FormDMMake", [this](FormDMMake& w) { prepareAnniversaryList(w, jump()); });
//
// A per-use dialog joins the same way, by its class name as the menu table names it:
//
//     joinDialog<FormNQRep31>("TFormNQRep31");
//
// and an action that opens no window of its own (the empty SMS job) by its name:
//
//     joinAction("TxSMS.Send", [] { ... });
//
// Its menu entries and tool buttons are then enabled and work, with no change to the
// menu code; until something has joined under a name, the entries that open it are
// disabled. The record jump reaches the customer and company windows through the
// RecordLocator interface (common/module_hooks.h) they implement.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace nq {

class FormMainNQ;

class ModuleWindows {
public:
    // No windows: tests join stand-ins of their own.
    ModuleWindows() = default;
    // Creates every module window that is built, in the program's creation order (see
    // the .cpp), joins the dialogs and fills the module hooks that reach them; then
    // hands itself to the main window, whose menu entries follow what joined.
    explicit ModuleWindows(FormMainNQ& main);
    ~ModuleWindows();
    ModuleWindows(const ModuleWindows&) = delete;
    ModuleWindows& operator=(const ModuleWindows&) = delete;

    using Prepare = std::function<void(QWidget& window)>;
    using DialogFactory = std::function<std::unique_ptr<QDialog>(QWidget* parent)>;

    // Joins a window created elsewhere under its instance name (FormNQPoint).
    void addWindow(const QString& name, std::unique_ptr<QWidget> window, Prepare prepare = {});
    // Joins a per-use dialog under its class name (TFormKVCalendar): made by the factory.
    void addDialog(const QString& className, DialogFactory make);
    // Joins an action under its name.
    void addAction(const QString& name, std::function<void()> action);

    // The window, or null when none of that name has joined.
    QWidget* window(const QString& name) const;
    bool hasDialog(const QString& className) const;
    bool hasAction(const QString& name) const;

    // Prepares the window and brings it up modeless (shown, raised, activated); null
    // when it has not joined.
    QWidget* show(const QString& name) const;
    // Makes the dialog, shows it modally and frees it; its result (QDialog::Rejected
    // when it has not joined).
    int runDialog(const QString& className, QWidget* parent) const;
    // Runs the action; false when it has not joined.
    bool runAction(const QString& name) const;

    // After a restore that ended with OK: the system check's index and period-table
    // rebuild, run without showing its window. Empty until the system check joins.
    std::function<void()> rebuildAfterRestore;

    // Every window joined so far, in creation order.
    std::vector<QWidget*> all() const;

private:
    // Creates a window hidden and joins it; only the main window's closing ends the
    // program, whatever module windows are open.
    template <class Window>
    Window* join(const QString& name, std::function<void(Window&)> prepare = {})
    {
        auto window = std::make_unique<Window>();
        Window* raw = window.get();
        addWindow(name, std::move(window),
                  prepare ? Prepare([prepare](QWidget& w) { prepare(static_cast<Window&>(w)); }) : Prepare());
        return raw;
    }
    template <class Dialog>
    void joinDialog(const QString& className, std::function<void(Dialog&)> prepare = {})
    {
        addDialog(className, [prepare](QWidget* parent) {
            auto dialog = std::make_unique<Dialog>(parent);
            if (prepare)
                prepare(*dialog);
            return std::unique_ptr<QDialog>(std::move(dialog));
        });
    }

    struct Joined {
        QString name;
        std::unique_ptr<QWidget> window;
        Prepare prepare;
    };
    std::vector<Joined> windows_;
    std::map<QString, DialogFactory> dialogs_;
    std::map<QString, std::function<void()>> actions_;
    bool filledJump_ = false;
};

} // namespace nq
