#include "messaging/form_kv_sms_excel.h"

#include "common/data/qt_table.h"
#include "common/data/tx_sms.h"
#include "common/settings/messages.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/form_progress.h"
#include "common/widgets/text_rows_model.h"
#include "common/windows/form_excel2_dbf.h"
#include "common/windows/form_kv_table_import.h"
#include "platform/text.h"
#include "platform/workbook_reader.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nq {

FormKVSMSExcel::FormKVSMSExcel(QWidget* parent) : PlacedDialog(QStringLiteral("SMSExcel"), 200, 200, parent)
{
    setObjectName(QStringLiteral("FormKVSMSExcel"));
    setWindowTitle(QStringLiteral(" 문자메시지"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    for (const char16_t* text : {u"엑셀에 저장되어 있는 휴대폰번호를 불러와서 단체 문자를 보낼 수 있습니다",
                                 u"엑셀형식은 셀 A에 휴대폰번호, 셀 B에 고객명이 있어야 합니다.",
                                 u"휴대폰번호는 반드시 있어야 하며 고객명은 생략해도 됩니다.",
                                 u"최대 69,999개의 자료로 한정됩니다."})
        layout->addWidget(new QLabel(QString::fromUtf16(text), this));
    model_ = new TextRowsModel(this);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("GridExcel"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->setDefaultSectionSize(21);
    layout->addWidget(view_, 1);
    const DialogButtons buttons = makeDialogButtons(this, QStringLiteral("엑셀불러오기[F12]"),
                                                    QStringLiteral("취소[Esc]"), [this] { chooseWorkbook(); });
    open_ = buttons.confirm;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row);
    resize(520, 420);
}

void FormKVSMSExcel::reject()
{
    Loaded = false;
    PlacedDialog::reject();
}

void FormKVSMSExcel::chooseWorkbook()
{
    if (busy())
        return;
    const QString path = ChooseListWorkbook(this);
    QCoreApplication::processEvents();
    Loaded = false;
    if (!path.isEmpty())
        load(path);
}

bool FormKVSMSExcel::load(const QString& path)
{
    bool read = false;
    QStringList leftOut;
    QStringList cuts;
    // Both buttons are off while the rows are read, and on again afterwards whatever
    // happened: after a file that cannot be read the user chooses another or cancels.
    runBusy({open_, cancel_}, [&] {
        WaitCursor wait;
        WorkbookSheet sheet = ReadFirstSheet(path);
        if (!sheet.ok)
            return;
        QList<QStringList> shown;
        shown.reserve(sheet.rows.size());
        Rows.clear();
        Rows.reserve(sheet.rows.size());
        ProgressPacer pacer;
        for (int r = 0; r < sheet.rows.size(); ++r) {
            const QStringList& row = sheet.rows[r];
            if (pacer.due())
                QCoreApplication::processEvents();
            // A phone or name that is a formula without its result is no phone or name.
            if (QString why = RowOfFormulasWithoutResult(sheet, r, [](int c) { return c <= 1; }); !why.isEmpty()) {
                leftOut << why;
                continue;
            }
            // A number is laid out as a phone box lays it out; digits no phone can be
            // (a mobile number whose leading zero the sheet dropped) leave the row out,
            // named. A text without a digit (a header line) is taken as before.
            QString phone = row.value(0).trimmed();
            if (!DigitsOf(phone).isEmpty()) {
                const xb::Result<QString> number = ImportedPhoneText(phone, kSmsFieldBytes, WorkbookCellName(0));
                if (!number) {
                    leftOut << QStringLiteral("엑셀 %1행: %2").arg(r + 1).arg(messageOf(number.status()));
                    continue;
                }
                // A phone box's bare prefix ("01") is no number to send to: the row
                // has no phone.
                phone = IsPhonePlaceholder(*number) ? QString() : *number;
            }
            phone = cutToBytes(phone, kSmsFieldBytes);
            QString cut;
            const QString name = FittedText(row.value(1), kSmsFieldBytes, WorkbookCellName(1), cut);
            if (!cut.isEmpty())
                cuts << QStringLiteral("엑셀 %1행: %2").arg(r + 1).arg(cut);
            Rows.push_back({phone, name});
            shown.push_back({phone, name});
        }
        model_->setRows(std::move(shown));
        read = true;
    });
    if (!read) {
        ShowMessageOK(QString::fromUtf8(kSmsWorkbookUnreadable));
        return false;
    }
    QString told;
    if (!leftOut.isEmpty())
        told = QStringLiteral("다음 %1개 행은 목록에 넣지 않았습니다:").arg(leftOut.size()) + NamedRefusalLines(leftOut);
    if (!cuts.isEmpty())
        told += (told.isEmpty() ? QString() : QStringLiteral("\r\r"))
              + QStringLiteral("칸보다 길어 잘라서 넣은 자료 %1개:").arg(cuts.size()) + NamedRefusalLines(cuts);
    if (!told.isEmpty())
        ShowMessageOK(told);
    Loaded = true;
    accept();
    return true;
}

} // namespace nq
