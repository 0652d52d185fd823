// The module windows NQRun creates at start-up, right after the main window. They
// are created hidden and live until the program ends: the menus and tool buttons
// show them modeless, and each keeps its state between uses.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

namespace nq {

class FormMainNQ;

class ModuleWindows {
public:
    // Creates every module window in the program's creation order (see the .cpp).
    explicit ModuleWindows(FormMainNQ& main);
    ~ModuleWindows();
    ModuleWindows(const ModuleWindows&) = delete;
    ModuleWindows& operator=(const ModuleWindows&) = delete;

    // Every window created so far, in creation order.
    const std::vector<std::unique_ptr<QWidget>>& all() const { return windows_; }

private:
    // Creates a window hidden and keeps it until the program ends. Only the main
    // window's closing ends the program, whatever module windows are open.
    template <class Window>
    Window* create()
    {
        auto window = std::make_unique<Window>();
        window->setAttribute(Qt::WA_QuitOnClose, false);
        Window* raw = window.get();
        windows_.push_back(std::move(window));
        return raw;
    }

    FormMainNQ& main_;
    std::vector<std::unique_ptr<QWidget>> windows_;
};

} // namespace nq
