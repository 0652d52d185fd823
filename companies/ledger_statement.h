// The statement of a company's dealings (거래내역서) from its ledger: the layout
// settings of KVLST.INI, the title and filter of a range with its content and note
// conditions, the run from the ledger window (range dialog, filter, print, the
// window's filter and row back), the settings dialog behind "환경설정", and the
// template opened in the editor this PC names.
//
// Typed and stored texts enter the filter only as literals: a content or note with
// quotes or operators stays a value.
//
//     PrintLedgerStatement(ledgerWindow);      // "보 고 서[F9]"
#pragma once

#include "xbase/result.h"

#include <QString>

class QWidget;

namespace nq {

class FormKVLstMain;

// KVLST.INI in the settings folder, section KVLST.
struct StatementSettings {
    int form = 0;                      // FORM, "0" to "4": the layout KVPRT#R<form>
    QString bottomLine = QStringLiteral("_");   // GLINE
    bool bottomLineOn = false;         // GLineOK
};
StatementSettings ReadStatementSettings();
[[nodiscard]] xb::Status WriteStatementSettings(const StatementSettings& settings);

// The template of a layout: "KVPRT#R<n>" (the report form name) and its file.
QString StatementFormName(int form);
QString StatementTemplateFile(int form);

// The range and conditions of a statement (FormKVScope01's results).
struct StatementScope {
    int kind = 0;        // 0 cancelled, 1 day, 2 month, 3 period, 4 all
    QString from;        // "YYYY.MM.DD", or "YYYY.MM" for a month
    QString to;
    QString content;     // blank (or a single blank): every content
    QString note;        // blank: every note; else contained in KVLST09
};

// "거래내역서 ( <name>, 일별:<date> )" and the other kinds.
QString StatementTitle(const QString& companyName, const StatementScope& scope);
// "( KVLST01 = "<key>" )" with the range and the conditions joined by ".and.".
QString StatementFilter(const QString& ownerKey, const StatementScope& scope);

// The range dialog, then the statement over the window's rows in that range; the
// window's filter and row come back afterwards (also after a missing template).
void PrintLedgerStatement(FormKVLstMain& window);

// "환경설정": the layout settings dialog.
void EditStatementSettings(QWidget* parent);

// Opens a template for editing: in the program of key Editor of section KVLST of
// KVLST.INI (a per-PC setting), or the desktop's program for text files when none is
// set; the path goes as an argument, never through a command line. Nothing happens
// when the file does not exist; false (after a message) when it could not be opened.
bool OpenStatementTemplate(const QString& file, QWidget* parent = nullptr);

} // namespace nq
