// The Surem SMS window (vendor codes "1" and "2", two accounts of one vendor): the
// shared vendor window (sms_vendor_window.h) with Surem's look and backend. The fill
// routine chooses the account, which chooses the keys, the caption and the pages. It
// logs in at showing and before a send until a login has succeeded in this run.
// Without the vendor's components (the stand-ins of this system) showing says so
// once, no login is tried and the account buttons stay disabled.
//
//     auto* surem = new FormKVSmsSuremCall(mainWindow);
//     surem->registerWithDispatcher();       // vendor codes "1" and "2"
#pragma once

#include "messaging/sms_vendor_window.h"
#include "messaging/surem_backend.h"

#include <memory>

namespace nq {

class FormKVSmsSuremCall : public SmsVendorWindow {
public:
    explicit FormKVSmsSuremCall(QWidget* parent = nullptr, std::unique_ptr<SuremBackend> backend = nullptr);

    // Fills the window for account code ("1" or "2") from a job and shows it.
    void FillSurem(TxSMS& job, const QString& defaultSender, const QString& code);
    void registerWithDispatcher();

    SuremBackend& surem() { return static_cast<SuremBackend&>(backend()); }

protected:
    bool componentAvailable() const override;
    QString componentMissing() const override;
    void loggedIn(bool ok) override;
    void openPage(VendorButton page) override;
    void takePickedMessage(const QString& text) override;
    QString savedSummary(const QString& text) const override;

private:
    void setAccount(const QString& code);
};

} // namespace nq
