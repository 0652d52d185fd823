// The documents of the tax-invoice register without a screen: a header in KVTAX.DBF
// and up to 20 item lines in KVTAXB.DBF, each line keyed by the document number (10
// characters, as stored) and its slot character. This is the one place that knows
// the slot characters: the editor, the list, the printers and the e-invoice client
// load, save, delete, move and read documents through it, and none seeks a slot
// itself.
//
// After every save the lines of a document occupy the first slots without gaps, in
// the order of the editor's rows. A save is one write unit (common/data/write_unit.h):
// the header first (appended or locked, and held to the end), then the lines; when a
// record cannot be had or written, everything the save wrote is put back, so the old
// header and lines stay as they were.
//
// A change writes only what the editor changed since it read the document: a line
// is found by the record it was read from (never by its slot, which another seat's
// save may have moved), only its changed values are written, and a line the editor
// left as read, or one another seat added meanwhile, stays as stored; the header's
// totals are then worked out from the lines as stored.
//
// A new number is tested again under the append's hold: another seat that stored the
// same number since the editor proposed it cannot slip in between, and two headers of
// one number never share their lines.
//
//     const QString number = NextDocumentNumber(folder);                  // 1000-00001 ...
//     SaveOutcome saved = SaveInvoice(headers, lines, {true, no, no, rows, writeHeader});
//     if (saved.numberTaken) ask again; else ShowTableError(saved.status);
//     const xb::Result<PrintedDocument> doc = ReadDocument(lines, headers, settings, 4);
#pragma once

#include "common/data/locked_write.h"
#include "invoices/sg_set.h"
#include "xbase/result.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <optional>

namespace nq {

class QtTable;

// The rows of the editor and the slots of a document.
inline constexpr int kRegisterLines = 20;
// The seed before the first number of an empty register.
inline constexpr const char* kFirstDocumentSeed = "1000-00000";

inline constexpr const char* kDocNumberBlank = "문서번호가\r공백이면 안됩니다.!";
inline constexpr const char* kDocNumberTaken = "문서번호는\r중복되어서는 안됩니다.!";
inline constexpr const char* kDocNumberTakenAsk =
    "문서번호는\r중복되어서는 안됩니다.!\r\r새로운 문서번호를 자동으로 부여한 후\r저장하겠습니까 ?";

// A typed number as stored in KVTAX01 and KVTAXB01: trimmed, padded with blanks on
// the right to 10 characters (a longer one keeps its first 10).
QString DocumentNumber(const QString& typed);

// The key of a line in the tag KVTAXB01: the stored number and the slot character of
// the 0-based slot (0 to 19).
QString LineKey(const QString& number, int slot);

// The search key KVTAX65: number, business number and company name joined with ","
// and stripped of every blank and "-".
QString DocumentSearchKey(const QString& number, const QString& businessNo, const QString& company);

// One item line as stored.
struct RegisterLine {
    QString date;        // KVTAXB03 "YYYY.MM.DD"
    QString item;        // KVTAXB04, trimmed
    QString spec;        // KVTAXB05, trimmed
    QString unit;        // KVTAXB11, trimmed
    long long price = 0;     // KVTAXB06
    long long quantity = 0;  // KVTAXB07
    long long supply = 0;    // KVTAXB08 (with the VAT when vatIncluded)
    long long vat = 0;       // KVTAXB10
    bool vatIncluded = false;  // KVTAXB09 "Y"
    std::uint32_t record = 0;  // the record it was read from; 0: not stored
};

// The refusal of a change to row `row` (from 1) whose line, read with `item`, another
// seat deleted meanwhile.
QString LineDeletedMessage(int row, const QString& item);

// The same values (the record aside).
bool SameLine(const RegisterLine& a, const RegisterLine& b);

// The lines of a document, in slot order, each with its record: 20 seeks, no scan.
// The line table's order is left on KVTAXB01.
xb::Result<QVector<RegisterLine>> LoadLines(QtTable& lines, const QString& number);

// The record (1-based) of the live header of this number, 0 when there is none.
// `headers` is moved; its order is put back.
xb::Result<std::uint32_t> FindDocument(QtTable& headers, const QString& number);

// The number the next new document is offered: NextCode of the last number in
// KVTAX01 order (of the seed on an empty register), counted on while a document of
// that number exists (with "9" and "10" stored the last is "9", and "10" is taken:
// the offer is "11"). Reads a data set of its own; the caller's stays where it is.
xb::Result<QString> NextDocumentNumber(const QString& folder);

// What the editor hands to a save.
struct SaveRequest {
    bool isNew = false;
    QString oldNumber;   // as stored; the number the lines are loaded under (new: = newNumber)
    QString newNumber;   // as stored
    // The editor's rows in order; an empty one (no item) is not saved, and in a
    // change the line it was loaded from is deleted.
    QVector<std::optional<RegisterLine>> rows;
    // Writes the header's fields other than KVTAX01 (which the save writes) and the
    // search key KVTAX65 (which the save works out from the header as stored); in a
    // change, only the fields changed since the document was read.
    std::function<xb::Status(QtTable& headers)> writeHeader;
    // A change: the lines as the editor read them (LoadLines), row by row; a
    // document read with no lines gives an empty list, and then no stored line is
    // this save's to touch. None: the lines as stored when the save begins, so every
    // row given counts as changed.
    std::optional<QVector<RegisterLine>> shownLines;
    // The VAT rule of a line whose price and quantity come from two seats.
    SGSet settings;
};
inline constexpr const char* kTooManyLines =
    "다른 곳에서 그 사이에 더한 품목과 합하면 20줄을 넘어 저장하지 않았습니다.";

struct SaveOutcome {
    xb::Status status;
    // The number is held by another document (in a new save: stored by another seat
    // since it was offered). Nothing was written; the editor asks or tells.
    bool numberTaken = false;
    // A change whose document another seat deleted meanwhile (status NotFound,
    // kDeletedNotSaved): nothing was written in either table, and `headers` stands on
    // the deleted header for the caller to leave.
    bool deleted = false;
};

// Saves the document: in a new save a header is appended, in a change the header
// `headers` stands on is locked (and refused when another seat deleted it meanwhile,
// its lines with it: `deleted`); the number is tested under that hold (a change that
// leaves the number as read keeps the number as stored: another seat's renumbering
// stays); then the header is written with its search key. Row by row against the
// line it was read from: a row left as read is not written; a changed row writes its
// changed values onto that line (locked and read again), and where its price,
// quantity or VAT mark then mix with another seat's, the supply and VAT are worked
// out again (a limit passed is refused by its message); an emptied row deletes the
// line; a new row is appended. A row changed here whose line another seat deleted
// meanwhile is refused by its row and item (LineDeletedMessage), nothing written.
// Every live line of the document (another seat's new ones too) then takes the
// number and its packed slot, in slot order with the appended ones last (more than
// 20: kTooManyLines, nothing written), and a change that wrote a line works the
// header's totals (KVTAX13 to KVTAX15) out from the lines as stored. The balance
// KVTAX18, while a previous receivable KVTAX16 is entered, follows the header as
// stored (total + previous - paid) whenever the save moved one of them (a line, the
// previous receivable or the paid amount KVTAX17), never this editor's older total.
// On success `headers` stands on the saved header.
SaveOutcome SaveInvoice(QtTable& headers, QtTable& lines, const SaveRequest& request);

// Deletes the document `headers` stands on with its lines, all or nothing: a header
// or line another seat holds deletes none of them.
OwnerDelete DeleteDocument(QtTable& headers, QtTable& lines);

// Gives every line of `from` the number `to` (both as stored): each seek of `from`
// finds the next remaining line. Locks, writes, unlocks and commits line by line.
xb::Status MoveLines(QtTable& lines, const QString& from, const QString& to);

// Renumbers the document `headers` stands on and moves its lines, as one write unit.
xb::Status RenumberDocument(QtTable& headers, QtTable& lines, const QString& to);

// ---- reading a document for printing and sending ----

// A line as printers and the e-invoice client give it.
struct PrintedLine {
    QString date;        // the line's date (the summary line: the issue date)
    QString item;
    QString spec;
    QString unit;
    long long unitPrice = 0;
    long long quantity = 0;
    long long supply = 0;   // net: a VAT-included line's supply less its VAT
    long long vat = 0;
};

struct PrintedDocument {
    int presentLines = 0;        // every line the document has
    QVector<PrintedLine> lines;  // the first `maxLines` of them
    long long supplyTotal = 0;   // over `lines`
    long long vatTotal = 0;
    long long grandTotal = 0;
    // The one line of the summary mode: the first item (+ " 외<n>건" with more than
    // one line, the product details then empty), quantity 1, unit price and supply the
    // header's supply total KVTAX13, VAT its KVTAX14.
    PrintedLine summary;
};

// Reads the document `headers` stands on with 64-bit totals. A VAT-included line
// reads its supply less its VAT; SGS_ORGDAN "Y" then gives it the unit price supply /
// quantity (rounded, halves to the even neighbour); SGS_NEWDAN "Y" gives every line
// (supply + VAT) / quantity, the fraction dropped. A quantity of 0 keeps the stored
// price. The lines after the first `maxLines` are counted but not read nor totalled.
xb::Result<PrintedDocument> ReadDocument(QtTable& lines, const QtTable& headers, const SGSet& settings,
                                         int maxLines = kRegisterLines);

} // namespace nq
