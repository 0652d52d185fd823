// Module hooks: how a window asks for another module's window or action without
// knowing it. A module never includes the shell or another module's windows; it
// calls moduleHooks().<hook>(...), which the shell fills as it creates the windows
// (shell/form_main_nq.cpp). A hook nobody filled tells the user in Korean that the
// part is not installed, and does nothing else.
//
//     // a module (the anniversary list jumping to its customer):
//     moduleHooks().jumpToRecord(this, phone, number, QStringLiteral("M"), {}, {});
//     // the shell, once its windows exist:
//     moduleHooks().locateCustomer = [points](QWidget* owner, ...) { ... };
//     // a test, for its lifetime:
//     ScopedModuleHooks hooks;
//     hooks->locateCustomer = [&](QWidget*, const QString&, const QString& number, const QString&) { ... };
//
// A window that may be given a hook by its opener but need not be (a restore hook,
// a search hook) keeps it as its own member named onXxx; only what crosses modules
// lives here. Add a hook here when a window of yours must call another module.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace nq {

class QtTable;
class TxSMS;   // the SMS job, filled by any module (common/data/tx_sms.h)

// The e-mail window's public fields: mode "N" empty list, "P" one recipient (name
// and address), "A" the rows of the data set (name and address are field names).
struct MailRequest {
    QString mode = QStringLiteral("N");
    QString name;
    QString email;
    QtTable* dataSet = nullptr;
};

// The label window's public fields: the records to print, the filter of the tagged
// records, and the names of the fields to print (empty: that part is off).
struct LabelRequest {
    QtTable* dataSet = nullptr;
    QString selectFilter;
    QString choiceField, workZipField, workAddr1Field, workAddr2Field;
    QString workCompanyField, workDeptField, workTitleField, nameField, infoField;
    QString homeZipField, homeAddr1Field, homeAddr2Field, numberField, ceoField, contactField;
};

// What the customer window (FormNQPoint) and the company window (FormCorpMain) offer
// the record jump: the record with this management number comes up (the window stays
// where it is when there is none), the phone field equal to `phone` is marked, and
// the window remembers its owner and the caller's text. The window implements it;
// the main window finds it among the module windows.
class RecordLocator {
public:
    virtual ~RecordLocator() = default;
    virtual void locateRecord(QWidget* owner, const QString& phone, const QString& number,
                              const QString& callerText) = 0;
};

struct ModuleHooks {
    // Brings up the record of a customer (kind other than "C") or company ("C") by
    // management number, marking the phone field that matches; always true.
    std::function<bool(QWidget* sender, const QString& phone, const QString& number, const QString& kind,
                       const QString& unused, const QString& callerText)>
        jumpToRecord;
    // Shows the customer / company window on the record with this management number.
    std::function<void(QWidget* owner, const QString& phone, const QString& number, const QString& callerText)>
        locateCustomer;
    std::function<void(QWidget* owner, const QString& phone, const QString& number, const QString& callerText)>
        locateCompany;
    // True while the customer window is up with work of its own (not brought up by a
    // jump): a list must not move it to another customer then. False when it is not built.
    std::function<bool()> customerWindowBusy;
    // Hands an SMS job to the chosen vendor's window; shows that window again.
    std::function<int(TxSMS& job)> sendSms;
    std::function<void()> showSmsVendorForm;
    // Shows the e-mail window for the request.
    std::function<void(const MailRequest& request)> sendMail;
    // Shows the label window for the request.
    std::function<void(const LabelRequest& request)> printLabels;

    // Every hook set to its "not installed" message.
    ModuleHooks();
};

// The hooks of this program (filled by the shell).
ModuleHooks& moduleHooks();

// Test seam: fresh hooks (all "not installed") for the lifetime of the guard; the
// previous ones come back when it ends.
class ScopedModuleHooks {
public:
    ScopedModuleHooks();
    ~ScopedModuleHooks();
    ScopedModuleHooks(const ScopedModuleHooks&) = delete;
    ScopedModuleHooks& operator=(const ScopedModuleHooks&) = delete;
    ModuleHooks* operator->() { return &moduleHooks(); }
    ModuleHooks& operator*() { return moduleHooks(); }

private:
    ModuleHooks previous_;
};

} // namespace nq
