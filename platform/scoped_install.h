// The one way a test puts a stand-in in place of a process-wide service (message
// boxes, the shell, printers, the file dialog, ...): a guard that installs it for its
// lifetime and puts back whatever was there before, so guards nest and a failing
// test cannot leave its stand-in behind. Each service declares its own guard,
// named Scoped<Service>, on top of this:
//
//     class ScopedPrinters : public ScopedInstall<PrinterSystem*> {
//     public:
//         explicit ScopedPrinters(PrinterSystem& printers);   // : ScopedInstall(slot, &printers)
//     };
//
// Windows' own replaceable hooks are members named onXxx instead (see module_hooks.h).
#pragma once

#include <utility>

namespace nq {

template <class T>
class ScopedInstall {
public:
    ScopedInstall(T& slot, T value) : slot_(slot), previous_(std::move(slot))
    {
        slot_ = std::move(value);
    }
    ~ScopedInstall() { slot_ = std::move(previous_); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    T& slot_;
    T previous_;
};

} // namespace nq
