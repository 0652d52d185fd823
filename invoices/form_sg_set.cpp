/*
 * Builds the settings dialog from definition tables and keeps each edit and check box in a map by
 * its settings key, so loading and saving find widgets by key rather than by tab. Each show the
 * program starts returns to the first tab and refills the widgets from LoadSGMainSettings through
 * sgMainKeys, then reads the two telephone lines straight from the INI file. The combo boxes
 * select by item number. confirm builds the full key list from the maps and writes it in one call,
 * closing only when that write succeeds.
 */
#include "invoices/form_sg_set.h"

#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/data/qt_table.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "invoices/sg_set.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nq {
namespace {

// One edit of the supplier tab: object name, caption, settings key and maximum length; the length
// also sets a minimum width of 8 units per character, so 32 gives 256.
struct EditDef {
    const char* name;
    const char* caption;
    const char* key;
    int length;
};

// The supplier tab, in its order; the second line of a pair has no caption.
const EditDef kSupplier[] = {
    {"xEditFrNo", "등록번호", "SGS_FRNO", 14},        {"xEditFrComp", "업 체 명", "SGS_FRCOMP", 24},
    {"xEditFrName", "대표자명", "SGS_FRNAME", 10},     {"xEditFrAddr1", "사 업 장", "SGS_FRADDR1", 32},
    {"xEditFrAddr2", "", "SGS_FRADDR2", 32},           {"xEditFrUp", "업    태", "SGS_FRUP", 32},
    {"xEditFrJong", "종    목", "SGS_FRJONG", 32},     {"xEditFrTel1", "전화번호", "SGS_FRTEL1", 14},
    {"xEditFrTel2", "", "SGS_FRTEL2", 14},
};

struct CheckDef {
    const char* name;
    const char* caption;
    const char* key;
};

// The print switches in the order of their numbered captions; each key must also be one confirm
// writes through check(), which dereferences the box found under it.
const CheckDef kSwitches[] = {
    {"CheckBoxHANName", "1. 품목입력을 한글로 합니다.", "SGS_HANName"},
    {"CheckBoxHANSpec", "2. 규격입력을 한글로 합니다.", "SGS_HANSpec"},
    {"CheckBoxZeroHide", "3. 단가, 수량이 0이면 공백으로 합니다.", "SGS_ZEROHIDE"},
    {"CheckBoxZeroBuga", "4. 공급가액, 세액이 0이면 공백으로 합니다.", "SGS_ZEROBUGA"},
    {"CheckBoxDanOK", "5. 세금계산서 출력시에 단위위치에 규격을 인쇄합니다.", "SGS_DANOK"},
    {"CheckBoxGDate", "6. 거래명세서 인쇄시에 거래일자를 추가로 인쇄합니다.", "SGS_GDATE"},
    {"CheckBoxSeqOK", "7. 세금계산서 인쇄시에 문서번호를 인쇄하지 않습니다.", "SGS_SEQOK"},
};

// The telephone lines are the dialog's own; no reader takes them.
const std::pair<const char*, const char*> kDialogOnly[] = {{"SGS_FRTEL1", "전화번호1"}, {"SGS_FRTEL2", "전화번호2"}};

// The item the stored value selects: its number (blank or not a number counts as 0),
// or none (-1) when the list has no such item.
int itemOf(const QString& value, int count)
{
    // A negative or too large number becomes -1, which setCurrentIndex takes as no selection: with
    // three forms, "2" selects the third item and "5" selects none.
    const long long n = ValInt(value);
    return n >= 0 && n < count ? static_cast<int>(n) : -1;
}

QString yesNo(const QCheckBox* box)
{
    // showEvent reads only "Y" as checked, so any other stored text shows the box cleared and a
    // save then writes "N".
    return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

FormSGSet::FormSGSet(QWidget* parent) : PlacedDialog(QStringLiteral("SGSet"), 190, 280, parent)
{
    setObjectName(QStringLiteral("FormSGSet"));
    setWindowTitle(QStringLiteral(" 세금계산서"));
    tabs_ = new QTabWidget(this);

    auto* forms = new QWidget;
    auto* formRows = new QVBoxLayout(forms);
    sform_ = new QComboBox(forms);
    sform_->setObjectName(QStringLiteral("ComboBoxSForm"));
    // The item numbers of these lists are what SGS_SFORM and SGS_GFORM store, so the order these
    // lists come in is part of the stored meaning.
    sform_->addItems(invoiceFormNames());
    gform_ = new QComboBox(forms);
    gform_->setObjectName(QStringLiteral("ComboBoxGForm"));
    gform_->addItems(statementFormNames());
    formRows->addWidget(new QLabel(QStringLiteral("1. 세금계산서에 사용할 양식을 선택하세요."), forms));
    formRows->addWidget(sform_);
    formRows->addWidget(new QLabel(QStringLiteral("2. 거래명세서에 사용할 양식을 선택하세요."), forms));
    formRows->addWidget(gform_);
    formRows->addStretch();
    tabs_->addTab(forms, QStringLiteral(" 1.양식설정 "));

    auto* supplier = new QWidget;
    auto* grid = new QGridLayout(supplier);
    int row = 0;
    // Each definition takes one grid row, caption in column 0 and edit in column 1; a blank
    // caption leaves the second line of a pair under the first one's caption.
    for (const EditDef& d : kSupplier) {
        auto* edit = new TxEdit(supplier);
        edit->setObjectName(QString::fromLatin1(d.name));
        edit->setMaxLength(d.length);
        edit->setMinimumWidth(d.length * 8);
        edits_.insert(QString::fromLatin1(d.key), edit);
        grid->addWidget(new QLabel(QString::fromUtf8(d.caption), supplier), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    tabs_->addTab(supplier, QStringLiteral(" 2.공급자정보 "));

    auto* basics = new QWidget;
    auto* basicRows = new QVBoxLayout(basics);
    for (const CheckDef& d : kSwitches) {
        auto* box = new QCheckBox(QString::fromUtf8(d.caption), basics);
        box->setObjectName(QString::fromLatin1(d.name));
        checks_.insert(QString::fromLatin1(d.key), box);
        basicRows->addWidget(box);
    }
    basicRows->addStretch();
    tabs_->addTab(basics, QStringLiteral(" 3.기본설정 "));

    auto* bottom = new QWidget;
    auto* bottomRows = new QVBoxLayout(bottom);
    // Each bottom line pairs a switch with the text it prints; the switch goes into checks_ and
    // the text into edits_, so both load and save by key like the other tabs.
    const std::tuple<const char*, const char*, const char*, const char*, const char*> lines[] = {
        {"CheckBoxSLineOK", "1. 세금계산서 하단 여백에 다음과 같이 인쇄합니다.", "SGS_SLINEOK", "xEditSLine", "SGS_SLINE"},
        {"CheckBoxGLineOK", "2. 거래명세서 하단 여백에 다음과 같이 인쇄합니다.", "SGS_GLINEOK", "xEditGLine", "SGS_GLINE"}};
    for (const auto& [checkName, caption, checkKey, editName, editKey] : lines) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), bottom);
        box->setObjectName(QString::fromLatin1(checkName));
        checks_.insert(QString::fromLatin1(checkKey), box);
        auto* edit = new TxEdit(bottom);
        edit->setObjectName(QString::fromLatin1(editName));
        edits_.insert(QString::fromLatin1(editKey), edit);
        bottomRows->addWidget(box);
        bottomRows->addWidget(edit);
    }
    bottomRows->addStretch();
    tabs_->addTab(bottom, QStringLiteral(" 4.하단여백 "));

    auto* keys = new KeyMap(this);
    const DialogButtons buttons =
        makeDialogButtons(this, *keys, QStringLiteral("저장[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons.row);
}

void FormSGSet::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // A spontaneous show, such as the window coming back from being minimised, keeps the widgets
    // as they are so unsaved entries survive.
    if (event->spontaneous())
        return;
    tabs_->setCurrentIndex(0);
    const SGSet settings = LoadSGMainSettings();
    for (const SGKey& k : sgMainKeys()) {
        const QString key = QString::fromLatin1(k.key);
        // k.field points to a QString member of SGSet; a key that names neither an edit nor a
        // check box is passed over.
        const QString value = settings.*k.field;
        if (TxEdit* edit = edits_.value(key))
            edit->setText(value);
        else if (QCheckBox* box = checks_.value(key))
            box->setChecked(value == u"Y");
    }
    // Both telephone keys are kSupplier edits, so the lookup below finds them; a key missing from
    // the file shows the fallback text of kDialogOnly.
    const IniFile ini(settingsFile(QString::fromLatin1(kSGMainFile)));
    for (const auto& [key, fallback] : kDialogOnly)
        edits_.value(QString::fromLatin1(key))
            ->setText(ini.readString(QString::fromLatin1(kSGSection), QString::fromLatin1(key), QString::fromUtf8(fallback)));
    storedSForm_ = settings.SGS_SFORM;
    storedGForm_ = settings.SGS_GFORM;
    sform_->setCurrentIndex(itemOf(storedSForm_, sform_->count()));
    gform_->setCurrentIndex(itemOf(storedGForm_, gform_->count()));
}

void FormSGSet::confirm()
{
    const QString section = QString::fromLatin1(kSGSection);
    // edit and check dereference the map lookup, so every key named in the write below must be one
    // the constructor built.
    const auto value = [&](const char* key, const QString& text) { return IniFile::Value{section, QString::fromLatin1(key), text}; };
    const auto edit = [&](const char* key) { return value(key, edits_.value(QString::fromLatin1(key))->text()); };
    const auto check = [&](const char* key) { return value(key, yesNo(checks_.value(QString::fromLatin1(key)))); };
    // A form left without a selection keeps the value it had.
    const QString sform = sform_->currentIndex() < 0 ? storedSForm_ : QString::number(sform_->currentIndex());
    const QString gform = gform_->currentIndex() < 0 ? storedGForm_ : QString::number(gform_->currentIndex());
    // If the settings folder cannot be made ready, no write is tried and that status gives the
    // message.
    xb::Status saved = ensureSettingsFolder();
    if (saved)
        saved = IniFile(settingsFile(QString::fromLatin1(kSGMainFile)))
                    .writeStrings({check("SGS_HANName"), check("SGS_HANSpec"), value("SGS_SFORM", sform),
                                   value("SGS_GFORM", gform), edit("SGS_FRNO"), edit("SGS_FRCOMP"), edit("SGS_FRNAME"),
                                   edit("SGS_FRADDR1"), edit("SGS_FRADDR2"), edit("SGS_FRUP"), edit("SGS_FRJONG"),
                                   edit("SGS_FRTEL1"), edit("SGS_FRTEL2"), check("SGS_ZEROHIDE"), check("SGS_ZEROBUGA"),
                                   check("SGS_GDATE"), check("SGS_DANOK"), check("SGS_SEQOK"), check("SGS_SLINEOK"),
                                   check("SGS_GLINEOK"), edit("SGS_SLINE"), edit("SGS_GLINE")});
    if (!saved) {
        ShowMessageOK(QStringLiteral("세금계산서 환경설정을 저장하지 못했습니다.\r\r") + messageOf(saved));
        return;
    }
    accept();
}

} // namespace nq
