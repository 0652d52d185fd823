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

#include <cstdint>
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

// The company chosen in the company quick search, its fields as that search gives
// them (texts trimmed where noted). Phone, post code, address and fax are the head
// office's (the first field named) when KVM39 is "2", else the business site's.
struct CompanyChoice {
    bool chosen = false;
    std::uint32_t recordNo = 0;   // 0 when none was chosen
    QString number;               // KVM05 as stored
    QString name;                 // KVM01, trimmed
    QString representative;       // KVC08, trimmed
    QString contact;              // KVC18, trimmed
    QString contactMobile;        // KVM12, trimmed
    QString representativeMobile; // KVM13
    QString email;                // KVM18
    QString phone;                // KVM34 or KVM27
    QString postCode;             // KVM31 or KVM21
    QString address1;             // KVM32 or KVM22, trimmed
    QString address2;             // KVM33 or KVM23, trimmed
    QString fax;                  // KVM35 or KVM28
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
    // The same of the company window.
    std::function<bool()> companyWindowBusy;
    // The company quick search, modal over the parent, on every company.
    std::function<CompanyChoice(QWidget* parent)> pickCompany;
    // For an incoming call (the caller-ID companion): the customer window comes up on
    // a new customer holding the phone (a pending edit saved first), and keeps the
    // call's key for its save.
    std::function<void(const QString& phone, const QString& callerKey)> newCustomerFromCall;
    // The same for a new company (the company window).
    std::function<void(const QString& phone, const QString& callerKey)> newCompanyFromCall;
    // The consultation window comes up, its next new consultations prefilled with the
    // caller's management number, name and phone.
    std::function<void(const QString& number, const QString& name, const QString& phone)> newConsultationFromCall;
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
