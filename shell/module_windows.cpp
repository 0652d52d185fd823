#include "shell/module_windows.h"

#include "books/form_bank_main.h"
#include "books/form_card_main.h"
#include "books/form_coin_main.h"
#include "books/form_lent_main.h"
#include "common/settings/owner_window.h"
#include "companies/form_kv_com.h"
#include "companies/form_kv_lst_main.h"
#include "companies/form_kv_model_main.h"
#include "companies/form_post_main.h"
#include "common/data/qt_table.h"
#include "common/module_hooks.h"
#include "common/settings/messages.h"
#include "companies/form_corp_main.h"
#include "companies/form_corp_rep.h"
#include "companies/form_kv_memo_scan.h"
#include "companies/form_corp_seek.h"
#include "common/settings/data_folder.h"
#include "common/windows/form_kv_calendar.h"
#include "common/windows/form_kv_pass21.h"
#include "books/form_year_data.h"
#include "books/form_year_main.h"
#include "customers/customer_summary.h"
#include "customers/form_dm_make.h"
#include "customers/form_kv_front.h"
#include "owners/form_kv_image.h"
#include "customers/form_nq_g_out.h"
#include "customers/form_nq_goods.h"
#include "customers/form_nq_point.h"
#include "customers/form_nq_point_rep.h"
#include "customers/form_nq_point_seek.h"
#include "customers/form_nq_rep31.h"
#include "invoices/form_kv_tax_baro.h"
#include "invoices/form_kv_tax_main.h"
#include "invoices/form_kv_tax_pri.h"
#include "invoices/etax_sending.h"
#include "invoices/form_sg_main.h"
#include "invoices/register_print.h"
#include "invoices/register_services.h"
#include "messaging/form_kv_dm.h"
#include "messaging/form_kv_mail_send.h"
#include "messaging/form_kv_sms_help.h"
#include "messaging/form_kv_sms_msoft_call.h"
#include "messaging/form_kv_sms_munjane.h"
#include "messaging/form_kv_sms_namoo_call.h"
#include "messaging/form_kv_sms_surem_call.h"
#include "messaging/tx_sms_dispatch.h"
#include "shell/form_kv_back_disk.h"
#include "shell/form_kv_back_hard.h"
#include "shell/form_kv_server.h"
#include "shell/form_kv_system.h"
#include "shell/system_check.h"
#include "shell/form_logo_ver.h"
#include "shell/form_main_nq.h"
#include "shell/module_preparations.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace nq {

ModuleWindows::ModuleWindows(FormMainNQ& main)
{
    // The creation order, after the main window (1). Each window joins here, in its
    // place, when it is built (see the header); the order matters only in that the
    // main window comes first. Creating a window does not show it.
    //   2 FormNQPoint          customer points (a RecordLocator for the record jump)
    //   3 FormNQGoods          products
    //   4 FormNQPointRep       customer ledger list
    //   5 FormNQGOut           stock in/out
    //   6 FormCoinMain         cash book
    //   7 FormBankMain         bank book
    //   8 FormLentMain         loan book
    //   9 FormCardMain         card book
    //  10 FormYearData         yearly events
    //  11 FormYearMain         day planner
    //  12 FormCorpMain         companies (a RecordLocator; its caption follows the company wording)
    //  13 FormCorpRep          company ledger list (caption from the company wording)
    //  14 FormKVFront          consultations          prepareConsultations
    //  15 FormSGMain           tax invoices and statements  prepareInvoiceParties
    //  16 FormDMMake           anniversary list       prepareAnniversaryList
    //  17 FormKVMailSend       e-mail                 prepareEmptyMail
    //  18 FormKVImage          picture viewer
    //  19 FormKVSmsNamooCall   SMS vendor window
    //  20 FormKVSmsSuremCall   SMS vendor window
    //  21 FormKVTaxMain        tax-invoice register
    //  22 FormKVSmsMSoftCall   SMS vendor window
    //  23 FormKVTaxPri         per-company issue history
    //  24 FormKVSmsMunjane     SMS vendor window
    //  25 FormKVTaxBaro        electronic tax invoices
    //  26 FormKVMemoScan       memo search
    FormNQPoint* points = join<FormNQPoint>("FormNQPoint");
    FormNQGoods* goods = join<FormNQGoods>("FormNQGoods");
    join<FormNQPointRep>("FormNQPointRep");
    FormNQGOut* stock = join<FormNQGOut>("FormNQGOut");
    // The register's stock key brings up the stock window on the product shown.
    goods->onShowStock = [stock](const QString& product) {
        stock->show();
        stock->raise();
        stock->activateWindow();
        stock->SelectProduct(product);
    };
    join<FormCoinMain>("FormCoinMain");
    join<FormBankMain>("FormBankMain");
    join<FormLentMain>("FormLentMain");
    join<FormCardMain>("FormCardMain");
    join<FormYearData>("FormYearData");
    join<FormYearMain>("FormYearMain");
    FormCorpMain* companies = join<FormCorpMain>("FormCorpMain");
    FormCorpRep* companyList = join<FormCorpRep>("FormCorpRep");
    join<FormKVFront>("FormKVFront", [](FormKVFront& w) {
        prepareConsultations(
            w,
            [](QWidget* sender, const QString& phone, const QString& number, const QString& kind,
               const QString& unused, const QString& callerText) {
                return moduleHooks().jumpToRecord(sender, phone, number, kind, unused, callerText);
            },
            QuickSearchCustomer);
        w.OnGuestAddress = CustomerAddress;
    });
    join<FormSGMain>("FormSGMain", [](FormSGMain& w) { prepareInvoiceParties(w); });
    join<FormDMMake>("FormDMMake", [](FormDMMake& w) {
        prepareAnniversaryList(w, moduleHooks().jumpToRecord, FillCustomerDMRecord);
    });
    join<FormKVMailSend>("FormKVMailSend", [](FormKVMailSend& w) { prepareEmptyMail(w); });
    join<FormKVSmsNamooCall>("FormKVSmsNamooCall")->registerWithDispatcher();
    join<FormKVSmsSuremCall>("FormKVSmsSuremCall")->registerWithDispatcher();
    FormKVTaxMain* taxRegister = join<FormKVTaxMain>("FormKVTaxMain");
    join<FormKVSmsMSoftCall>("FormKVSmsMSoftCall")->registerWithDispatcher();
    // The register opens the history of its current company.
    taxRegister->HistoryWindow = join<FormKVTaxPri>("FormKVTaxPri");
    // The register list's F7 and F8: the forms chosen in its settings.
    registerServices().printTaxInvoices = [](const RegisterPrintRequest& r) {
        if (const xb::Status s = PrintRegisterInvoice(*r.headers, *r.lines, r.settings, r.fromFirst, r.parent); !s)
            ShowMessageOK(messageOf(s));
    };
    registerServices().printStatements = [](const RegisterPrintRequest& r) {
        if (const xb::Status s = PrintRegisterStatement(*r.headers, *r.lines, r.settings, r.fromFirst, r.parent); !s)
            ShowMessageOK(messageOf(s));
    };
    // One picture window for the run; the customer window fills and shows it.
    points->PictureWindow = join<FormKVImage>("FormKVImage");
    companies->PictureWindow = points->PictureWindow;
    // The dealer's serial-number shipments, for the company shown.
    companies->OnShowSerials = [](QWidget* parent, const QString& number, const QString& name) {
        FormKVModelMain shipments(parent);
        shipments.DealerNo = number;
        shipments.DealerName = name;
        shipments.exec();
    };
    // The company's ledger with its statements and overviews.
    companies->OnShowLedger = [](QWidget* parent, const QString& number, const QString& name) {
        FormKVLstMain ledger(parent);
        ledger.Number = number;
        ledger.Name = name;
        ledger.exec();
    };
    // The company's equipment sheet.
    companies->OnShowEquipment = [](QWidget* parent, const QString& ownerKey, const QString& name) {
        FormKVCom sheet(parent);
        sheet.OwnerKey = ownerKey;
        sheet.OwnerName = name;
        sheet.exec();
    };
    companies->hooksChanged();
    join<FormKVSmsMunjane>("FormKVSmsMunjane")->registerWithDispatcher();
    // Shown by the tax-invoice register's "전자세금계산서" button.
    FormKVTaxBaro* electronic = join<FormKVTaxBaro>("FormKVTaxBaro");
    // The register list's "전자세금계산서": the documents it shows, marked or in its scope.
    registerServices().showElectronicWindow = [electronic](QWidget*, const RegisterSelectionCopy& copy) {
        electronic->Settings = copy.settings;
        electronic->SelectionTag = copy.selection.tag;
        electronic->SelectionCount = copy.selection.markedCount;
        electronic->FilterText = copy.selection.filterText;
        electronic->FilterInForce = copy.selection.filterInForce;
        electronic->onRefreshList = copy.refreshList;
        electronic->show();
        electronic->raise();
        electronic->activateWindow();
    };
    registerServices().cancelLink = [](const QString& dataFolder, const QString& key) {
        const CancelOutcome outcome = CancelLink(dataFolder, key);
        return CancelLinkResult{outcome.ok, outcome.text};
    };
    // The company list's memo search.
    companyList->MemoScanWindow = join<FormKVMemoScan>("FormKVMemoScan");
    moduleHooks().sendSms = [](TxSMS& job) { return SendSms(job); };
    moduleHooks().showSmsVendorForm = [] { ShowSmsVendorForm(); };
    // Labels: a window per request, over the caller's data set.
    moduleHooks().printLabels = [](const LabelRequest& request) {
        ShowLabelWindow(request, ownerWindow());
    };
    // The menu's SMS entry: an empty job handed to the chosen vendor's window.
    addAction("TxSMS.Send", [] {
        TxSMS job;
        job.Mode = QStringLiteral("N");
        SendSms(job);
    });

    // Per-use dialogs.
    joinDialog<FormPostMain>("TFormPostMain");
    joinDialog<FormLogoVer>("TFormLogoVer", [](FormLogoVer& about) { prepareAboutBox(about); });
    joinDialog<FormKVCalendar>("TFormKVCalendar");
    joinDialog<FormNQRep31>("TFormNQRep31");
    joinDialog<FormKVPass21>("TFormKVPass21");
    joinDialog<FormKVServer>("TFormKVServer");
    joinDialog<FormKVSmsHelp>("TFormKVSmsHelp");
    joinDialog<FormKVSystem>("TFormKVSystem");
    joinDialog<FormKVBackDisk>("TFormKVBackDisk");
    joinDialog<FormKVBackHard>("TFormKVBackHard");
    // The restore deleted the replaced tables' indexes while it held them; this
    // sweeps the rest. A table another seat holds keeps its index, which is sound.
    rebuildAfterRestore = [] { std::ignore = DeleteIndexFiles(GetDataFolder()); };

    // The record jump of other modules goes through the main window.
    moduleHooks().jumpToRecord = [&main](QWidget* sender, const QString& phone, const QString& number,
                                         const QString& kind, const QString& unused, const QString& callerText) {
        return main.JumpToRecord(sender, phone, number, kind, unused, callerText);
    };
    // Other modules jump to a customer: the window comes up, then finds the record.
    moduleHooks().locateCustomer = [this](QWidget* owner, const QString& phone, const QString& number,
                                          const QString& callerText) {
        if (auto* w = dynamic_cast<FormNQPoint*>(show(QStringLiteral("FormNQPoint"))))
            w->LocateCustomer(owner, phone, number, callerText);
    };
    // Up with work of its own (not brought up by a jump): lists must not move it.
    moduleHooks().customerWindowBusy = [points] { return points->isVisible() && !points->OpenedByJump; };
    // A call of the caller-ID companion: the window comes up first, then takes the call.
    moduleHooks().newCustomerFromCall = [this](const QString& phone, const QString& callerKey) {
        if (auto* w = dynamic_cast<FormNQPoint*>(show(QStringLiteral("FormNQPoint"))))
            w->NewFromCall(phone, callerKey);
    };
    moduleHooks().newConsultationFromCall = [this](const QString& number, const QString& name, const QString& phone) {
        if (auto* w = dynamic_cast<FormKVFront*>(show(QStringLiteral("FormKVFront"))))
            w->SetNewConsultation(number, name, phone);
    };
    // The company window, as the customer window above.
    moduleHooks().locateCompany = [this](QWidget* owner, const QString& phone, const QString& number,
                                         const QString& callKey) {
        if (auto* w = dynamic_cast<FormCorpMain*>(show(QStringLiteral("FormCorpMain"))))
            w->LocateCompany(owner, phone, number, callKey);
    };
    moduleHooks().companyWindowBusy = [companies] { return companies->busy(); };
    moduleHooks().newCompanyFromCall = [this](const QString& phone, const QString& callKey) {
        if (auto* w = dynamic_cast<FormCorpMain*>(show(QStringLiteral("FormCorpMain"))))
            w->NewFromCall(phone, callKey);
    };
    moduleHooks().pickCompany = [](QWidget* parent) { return PickCompany(parent); };
    // E-mail to one person: the window is shown afresh so that it takes the request.
    moduleHooks().sendMail = [this](const MailRequest& request) {
        auto* mail = dynamic_cast<FormKVMailSend*>(window(QStringLiteral("FormKVMailSend")));
        if (!mail)
            return;
        mail->hide();
        mail->Mode = request.mode;
        mail->Name = request.name;
        mail->EMail = request.email;
        mail->DataSet = request.dataSet;
        showOver(mail);
    };
    filledJump_ = true;
    main.attachModules(this);
}

ModuleWindows::~ModuleWindows()
{
    // The jump must not outlive the main window it was given to.
    if (filledJump_) {
        moduleHooks().jumpToRecord = ModuleHooks().jumpToRecord;
        moduleHooks().locateCustomer = ModuleHooks().locateCustomer;
        moduleHooks().customerWindowBusy = ModuleHooks().customerWindowBusy;
        moduleHooks().newCustomerFromCall = ModuleHooks().newCustomerFromCall;
        moduleHooks().newConsultationFromCall = ModuleHooks().newConsultationFromCall;
        moduleHooks().locateCompany = ModuleHooks().locateCompany;
        moduleHooks().companyWindowBusy = ModuleHooks().companyWindowBusy;
        moduleHooks().newCompanyFromCall = ModuleHooks().newCompanyFromCall;
        moduleHooks().pickCompany = ModuleHooks().pickCompany;
        moduleHooks().sendMail = ModuleHooks().sendMail;
    }
    // The electronic-invoice window goes with these windows.
    registerServices().showElectronicWindow = nullptr;
}

void ModuleWindows::addWindow(const QString& name, std::unique_ptr<QWidget> window, Prepare prepare)
{
    window->setAttribute(Qt::WA_QuitOnClose, false);
    if (window->objectName().isEmpty())
        window->setObjectName(name);
    windows_.push_back({name, std::move(window), std::move(prepare)});
}

void ModuleWindows::addDialog(const QString& className, DialogFactory make)
{
    dialogs_[className] = std::move(make);
}

void ModuleWindows::addAction(const QString& name, std::function<void()> action)
{
    actions_[name] = std::move(action);
}

QWidget* ModuleWindows::window(const QString& name) const
{
    const auto it = std::ranges::find_if(windows_, [&](const Joined& j) { return j.name == name; });
    return it == windows_.end() ? nullptr : it->window.get();
}

bool ModuleWindows::hasDialog(const QString& className) const
{
    return dialogs_.contains(className);
}

bool ModuleWindows::hasAction(const QString& name) const
{
    return actions_.contains(name);
}

QWidget* ModuleWindows::show(const QString& name) const
{
    const auto it = std::ranges::find_if(windows_, [&](const Joined& j) { return j.name == name; });
    if (it == windows_.end())
        return nullptr;
    QWidget* w = it->window.get();
    // Set on every show, so that what another caller changed is overwritten.
    if (it->prepare)
        it->prepare(*w);
    // Held to nothing now, as made: another window may have brought it up before.
    if (QWindow* handle = w->windowHandle())
        handle->setTransientParent(nullptr);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

int ModuleWindows::runDialog(const QString& className, QWidget* parent) const
{
    const auto it = dialogs_.find(className);
    if (it == dialogs_.end())
        return QDialog::Rejected;
    const std::unique_ptr<QDialog> dialog = it->second(parent);
    // A dialog without a place of its own would be centred over its parent: over the
    // main window not maximised (a strip at the top of the screen) its title bar goes
    // above the screen. It opens in the middle of the work area, as over the maximised
    // main window.
    if (!dialog->testAttribute(Qt::WA_Moved)) {
        if (!dialog->testAttribute(Qt::WA_Resized))
            dialog->adjustSize();
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        QRect place(QPoint(0, 0), dialog->size());
        place.moveCenter(screen->availableGeometry().center());
        dialog->move(place.topLeft());
    }
    return dialog->exec();
}

bool ModuleWindows::runAction(const QString& name) const
{
    const auto it = actions_.find(name);
    if (it == actions_.end())
        return false;
    it->second();
    return true;
}

std::vector<QWidget*> ModuleWindows::all() const
{
    std::vector<QWidget*> out;
    for (const Joined& j : windows_)
        out.push_back(j.window.get());
    return out;
}

} // namespace nq
