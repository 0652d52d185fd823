// The Munjane SMS window (vendor code "5"): the shared vendor window
// (sms_vendor_window.h) with Munjane's look, its backend, a login before every send,
// and its browser pages, each opened after a login. It is created once at start-up
// and lives for the run; the dispatcher fills it from a job and shows it.
//
//     auto* munjane = new FormKVSmsMunjane(mainWindow);
//     munjane->registerWithDispatcher();     // vendor code "5"
#pragma once

#include "messaging/munjane_backend.h"
#include "messaging/sms_vendor_window.h"

#include <memory>

namespace nq {

class FormKVSmsMunjane : public SmsVendorWindow {
public:
    explicit FormKVSmsMunjane(QWidget* parent = nullptr, std::unique_ptr<MunjaneBackend> backend = nullptr);

    // Makes this window the dispatcher's window for vendor code "5".
    void registerWithDispatcher();

protected:
    void openPage(VendorButton page) override;

private:
    MunjaneBackend& munjane() { return static_cast<MunjaneBackend&>(backend()); }
};

} // namespace nq
