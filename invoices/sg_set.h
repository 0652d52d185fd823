// The settings of everything that prints or edits tax invoices and transaction
// statements: the paper forms, the print options, the VAT switch and rate and the
// supplier printed in every form's supplier block. One plain record, each field named
// after its key in section SGS; switches hold "Y" or "N", everything is text.
//
// Two copies exist on a PC, each read from its own file in the settings folder (LOG
// beside the program), with the same key names and each reader's own defaults:
//   - the paper invoices read SGMAIN.INI (20 keys) through LoadSGMainSettings; their
//     dialog FormSGSet edits that file;
//   - the tax-invoice register reads KVTYPE.INI (36 keys) through LoadKVTypeSettings;
//     its own dialog writes that file.
// A key a reader does not read stays empty. Every read opens the file, reads and
// closes it: nothing is cached. Whoever prints or edits takes a copy by value and
// never writes it back.
//
//     const SGSet settings = LoadSGMainSettings();
//     if (settings.SGS_SLINEOK == u"Y") print(settings.SGS_SLINE);
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace nq {

struct SGSet {
    QString SGS_FRNO;       // supplier's registration number ("등록번호")
    QString SGS_FRNOJONG;   // supplier's sub-place number ("종사업장")
    QString SGS_FRCOMP;     // supplier's company name
    QString SGS_FRNAME;     // representative
    QString SGS_FRADDR1;    // address, first line
    QString SGS_FRADDR2;    // address, second line
    QString SGS_FRUP;       // business type
    QString SGS_FRJONG;     // business item
    QString SGS_FRCONTACT;  // contact person
    QString SGS_FRMOBILE;   // contact's mobile number
    QString SGS_FREMAIL;    // contact's e-mail address
    QString SGS_HANName;    // "Y": item names typed in Hangul input mode
    QString SGS_HANSpec;    // "Y": product details typed in Hangul input mode
    QString SGS_SFORM;      // paper form of the tax invoice
    QString SGS_GFORM;      // paper form of the transaction statement
    QString SGS_NODANS;     // register: "Y" never prints quantity and unit price
    QString SGS_ZEROHIDE;   // "Y": a quantity or unit price of 0 is left blank
    QString SGS_ZEROBUGA;   // "Y": supply amount and tax of 0 are left blank
    QString SGS_ORGDAN;     // register: unit price printed as supply / quantity
    QString SGS_NEWDAN;     // register: unit price printed as (supply + tax) / quantity
    QString SGS_GDATE;      // "Y": the statement prints the trade date with each item
    QString SGS_DANOK;      // paper: "Y" prints the product details in the unit column
    QString SGS_SEQOK;      // "Y": the tax invoice is printed without its document number
    QString SGS_SLINEOK;    // "Y": SGS_SLINE is printed under the tax invoice
    QString SGS_SLINE;
    QString SGS_GLINEOK;    // "Y": SGS_GLINE is printed under the statement
    QString SGS_GLINE;
    QString SGS_BUGAOK;     // register: "Y" the VAT function is used
    QString SGS_BUGAPER;    // register: VAT rate in percent
    QString SGS_ChangeNo;   // register: "Y" a stored document number cannot be changed
    QString SGS_DETOK;      // register: "Y" every item listed, else one summary line
    QString SGS_FRTEL1;     // supplier's telephone number
    QString SGS_GMISMODE;   // register: previous receivable on statements ("0", "1", "2")
    QString SGS_GSPCOK;     // register: "Y" marks the first empty statement line
    QString SGS_SSPCOK;     // register: the same on tax invoices
    QString SGS_GTrmOK;     // register: "Y" item and product details close together
};

// The section of both files.
inline constexpr const char* kSGSection = "SGS";
inline constexpr const char* kSGMainFile = "SGMAIN.INI";
inline constexpr const char* kKVTypeFile = "KVTYPE.INI";

// The supplier address both readers give when none is stored.
inline constexpr const char* kSampleSupplierAddress = "서울특별시 중구 세종대로 110";

// The paper invoices' settings: the 20 keys of SGMAIN.INI with their defaults
// (the form choices "0", the bottom line "Y" with the text "_", ...).
SGSet LoadSGMainSettings();

// The register's settings: the 36 keys of KVTYPE.INI with their defaults (the form
// choices "1", VAT "Y" at "10", ...).
SGSet LoadKVTypeSettings();

// The keys LoadSGMainSettings reads, in file order, each with its default.
struct SGKey {
    const char* key;
    const char* defaultValue;
    QString SGSet::*field;
};
const QVector<SGKey>& sgMainKeys();
const QVector<SGKey>& kvTypeKeys();

// ---- the paper forms ----

// The printer of the paper module each form value selects.
enum class PaperForm { None, Prt41, Prt42, Prt43, Prt45, Prt46, Prt47 };

// SGS_SFORM: "0" KVPrt45 (A4 single sheet), "1" KVPrt41 (continuous), "2" KVPrt43,
// "3" KVPrt47; anything else None.
PaperForm invoiceFormOf(const QString& sform);
// SGS_GFORM: "0" or "2" KVPrt46 (A4 single sheet), "1" KVPrt42 (continuous); else None.
PaperForm statementFormOf(const QString& gform);

// What to tell the user when the stored form value selects no printer: which
// setting holds what, and where to choose again.
QString unknownInvoiceFormMessage(const QString& sform);
QString unknownStatementFormMessage(const QString& gform);

// The form names of the settings dialog, in the order of their values.
QStringList invoiceFormNames();
QStringList statementFormNames();

} // namespace nq
