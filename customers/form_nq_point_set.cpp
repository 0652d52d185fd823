/*
 * Edits the customer window's switches and renamable captions in the customer form settings file.
 * The constructor reads every key into two tabs, making one check box and one text for each
 * CustomerCaptionKeys entry, in that order. confirm writes all of them back in one batch. checks_
 * and texts_ are filled in the same loop as the keys, so index i in both lists belongs to key i;
 * confirm relies on this when it walks the keys again.
 */
#include "customers/form_nq_point_set.h"

#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "customers/customer_form_settings.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QPushButton>

namespace nq {
namespace {

// The dialog's own default for one text: it offers "여권번호" where the customer
// window falls back to "전자메일".
QString dialogDefault(const CustomerCaptionKey& k)
{
    // The FLDP06 text row offers 여권번호 when the file holds no value for it; every other row offers
    // its key's renamed caption.
    return QString::fromLatin1(k.text) == QStringLiteral("FLDP06") ? QStringLiteral("여권번호")
                                                                   : QString::fromUtf8(k.renamed);
}

QString yesNo(bool on)
{
    // Switches are stored as Y or N.
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

FormNQPointSet::FormNQPointSet(QWidget* parent) : PlacedDialog(QStringLiteral("NQPointSet"), 210, 240, parent)
{
    setWindowTitle(QStringLiteral(" 환경설정"));
    applyFormColor(this);
    std::ignore = ensureSettingsFolder();   // made for the save to come; the reads give their defaults without it
    const IniFile ini(settingsFile(QString::fromLatin1(kCustomerFormFile)));
    const QString section = QString::fromLatin1(kCustomerFormSection);
    // A missing key reads as N, and anything but Y counts as off, so a fresh settings file starts
    // with every box unticked.
    auto on = [&](const QString& key) { return ini.readString(section, key, QStringLiteral("N")) == QStringLiteral("Y"); };

    auto* tabs = new QTabWidget(this);
    auto* basic = new QWidget(tabs);
    auto* basicRows = new QVBoxLayout(basic);
    goMemo_ = new QCheckBox(QStringLiteral("1. 고객정보를 입력하다가 ALT+M을 누르면 메모장으로 이동합니다."), basic);
    goMemo_->setObjectName(QStringLiteral("GoMemo"));
    goMemo_->setChecked(on(QStringLiteral("GoMemo")));
    addPic_ = new QCheckBox(QStringLiteral("2. 그림참조 화면을 같이 보여줍니다."), basic);
    addPic_->setObjectName(QStringLiteral("AddPic"));
    addPic_->setChecked(on(QStringLiteral("AddPic")));
    basicRows->addWidget(goMemo_);
    basicRows->addWidget(new QLabel(QStringLiteral("이때 자료의 마지막이 아니라 첫 번째 줄로 이동하게 합니다."), basic));
    basicRows->addWidget(addPic_);
    basicRows->addStretch();
    tabs->addTab(basic, QStringLiteral(" 1.기본설정 "));

    auto* captions = new QWidget(tabs);
    auto* grid = new QGridLayout(captions);
    grid->addWidget(new QLabel(QStringLiteral("화면에 표시되는 내용을 다음과 같이 변경합니다. "), captions), 0, 0, 1, 2);
    int row = 1;
    for (const CustomerCaptionKey& k : CustomerCaptionKeys()) {
        QString standard = QString::fromUtf8(k.standard);
        // Asterisks in the standard caption are dropped from the box text, so a standard caption
        // ending in * shows without it.
        standard.remove(u'*');
        auto* check = new QCheckBox(QStringLiteral("%1. ( %2 )항목을 ").arg(row).arg(standard), captions);
        check->setObjectName(QString::fromLatin1(k.check));
        check->setChecked(on(QString::fromLatin1(k.check)));
        auto* text = new TxEdit(captions);
        text->setObjectName(QString::fromLatin1(k.text));
        text->setMaxLength(8);
        text->setText(ini.readString(section, QString::fromLatin1(k.text), dialogDefault(k)));
        grid->addWidget(check, row, 0);
        grid->addWidget(text, row, 1);
        checks_.push_back(check);
        texts_.push_back(text);
        ++row;
    }
    tabs->addTab(captions, QStringLiteral(" 2.화면표시변경 "));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    auto* keys = new KeyMap(this);
    const DialogButtons buttons =
        makeDialogButtons(this, *keys, QStringLiteral("저장[F12]"), QStringLiteral("취소[Esc]"),
                          [this] { confirm(); });
    layout->addLayout(buttons.row);
}

void FormNQPointSet::confirm()
{
    const QString section = QString::fromLatin1(kCustomerFormSection);
    // Both switches come first, then each row's box and text in key order. All of them go out in a
    // single writeStrings call.
    QVector<IniFile::Value> values = {{section, QStringLiteral("GoMemo"), yesNo(goMemo_->isChecked())},
                                      {section, QStringLiteral("AddPic"), yesNo(addPic_->isChecked())}};
    const QVector<CustomerCaptionKey>& keys = CustomerCaptionKeys();
    for (int i = 0; i < keys.size(); ++i) {
        values.push_back({section, QString::fromLatin1(keys[i].check), yesNo(checks_[i]->isChecked())});
        values.push_back({section, QString::fromLatin1(keys[i].text), texts_[i]->text()});
    }
    // The user asked for these settings: one not kept is told, and the dialog stays.
    xb::Status saved = ensureSettingsFolder();
    // The file is written only once the folder exists; a failed folder leaves saved holding that
    // failure for the message below.
    if (saved)
        saved = IniFile(settingsFile(QString::fromLatin1(kCustomerFormFile))).writeStrings(values);
    if (!ShowTableError(saved))
        return;
    // Accept comes only after a successful save, so a caller that sees Accepted can reread the
    // settings.
    accept();
}

} // namespace nq
