/*
 * A dialog that edits the sender's three address lines, postal code and phone number. showEvent
 * fills the boxes from LoadSender on every show, and the save button runs confirm. confirm closes
 * with accept only after each box fits the code page and SaveSender succeeds; otherwise the dialog
 * stays open with the boxes as typed.
 */
#include "messaging/form_kv_dm_set.h"

#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "messaging/dm_labels.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace nq {

FormKVDMSet::FormKVDMSet(QWidget* parent) : PlacedDialog(QStringLiteral("DMSet"), 250, 300, parent)
{
    setWindowTitle(QStringLiteral(" D.M'출력-환경설정"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" 우편발송라벨(D.M)인쇄시 사용할 주소를 입력하세요. "), this);
    auto* form = new QFormLayout(group);
    const auto box = [group](const char* name) {
        auto* edit = new TxEdit(group);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMinimumWidth(360);
        return edit;
    };
    addr1_ = box("xEditUser_Addr1");
    addr2_ = box("xEditUser_Addr2");
    addr3_ = box("xEditUser_Addr3");
    zip_ = box("xEditUser_Call");
    phone_ = box("xEditUser_Tele");
    form->addRow(QStringLiteral("첫번째줄"), addr1_);
    form->addRow(QStringLiteral("두번째줄"), addr2_);
    form->addRow(QStringLiteral("세번째줄"), addr3_);
    form->addRow(QStringLiteral("우편번호"), zip_);
    form->addRow(QStringLiteral("전화번호"), phone_);
    layout->addWidget(group);
    layout->addLayout(makeDialogButtons(this, QStringLiteral("자료저장[F12]"), QStringLiteral("저장취소[Esc]"),
                                        [this] { confirm(); })
                          .row);
}

void FormKVDMSet::showEvent(QShowEvent* event)
{
    const SenderInfo sender = LoadSender();
    addr1_->setText(sender.addr1);
    addr2_->setText(sender.addr2);
    addr3_->setText(sender.addr3);
    zip_->setText(sender.zip);
    phone_->setText(sender.phone);
    PlacedDialog::showEvent(event);
}

void FormKVDMSet::confirm()
{
    // The boxes are checked in screen order; the first one that does not fit gets the focus and
    // nothing is saved.
    for (const auto& [caption, box] : {std::pair{QStringLiteral("첫번째줄"), addr1_}, std::pair{QStringLiteral("두번째줄"), addr2_},
                                       std::pair{QStringLiteral("세번째줄"), addr3_}, std::pair{QStringLiteral("우편번호"), zip_},
                                       std::pair{QStringLiteral("전화번호"), phone_}})
        if (!FitsCodePageOrSay(caption, box->text())) {
            box->setFocus();
            return;
        }
    // The values follow the order in which showEvent reads SenderInfo: three address lines, postal
    // code, phone.
    if (const xb::Status saved = SaveSender({addr1_->text(), addr2_->text(), addr3_->text(), zip_->text(), phone_->text()});
        !saved) {
        // A failed save is reported with its cause, and the dialog stays open so the entries are
        // not lost.
        ShowMessageOK(QStringLiteral("설정화일(KVDM.INI)에 저장할 수 없습니다.\r\r") + messageOf(saved));
        return;
    }
    accept();
}

} // namespace nq
