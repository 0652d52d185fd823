#include "shell/module_windows.h"

#include "shell/form_main_nq.h"

namespace nq {

ModuleWindows::ModuleWindows(FormMainNQ& main)
    : main_(main)
{
    // The creation order, after the main window (1). Each window joins here, in its
    // place, when it is built; the order matters only in that the main window comes
    // first. Creating a window does not show it.
    //   2 FormNQPoint          customer points
    //   3 FormNQGoods          products
    //   4 FormNQPointRep       customer ledger list
    //   5 FormNQGOut           stock in/out
    //   6 FormCoinMain         cash book
    //   7 FormBankMain         bank book
    //   8 FormLentMain         loan book
    //   9 FormCardMain         card book
    //  10 FormYearData         yearly events
    //  11 FormYearMain         day planner
    //  12 FormCorpMain         companies (caption from main_.Wording.FormCorpMainCaption)
    //  13 FormCorpRep          company ledger list (caption from main_.Wording.FormCorpRepCaption)
    //  14 FormKVFront          consultations
    //  15 FormSGMain           tax invoices and statements
    //  16 FormDMMake           anniversary list
    //  17 FormKVMailSend       e-mail
    //  18 FormKVImage          picture viewer
    //  19 FormKVSmsNamooCall   SMS vendor window
    //  20 FormKVSmsSuremCall   SMS vendor window
    //  21 FormKVTaxMain        tax-invoice register
    //  22 FormKVSmsMSoftCall   SMS vendor window
    //  23 FormKVTaxPri         per-company issue history
    //  24 FormKVSmsMunjane     SMS vendor window
    //  25 FormKVTaxBaro        electronic tax invoices
    //  26 FormKVMemoScan       memo search
    // A window joins as, for example:  FormNQPoint = create<nq::FormNQPoint>();
    // and right after it the shell fills the module hooks that reach it:
    //     moduleHooks().locateCustomer = [w = FormNQPoint](QWidget* owner, ...) { w->show(); w->LocateCustomer(...); };
}

ModuleWindows::~ModuleWindows() = default;

} // namespace nq
