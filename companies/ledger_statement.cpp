/*
 * Reads and writes the statement's layout settings in KVLST.INI, builds the title and the xbase
 * filter of a chosen range, and runs the statement print from the ledger window.
 * PrintLedgerStatement takes the scope from FormKVScope01, narrows the window's table with
 * StatementFilter through SetReportRange, hands the table to KVPrtR0, and lets a TableWalk put the
 * table's filter and row back afterwards. Every typed or stored text reaches the filter through
 * literal(), so it is quoted by xb::quoteLiteral rather than spliced in as expression text.
 * OpenStatementTemplate starts the editor named in the same INI file, or the desktop's program for
 * the document.
 */
#include "companies/ledger_statement.h"

#include "companies/form_kv_lst_main.h"
#include "companies/form_kv_lst_set.h"
#include "companies/form_kv_scope01.h"
#include "companies/kv_prt_r0.h"
#include "common/data/ledger_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "platform/shell_service.h"
#include "print/print_form.h"
#include "print/report_base.h"
#include "xbase/expr.h"

#include <QApplication>
#include <QDir>

namespace nq {
namespace {

const QString kFile = QStringLiteral("KVLST.INI");
const QString kSection = QStringLiteral("KVLST");

// Quotes a text as an xbase literal for the filters below, converting to std::string for
// xb::quoteLiteral and back.
QString literal(const QString& text)
{
    return QString::fromStdString(xb::quoteLiteral(text.toStdString()));
}

} // namespace

StatementSettings ReadStatementSettings()
{
    const IniFile ini(settingsFile(kFile));
    StatementSettings s;
    // Missing keys fall back to form 0, a "_" bottom line and the line off.
    s.form = int(ValInt(ini.readString(kSection, QStringLiteral("FORM"), QStringLiteral("0"))));
    s.bottomLine = ini.readString(kSection, QStringLiteral("GLINE"), QStringLiteral("_"));
    // Only the exact text "Y" turns the bottom line on; anything else, lower-case "y" included,
    // leaves it off.
    s.bottomLineOn = ini.readString(kSection, QStringLiteral("GLineOK"), QStringLiteral("N")) == QLatin1String("Y");
    return s;
}

xb::Status WriteStatementSettings(const StatementSettings& settings)
{
    // Each step returns on its first failure, so a later key can fail after FORM is already
    // stored.
    if (xb::Status s = ensureSettingsFolder(); !s)
        return s;
    IniFile ini(settingsFile(kFile));
    if (xb::Status s = ini.writeString(kSection, QStringLiteral("FORM"), QString::number(settings.form)); !s)
        return s;
    if (xb::Status s = ini.writeString(kSection, QStringLiteral("GLINEOK"),
                                       settings.bottomLineOn ? QStringLiteral("Y") : QStringLiteral("N"));
        !s)
        return s;
    return ini.writeString(kSection, QStringLiteral("GLINE"), settings.bottomLine);
}

QString StatementFormName(int form)
{
    // Form 2 gives "KVPRT#R2", and StatementTemplateFile(2) asks TemplateFileName for
    // "KVPRT#R2.txt".
    return QStringLiteral("KVPRT#R") + QString::number(form);
}

QString StatementTemplateFile(int form)
{
    return TemplateFileName(StatementFormName(form) + QStringLiteral(".txt"));
}

QString StatementTitle(const QString& companyName, const StatementScope& scope)
{
    const QString base = QStringLiteral("거래내역서 ( ") + companyName.trimmed();
    // Kinds 1 to 3 add their range after the name; any other kind, 4 (all) included, gives the
    // name alone in the brackets.
    switch (scope.kind) {
    case 1:
        return base + QStringLiteral(", 일별:") + scope.from + QStringLiteral(" )");
    case 2:
        return base + QStringLiteral(", 월별:") + scope.from + QStringLiteral(" )");
    case 3:
        return base + QStringLiteral(", 기간별:") + scope.from + QStringLiteral(" ~ ") + scope.to + QStringLiteral(" )");
    default:
        return base + QStringLiteral(" )");
    }
}

QString StatementFilter(const QString& ownerKey, const StatementScope& scope)
{
    // The company key always comes first, and each further condition is appended after " .and. ".
    QString filter = QStringLiteral("( KVLST01 = ") + literal(ownerKey) + QStringLiteral(" )");
    switch (scope.kind) {
    case 1:
        filter += QStringLiteral(" .and. ( KVLST02 = ") + literal(scope.from) + QStringLiteral(" )");
        break;
    case 2:
        // A month compares the first seven characters of KVLST02, the "YYYY.MM" part of a
        // "YYYY.MM.DD" date.
        filter += QStringLiteral(" .and. ( substr(KVLST02,1,7) = ") + literal(scope.from) + QStringLiteral(" )");
        break;
    case 3:
        // Both bounds are inclusive and compared as text, which orders fixed-width "YYYY.MM.DD"
        // dates by date.
        filter += QStringLiteral(" .and. ( KVLST02 >= ") + literal(scope.from) + QStringLiteral(" .and. KVLST02 <= ") +
                  literal(scope.to) + QStringLiteral(" )");
        break;
    default:
        break;
    }
    if (!IsBlank(scope.content)) {
        // The whole content, as the field holds it (blank-padded to its width).
        QString padded = scope.content;
        // A content already at or past ledger::ContentWidth is used as it stands, neither padded
        // nor cut.
        while (TextLength(padded) < ledger::ContentWidth)
            padded += QLatin1Char(' ');
        filter += QStringLiteral(" .and. ( KVLST03 = ") + literal(padded) + QStringLiteral(" )");
    }
    if (!IsBlank(scope.note))
        filter += QStringLiteral(" .and. ( ") + literal(scope.note.trimmed()) + QStringLiteral(" $ KVLST09 )");
    return filter;
}

void PrintLedgerStatement(FormKVLstMain& window)
{
    QtTable& ledger = window.table();
    if (!ledger.isOpen())
        return;
    StatementScope scope;
    {
        FormKVScope01 dialog(&window);
        dialog.exec();
        // The results are copied out before the dialog is destroyed at the end of the block; kind
        // 0 means cancelled.
        scope = {dialog.ScopeKind, dialog.ScopeFrom, dialog.ScopeTo, dialog.Content, dialog.Note};
    }
    QApplication::processEvents();
    if (scope.kind == 0)
        return;
    // The window's rows stand still meanwhile; its filter and row come back.
    TableWalk walk(ledger);
    bool outside = false;
    // SetReportRange reports through `outside` whether the current row falls outside the range,
    // which the report receives as CurrentOutsideRange.
    xb::Status filtered = SetReportRange(ledger, StatementFilter(window.OwnerKey(), scope), outside);
    if (filtered) {
        KVPrtR0 statement;
        statement.DataSet = &ledger;
        statement.RangeSelectable = true;
        statement.CurrentOutsideRange = outside;
        statement.PrintStatement(StatementTitle(window.Name, scope));
    }
    // walk.end gets the filter's status, so the filter and row come back whether or not filtering
    // worked, and one error is shown.
    ShowTableError(walk.end(filtered));
}

void EditStatementSettings(QWidget* parent)
{
    FormKVLstSet settings(parent);
    settings.exec();
}

bool OpenStatementTemplate(const QString& file, QWidget* parent)
{
    (void)parent;
    // A missing file returns true with nothing opened, so the caller sees no failure.
    if (!fileExists(file))
        return true;
    const QString editor =
        IniFile(settingsFile(kFile)).readString(kSection, QStringLiteral("Editor"), QString()).trimmed();
    const QString path = QDir::toNativeSeparators(file);
    // With no Editor key the file goes to the desktop's opener; otherwise the editor starts with
    // the native path as its one argument, and a failure names whichever was tried.
    const bool started = editor.isEmpty() ? shellService().openDocument(file)
                                          : shellService().startProgram(editor, {path});
    if (!started)
        ShowMessageOK(QStringLiteral("출력양식을 편집할 프로그램을 실행할 수 없습니다.\r\r") +
                      (editor.isEmpty() ? path : editor));
    return started;
}

} // namespace nq
