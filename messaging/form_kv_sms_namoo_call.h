// The Namoo SMS window (vendor code "3"): the shared vendor window
// (sms_vendor_window.h) with Namoo's look and backend: SMS only (no title, photo or
// kind choice, no exclusion menu or import), its own duplicate box, the counter of the
// 16-byte layout, and its sender and message lines kept in section Namoo of
// KVSTRING.INI. A group job sets its group-job flag for the run: from then on the
// dispatcher's sender number stays. Without the vendor's component (the stand-in of
// this system) showing says so once and no login is tried; the buttons that need the
// component refuse with the same notice.
//
//     auto* namoo = new FormKVSmsNamooCall(mainWindow);
//     namoo->registerWithDispatcher();       // vendor code "3"
#pragma once

#include "messaging/namoo_backend.h"
#include "messaging/sms_vendor_window.h"

#include <memory>

namespace nq {

class FormKVSmsNamooCall : public SmsVendorWindow {
public:
    explicit FormKVSmsNamooCall(QWidget* parent = nullptr, std::unique_ptr<NamooBackend> backend = nullptr);

    // Fills the window from a job at its one-pane width and shows it.
    void FillNamoo(TxSMS& job, const QString& defaultSender);
    void registerWithDispatcher();
    bool groupJob() const { return groupJob_; }

protected:
    void showing() override;
    bool componentAvailable() const override;
    QString componentMissing() const override;
    void loggedIn(bool ok) override;
    void openPage(VendorButton page) override;
    void updateCounter() override;
    void groupJobHandedOver() override { groupJob_ = true; }
    void beforeSend() override;
    void restoreKept() override;
    void writeKept() override;

private:
    NamooBackend& namoo() { return static_cast<NamooBackend&>(backend()); }

    bool groupJob_ = false;
};

} // namespace nq
