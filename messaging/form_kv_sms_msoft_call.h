// The MSoft SMS window (vendor code "4"): the shared vendor window
// (sms_vendor_window.h) with MSoft's look and backend. It logs in when shown or by its
// button, never before a send; its pages open without a login; the message and
// options are kept in the settings files (sms_policy.h). Created once at start-up;
// the dispatcher fills it (FillMSoft) and shows it.
//
//     auto* msoft = new FormKVSmsMSoftCall(mainWindow);
//     msoft->registerWithDispatcher();       // vendor code "4"
#pragma once

#include "messaging/msoft_backend.h"
#include "messaging/sms_vendor_window.h"

#include <memory>

namespace nq {

class FormKVSmsMSoftCall : public SmsVendorWindow {
public:
    explicit FormKVSmsMSoftCall(QWidget* parent = nullptr, std::unique_ptr<MSoftBackend> backend = nullptr);

    // Fills the window from a job at its one-pane width and shows it.
    void FillMSoft(TxSMS& job, const QString& defaultSender);
    void registerWithDispatcher();

protected:
    void openPage(VendorButton page) override;

private:
    MSoftBackend& msoft() { return static_cast<MSoftBackend&>(backend()); }
};

} // namespace nq
