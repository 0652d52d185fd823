/*
 * Deletes calls dated within a range from the live call log, the archive, or both.
 * DeleteCallsBetween walks one open table in CIDDATE order, from the from date until a date past
 * the to date, deleting each record under a lock inside one bulk commit. confirm checks the delete
 * right and both dates, then picks the tables from TableKind and runs that delete on each in turn,
 * adding up the counts. It reports the total, and gives a count per table when both tables were
 * used.
 */
#include "caller/form_kv_caller_comp.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "xbase/bulk_commit.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <vector>

namespace nq {

namespace {

const QString kDate = QStringLiteral("CIDDATE");

// The length check and QDate's parse must both pass, so a partly filled mask or an impossible day
// is refused.
bool wholeDate(const QString& text)
{
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy.MM.dd")).isValid();
}

} // namespace

xb::Status DeleteCallsBetween(QtTable& calls, const QString& from, const QString& to, int& deleted)
{
    deleted = 0;
    if (xb::Status s = calls.setOrder(kDate); !s)
        return s;
    xb::BulkCommit bulk(calls.engine());
    for (;;) {
        // Each round seeks again: the first call left on or after the from date.
        const xb::Result<bool> at = calls.seek(from);
        if (!at)
            return at.status();
        // Text comparison orders the dates correctly because both sides use the fixed-width
        // year.month.day form.
        if (calls.eof() || calls.text(kDate) > to)
            break;
        xb::Status s = calls.lockRecord();
        if (!s)
            return s;
        // The lock is released whatever the delete returned; that result decides whether the loop
        // goes on.
        s = ReleaseRecord(calls, calls.deleteRecord());
        if (!s)
            return s;
        ++deleted;
    }
    return bulk.finish();
}

FormKVCallerComp::FormKVCallerComp(QWidget* parent) : PlacedDialog(QStringLiteral("KVCallerComp"), 270, 310, parent)
{
    setObjectName(QStringLiteral("FormKVCallerComp"));
    setWindowTitle(QStringLiteral(" 일괄삭제"));
    auto* group = new QGroupBox(QStringLiteral("수신일자 범위지정"), this);
    auto* grid = new QGridLayout(group);
    from_ = new TxEdit(group);
    from_->setObjectName(QStringLiteral("xEditFrom"));
    to_ = new TxEdit(group);
    to_->setObjectName(QStringLiteral("xEditTo"));
    for (TxEdit* edit : {from_, to_}) {
        edit->setTextFormat(QStringLiteral("9999.99.99"));
        edit->setMinimumWidth(100);
    }
    grid->addWidget(new QLabel(QStringLiteral("시작일자"), group), 0, 0);
    grid->addWidget(from_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("종료일자"), group), 1, 0);
    grid->addWidget(to_, 1, 1);
    auto* hint = new QLabel(QStringLiteral("수신일자 범위를 YYYY.MM.DD 형식으로\n입력하면 해당범위내의 수신자료를\n삭제\n합니다."),
                            group);
    grid->addWidget(hint, 0, 2, 2, 1);
    // Leaving the from box copies the from date into the to box when the to box is blank.
    connect(from_, &TxEdit::exited, this, [this] { fromExit(); });

    auto* keys = new KeyMap(this);
    const DialogButtons buttons = makeDialogButtons(this, *keys, QStringLiteral("확인[F12]"), QStringLiteral("취소[Esc]"),
                                                    [this] { confirm(); });
    ok_ = buttons.confirm;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FormKVCallerComp::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // A spontaneous show, such as a restore, keeps the data folder and the focus as they were.
    if (event->spontaneous())
        return;
    DataFolder = GetDataFolder();
    from_->setFocus();
}

void FormKVCallerComp::fromExit()
{
    // A blank mask trims to something like ".  .", and '.' sorts below '0', so only a to box with
    // no digits is replaced.
    if (to_->text().trimmed() < QLatin1String("0000.00.00"))
        to_->setText(from_->text());
}

void FormKVCallerComp::confirm()
{
    // Deletes calls, whichever menu opened it.
    if (!CheckWriteRight(WriteRight::Delete))
        return;
    const QString from = from_->text().trimmed(), to = to_->text().trimmed();
    // The dots are removed first, so a mask holding only its separators counts as empty.
    const auto blank = [](QString date) { return date.remove(QLatin1Char('.')).trimmed().isEmpty(); };
    if (blank(from) || blank(to)) {
        ShowMessageOK(QStringLiteral("시작일자와 종료일자를 모두 입력하십시오."));
        return;
    }
    if (!wholeDate(from) || !wholeDate(to)) {
        ShowMessageOK(QStringLiteral("수신일자를 YYYY.MM.DD 형식의 올바른 날짜로 입력하십시오.\r\r시작일자: ") + from +
                      QStringLiteral("\r종료일자: ") + to);
        return;
    }
    // Both dates have the same fixed form, so comparing the strings compares the dates.
    if (from > to) {
        ShowMessageOK(QStringLiteral("시작일자가 종료일자보다 늦습니다.\r\r확인후 다시 입력하십시오."));
        return;
    }
    // The tables of the kind, each with the calls it lost.
    struct Source {
        bool live;
        int deleted = 0;
    };
    std::vector<Source> sources;
    // "DT" lists the live table first and the archive second, "T" lists the live table alone, and
    // any other kind lists the archive alone; the report below relies on this order.
    if (TableKind == QLatin1String("T") || TableKind == QLatin1String("DT"))
        sources.push_back({true});
    if (TableKind != QLatin1String("T"))
        sources.push_back({false});
    deleted_ = 0;
    xb::Status s;
    {
        WaitCursor hourglass;
        for (Source& source : sources) {
            QtTable calls;
            s = source.live ? OpenTableKVCIDT(DataFolder, calls, true, false)
                            : OpenTableKVCID(DataFolder, calls, true, false);
            // The table is closed even after a failed open or delete, and its partial count still
            // joins the total.
            if (s)
                s = DeleteCallsBetween(calls, from, to, source.deleted);
            calls.close();
            deleted_ += source.deleted;
            if (!s)
                break;
        }
    }
    QString count = deleted_ > 0 ? QStringLiteral("%1건의 수신자료를 삭제하였습니다.").arg(deleted_)
                                 : QStringLiteral("해당범위내의 수신자료가 없으므로 삭제된 자료가 없습니다.");
    // The split per table is given only when both tables were searched.
    if (sources.size() > 1 && deleted_ > 0)
        count += QStringLiteral("\r\r최근 수신내역: %1건\r보관 수신내역: %2건").arg(sources[0].deleted).arg(sources[1].deleted);
    if (!s) {
        // What went before the failure stays deleted: the user hears both.
        ShowMessageOK(messageOf(s) + (deleted_ > 0 ? QStringLiteral("\r\r") + count : QString()));
        // Accepted when something was deleted despite the failure, so the caller still sees the
        // change.
        if (deleted_ > 0)
            accept();
        return;
    }
    ShowMessageOK(count);
    accept();
}

} // namespace nq
