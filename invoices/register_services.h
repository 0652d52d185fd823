// What the register list reaches through one small seam each, because it is built
// apart from them: the printers of tax invoices and statements (F7, F8), the
// electronic-invoice window ("전자세금계산서") and the cancel of a document's link at
// the outside service (pop-up entries 1 and 2). Whoever builds one of them fills its
// function once, where the register list joins the program; while a function is
// empty, the list's control for it is disabled and says why in its hint.
//
//     registerServices().printTaxInvoices = [](const RegisterPrintRequest& r) { ... };
//     // a test, for its lifetime:
//     ScopedRegisterServices services;
//     services->printTaxInvoices = [&](const RegisterPrintRequest& r) { printed << ...; };
#pragma once

#include "common/data/selection_marks.h"
#include "invoices/sg_set.h"

#include <QString>

#include <functional>

class QWidget;

namespace nq {

class QtTable;

inline constexpr const char* kRegisterPrinterMissing = "인쇄 기능이 아직 설치되지 않았습니다.";
inline constexpr const char* kRegisterServiceMissing = "전자세금계산서 연동 기능이 아직 설치되지 않았습니다.";

// A print run of the documents in view: the header set is already narrowed to the
// marked records (within the scope) when any are marked, and stands where it stood;
// the list puts its view back afterwards.
struct RegisterPrintRequest {
    QWidget* parent = nullptr;
    QtTable* headers = nullptr;   // KVTAX.DBF
    QtTable* lines = nullptr;     // KVTAXB.DBF, order KVTAXB01
    bool rangeSelectable = true;
    bool fromFirst = false;       // records are marked: print them all from the first
    int markedCount = 0;
    SGSet settings;
    QString title;                // "세금계산서 인쇄" or "거래명세서 인쇄"
};

// What the list hands to the electronic-invoice window.
struct RegisterSelectionCopy {
    SGSet settings;
    SelectionState selection;     // tag, marked count, scope text and count
    std::function<void()> refreshList;
};

struct CancelLinkResult {
    bool ok = false;
    QString resultText;   // the day of the cancel, or the service's error text
};

struct RegisterServices {
    std::function<void(const RegisterPrintRequest& request)> printTaxInvoices;
    std::function<void(const RegisterPrintRequest& request)> printStatements;
    std::function<void(QWidget* parent, const RegisterSelectionCopy& copy)> showElectronicWindow;
    std::function<CancelLinkResult(const QString& dataFolder, const QString& managementKey)> cancelLink;
};

RegisterServices& registerServices();

// Test seam: empty services for the lifetime of the guard; the previous ones come back.
class ScopedRegisterServices {
public:
    ScopedRegisterServices();
    ~ScopedRegisterServices();
    ScopedRegisterServices(const ScopedRegisterServices&) = delete;
    ScopedRegisterServices& operator=(const ScopedRegisterServices&) = delete;
    RegisterServices* operator->() { return &registerServices(); }

private:
    RegisterServices previous_;
};

} // namespace nq
