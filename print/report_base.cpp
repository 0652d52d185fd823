/*
 * Gives both report drivers their shared run. createJob makes the run's work file and copies the
 * report's presets into a new job, and dialogLoop then shows the print job dialog until the user
 * exits. openTarget and closeTarget wrap each chosen target: they tell the user when it cannot be
 * opened, and after it show the preview, the text-file message or the Excel export. The export
 * goes through a runner that a ScopedExcelExportRunner can replace for its lifetime.
 */
#include "print/report_base.h"

#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/settings/owner_window.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/settings/messages.h"
#include "print/form_prt_board.h"

#include <QApplication>

namespace nq {

namespace {

void runExportWindow(const QString& formKey, const QString& rowFile)
{
    FormDBF2Excel excel(ownerWindow());
    excel.Mode = QStringLiteral("SDF");
    excel.FormKey = formKey;
    excel.SourceFile = rowFile;
    excel.exec();
}

ExcelExportRunner& excelRunner()
{
    static ExcelExportRunner runner = runExportWindow;
    return runner;
}

} // namespace

ScopedExcelExportRunner::ScopedExcelExportRunner(ExcelExportRunner runner)
    : ScopedInstall(excelRunner(), std::move(runner))
{
}

ReportDriverBase::~ReportDriverBase() = default;

void ReportDriverBase::UseTable(xb::Table& table)
{
    // The cursor is owned here and records_ points at it; calling UseTable again replaces both.
    tableCursor_ = std::make_unique<TableCursor>(table);
    records_ = tableCursor_.get();
}

void ReportDriverBase::createJob(const QString& rangeMode, bool excelAllowed)
{
    // Each run gets a fresh work file, whose name is kept in WorkFile.
    runFile_ = std::make_unique<RunWorkFile>(WorkFileFolder());
    WorkFile = runFile_->fileName();
    Job = std::make_unique<TxPrtOn>();
    Job->RangeMode = rangeMode;
    Job->ExcelAllowed = excelAllowed;
    Job->AutoStart = AutoStart;
    Job->FontName = FontName;
    Job->FontSize = FontSize;
    Job->LPI = LPI;
    Job->CPI = CPI;
    Job->LeftMargin = LeftMargin;
    Job->TopMargin = TopMargin;
    Job->BottomMargin = BottomMargin;
    Job->Landscape = Landscape;
    Job->RangeSelectable = RangeSelectable;
    Job->FromFirst = FromFirst;
    Job->NoPreview = NoPreview;
}

void ReportDriverBase::dialogLoop(const std::function<void()>& runTarget)
{
    while (true) {
        // Pending events are handled before each dialog, so windows repaint between runs.
        QApplication::processEvents();
        Job->PageSetup(ReportId);
        // "LOOP" shows the dialog again without a run, and "EXIT" leaves.
        if (Job->Target == QLatin1String("LOOP"))
            continue;
        if (Job->Target == QLatin1String("EXIT"))
            break;
        // Marks another PC took while the set-up was open are asked about first.
        if (ConfirmMarkedRun())
            runTarget();
        // Only a RepeatMenu of "Y" brings the dialog back after a run.
        if (Job->RepeatMenu != QLatin1String("Y"))
            break;
    }
    // Job and the work file are released here, so Job is null after the loop.
    Job.reset();
    runFile_.reset();
}

bool ReportDriverBase::isOutputTarget(bool excel) const
{
    const QString& t = Job->Target;
    return t == QLatin1String("PRT") || t == QLatin1String("SCR") || t == QLatin1String("TXT")
        || (excel && t == QLatin1String("EXC"));
}

bool ReportDriverBase::openTarget()
{
    // "SCR" and "EXC" write to the work file, so a work file that failed is reported with its
    // folder before anything opens.
    if (!runFile_->ok() && (Job->Target == QLatin1String("SCR") || Job->Target == QLatin1String("EXC"))) {
        ShowMessageOK(QStringLiteral("작업파일을 만들 수 없습니다: ") + WorkFileFolder());
        return false;
    }
    if (Job->OpenTarget(Title, WorkFile))
        return true;
    if (printing())
        ShowMessageOK(QStringLiteral("프린터를 사용할 수 없습니다"));
    else
        ShowMessageOK(QStringLiteral("파일을 만들 수 없습니다: ")
                      + (Job->Target == QLatin1String("TXT") ? Job->TextFileName : WorkFile));
    return false;
}

void ReportDriverBase::closeTarget()
{
    Job->CloseTarget();
    const QString& target = Job->Target;
    if (target == QLatin1String("SCR")) {
        ShowPreview(WorkFile, Job->PageNo);
    } else if (target == QLatin1String("TXT")) {
        ShowMessageOK(QStringLiteral("보고서가 텍스트 화일로 생성되었습니다.\r"
                                     "편집기(Editor)나 워드프로세서(WordProcessor)에서\r"
                                     "불러들여 재구성이나 인쇄작업이 가능합니다.\r\r")
                      + Job->TextFileName);
    } else if (target == QLatin1String("EXC")) {
        (excelRunner() ? excelRunner() : ExcelExportRunner(runExportWindow))(ReportId, WorkFile);
    }
}

void ReportDriverBase::showStatus()
{
    StatusWindow = std::make_unique<FormPrtStat>(Title, ownerWindow());
    StatusWindow->show();
}

void ReportDriverBase::setStatusPage()
{
    StatusWindow->SetStatusText(QStringLiteral("현재 인쇄중인 페이지 : ") + QString::number(Job->PageNo));
}

bool ReportDriverBase::cancelled() const
{
    // False when no status window is shown.
    return StatusWindow && StatusWindow->Cancelled;
}

void ReportDriverBase::closeStatus()
{
    StatusWindow.reset();
    // Handles events, so the closed window disappears at once.
    QApplication::processEvents();
}

std::optional<std::uint32_t> ReportDriverBase::fromCurrent(std::uint32_t remembered) const
{
    if (remembered == 0 || CurrentOutsideRange)
        return std::nullopt;
    return remembered;
}

bool ReportDriverBase::currentToPrint(std::uint32_t remembered) const
{
    if (remembered != 0 && !CurrentOutsideRange)
        return true;
    ShowMessageOK(remembered == 0
                      ? QStringLiteral("현재위치에 자료가 없어 인쇄하지 않았습니다.\r\r"
                                       "인쇄할 자료로 이동한 후 다시 하십시오.")
                      : QStringLiteral("현재위치의 자료가 인쇄할 범위 밖에 있어 인쇄하지 않았습니다.\r\r"
                                       "\"처음부터\"를 고르거나 범위 안의 자료로 이동한 후 다시 하십시오."));
    return false;
}

xb::Status SetReportRange(QtTable& table, const QString& filter, bool& currentOutside)
{
    // The record stood on, or 0 at the end of the table.
    const std::uint32_t stoodOn = table.eof() ? 0 : table.recNo();
    const xb::Status set = table.setFilter(filter);
    // Outside when the filter took and the table stood on no record, ended up at the end, or moved
    // to another record; a failed filter leaves it false.
    currentOutside = set && (stoodOn == 0 || table.eof() || table.recNo() != stoodOn);
    return set;
}

void ReportDriverBase::tellStopped(const xb::Status& status) const
{
    // A status that succeeded says nothing.
    if (status)
        return;
    ShowMessageOK(QStringLiteral("자료를 읽지 못해 출력을 중단하였습니다. 그때까지의 내용만 출력되었습니다.\r\r")
                  + messageOf(status));
}

} // namespace nq
