/*
 * Pads the register's short document numbers with zeros on the left to the width chosen in the
 * dialog, and moves each document's lines along with its header. RenumberCollisions reads every
 * header through a table of its own and lists the old numbers that would end up on the same padded
 * number. Run changes nothing while that list has entries. Otherwise Run walks HeaderSet in order
 * 0 inside bulk commits on both tables and calls RenumberDocument for each short number. It passes
 * customer documents to OnPartyChanged and finishes the line commit before the header commit, but
 * only when every record succeeded.
 */
#include "invoices/form_kv_tax_change.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "common/widgets/key_map.h"
#include "common/widgets/window_parts.h"
#include "common/widgets/record_loop.h"
#include "invoices/invoice_windows.h"
#include "invoices/register_document.h"
#include "xbase/bulk_commit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

// Field that holds the document number in each header record.
const QString kNumber = QStringLiteral("KVTAX01");

// 10^d - 1, in 64 bits.
long long largestNumber(int digits)
{
    // Stops after 18 multiplications so that 10^18 - 1 still fits in a long long. For example, 5
    // digits gives 99999, and 0 or fewer digits gives 0.
    long long n = 1;
    for (int i = 0; i < digits && i < 18; ++i)
        n *= 10;
    return n - 1;
}

// Reads the party of the header record the table stands on. The number fields are taken as stored
// and the text fields trimmed; contact, mobile and email keep their defaults.
TaxPartyValues partyOf(const QtTable& t)
{
    TaxPartyValues p;
    p.number = t.text(QStringLiteral("KVTAX03"));
    p.businessNo = t.text(QStringLiteral("KVTAX04"));
    p.subPlaceNo = t.text(QStringLiteral("KVTAX34"));
    p.representative = t.trimmed(QStringLiteral("KVTAX06"));
    p.company = t.trimmed(QStringLiteral("KVTAX05"));
    p.address1 = t.trimmed(QStringLiteral("KVTAX07"));
    p.address2 = t.trimmed(QStringLiteral("KVTAX08"));
    p.businessType = t.trimmed(QStringLiteral("KVTAX09"));
    p.businessItem = t.trimmed(QStringLiteral("KVTAX10"));
    return p;
}

} // namespace

QString PaddedDocumentNumber(const QString& stored, int digits)
{
    const QString number = stored.trimmed();
    // Length is measured after trimming, so " 12 " at 5 digits gives "00012". A longer number such
    // as "123456" at 5 digits stays as it is and is never cut.
    return TextLength(number) < digits ? PadLeft(number, digits, QLatin1Char('0')) : number;
}

xb::Result<QStringList> RenumberCollisions(const QString& folder, int digits)
{
    // A table of its own, so the caller's record position and order are not touched by the walk.
    QtTable probe;
    if (xb::Status s = OpenTableKVTAX(folder, probe, false, false); !s)
        return s;
    // The list comes out sorted by padded number whatever the walk order, because QMap keeps its
    // keys sorted.
    if (xb::Status s = probe.setOrder(0); !s)
        return s;
    QMap<QString, QStringList> byNew;   // new number -> the old numbers that take it
    TableWalk walk(probe);
    // Returning true keeps the walk going over every record.
    const xb::Status walked = walk.forEach([&](QtTable& t) {
        const QString old = t.trimmed(kNumber);
        byNew[PaddedDocumentNumber(old, digits)] << old;
        return true;
    });
    if (xb::Status s = walk.end(walked); !s)
        return s;
    QStringList collisions;
    // Any padded number shared by two or more documents puts each of them in the list. For
    // example, "12" and "012" at width 5 both give "00012", and two records both stored as "7" are
    // listed as well.
    for (auto it = byNew.cbegin(); it != byNew.cend(); ++it)
        if (it.value().size() > 1)
            for (const QString& old : it.value())
                collisions << old + QStringLiteral(" → ") + it.key();
    return collisions;
}

FormKVTaxChange::FormKVTaxChange(QWidget* parent) : PlacedDialog(QStringLiteral("KVTaxChange"), 200, 200, parent)
{
    setObjectName(QStringLiteral("FormKVTaxChange"));
    setWindowTitle(QStringLiteral(" 문서번호정리"));
    auto* layout = new QVBoxLayout(this);
    // The digit count box; Run reads its text as a whole number.
    digits_ = addDigitCountBox(this, layout, QStringLiteral("ComboBoxWidth"));

    auto* keys = new KeyMap(this, commandButton);
    auto* run = keys->add(Qt::Key_F12, QStringLiteral("진행[F12]"), [this] { Run(); });
    auto* cancel = keys->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { reject(); });
    auto* help = keys->add(Qt::Key_F1, QStringLiteral("도움말[F1]"), [] {
        OpenHelpPage(QStringLiteral("u_cow161"), QStringLiteral("u"));
    });
    help->setToolTip(QStringLiteral("사용법을 간단하게 안내합니다."));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void FormKVTaxChange::Run()
{
    // Does nothing unless both tables are set and open.
    if (!HeaderSet || !LineSet || !HeaderSet->isOpen() || !LineSet->isOpen())
        return;
    const int digits = static_cast<int>(ValInt(digits_->currentText()));
    // Refused when the records could not all get distinct numbers of this width. For example, 3
    // digits allow at most 999 numbers, so a register of 1200 headers stops here.
    if (largestNumber(digits) < static_cast<long long>(HeaderSet->recordCount())) {
        ShowMessageOK(QString::fromUtf8(kRenumberTooFewDigits));
        return;
    }
    if (digits > 10) {
        ShowMessageOK(QString::fromUtf8(kRenumberTooManyDigits));
        return;
    }
    // Collisions are looked for before anything is written, and any found ends the run with the
    // list shown.
    const xb::Result<QStringList> collisions = RenumberCollisions(HeaderSet->folder(), digits);
    if (!ShowTableError(collisions.status()))
        return;
    if (!collisions->isEmpty()) {
        ShowMessageOK(QStringLiteral("다음 문서번호는 자릿수를 맞추면 같은 번호가 되어 두 문서의 품목이 합쳐지므로\r"
                                     "작업을 진행하지 않았습니다. 문서번호를 먼저 고친 후 다시 하십시오.\r\r") +
                      listedCollisions(*collisions));
        return;
    }

    // Both orders are kept here and set back after the loop, whether or not a record failed.
    const int headerOrder = HeaderSet->order();
    const int lineOrder = LineSet->order();
    xb::Status failed;
    {
        // The bulk commits live only in this block, so both end before the orders are restored.
        xb::BulkCommit headerRun(HeaderSet->engine());
        xb::BulkCommit lineRun(LineSet->engine());
        if (!ShowTableError(HeaderSet->setOrder(0)))
            return;
        RecordLoop loop(*HeaderSet, QStringLiteral("관리번호 자동변경"));
        loop.freeze(this);
        if (parentWidget())
            loop.freeze(parentWidget()->window());
        loop.run([&](QtTable& t) {
            const QString old = t.text(kNumber);
            // Numbers already at least this wide are skipped, so a second run at the same width
            // changes nothing.
            if (TextLength(old.trimmed()) >= digits)
                return true;
            const QString to = PaddedDocumentNumber(old, digits);
            // A failing record ends the loop by returning false and leaves its status in failed.
            failed = RenumberDocument(t, *LineSet, to);
            if (!failed)
                return false;
            // Only documents of party type "P" are reported. The old number is passed as stored,
            // untrimmed, and the new one goes through DocumentNumber.
            if (t.text(QStringLiteral("KVTAX22")) == u"P" && OnPartyChanged)
                OnPartyChanged(old, DocumentNumber(to), partyOf(t));
            return true;
        });
        // The line commit is finished before the header commit, and neither is finished once a
        // step has failed.
        if (failed)
            failed = lineRun.finish();
        if (failed)
            failed = headerRun.finish();
    }
    ShowTableError(HeaderSet->setOrder(headerOrder));
    ShowTableError(LineSet->setOrder(lineOrder));
    if (!ShowTableError(failed))
        return;
    ShowMessageOK(QString::fromUtf8(kRenumberDone));
}

} // namespace nq
