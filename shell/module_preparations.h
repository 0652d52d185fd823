// What the main window hands a module window before each show (its public fields and
// hooks), one routine per window, so that a window joins the creation order with one
// line (module_windows.h). Every value is set on each show: a change made elsewhere
// is overwritten. The routines are templates over the window's class, so they stand
// here before the windows do, and tests hold them to stand-ins with the same fields.
#pragma once

#include "common/data/customer_tables.h"
#include "common/data/person_fields.h"
#include "common/module_hooks.h"

#include <QString>

namespace nq {

// The record-jump hook the main window hands out (FormMainNQ::JumpToRecord).
using JumpHook = decltype(ModuleHooks::jumpToRecord);

// The anniversary list (FormDMMake): the customer table opener, its key field, the
// routine that fills a contact summary from a customer, and the record jump.
template <class Window, class FillRecord>
void prepareAnniversaryList(Window& w, const JumpHook& jump, FillRecord fillRecord)
{
    w.OpenMasterTable = OpenTableNQM;
    w.MasterKeyField = person::Number;
    w.FillDMRecord = fillRecord;
    w.OnJumpToRecord = jump;
}

// The consultations (FormKVFront): the quick customer search and the record jump.
template <class Window, class Search>
void prepareConsultations(Window& w, const JumpHook& jump, Search search)
{
    w.SearchCustomer = search;
    w.OnJumpToRecord = jump;
}

// The paper tax invoices and statements (FormSGMain), opened from the main menu.
template <class Window>
void prepareInvoiceParties(Window& w)
{
    w.FromMainMenu = true;
}

// The e-mail window (FormKVMailSend), empty.
template <class Window>
void prepareEmptyMail(Window& w)
{
    w.Mode = QStringLiteral("N");
}

} // namespace nq
