/*
 * Builds a four-page dialog over the SGS section of the KVTYPE settings file and writes it back.
 * The constructor makes each check box and edit through small lambdas that record it in checks_ or
 * edits_ by its INI key. A show from the program fills these widgets from LoadKVTypeSettings
 * through showSettingsKeys, then sets the combo boxes and radio groups by hand. confirm reads the
 * same widgets by key and writes all values in one call, accepting only when the write succeeds.
 * The stored form numbers are kept from show to confirm, so an unselected combo box writes back
 * what was there.
 */
#include "invoices/form_kv_tax_set.h"

#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_phones.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "invoices/invoice_windows.h"
#include "invoices/sg_set.h"
#include "platform/ini_file.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

namespace nq {
namespace {

// A check box: its object name, its caption in UTF-8 and the INI key it is saved under.
struct CheckDef {
    const char* name;
    const char* caption;
    const char* key;
};

// A supplier edit: object name, caption (empty for none), INI key, input format (empty for none)
// and a length that sets both the maximum length and the minimum width.
struct EditDef {
    const char* name;
    const char* caption;
    const char* key;
    const char* format;
    int length;
};

// The edits are laid out one per grid row in this order; the two business-number rows also get an
// error label in the third column.
const EditDef kSupplier[] = {
    {"xEditFrNo", "등록번호", "SGS_FRNO", "999-99-99999", 0},
    {"xEditFrNoJong", "종사업장", "SGS_FRNOJONG", "999-99-99999", 0},
    {"xEditFrComp", "업 체 명", "SGS_FRCOMP", "", 24},
    {"xEditFrName", "대표자명", "SGS_FRNAME", "", 10},
    {"xEditFrAddr1", "사업장주소1", "SGS_FRADDR1", "", 32},
    {"xEditFrAddr2", "주소2", "SGS_FRADDR2", "", 32},
    {"xEditFrUp", "업    태", "SGS_FRUP", "", 40},
    {"xEditFrJong", "종    목", "SGS_FRJONG", "", 40},
    {"xEditFrTel1", "전화번호", "SGS_FRTEL1", "", 14},
    {"xEditFrTel2", "", "SGS_FRTEL2", "", 14},
    {"xEditFrContact", "담당자명", "SGS_FRCONTACT", "", 30},
    {"xEditFrMobile", "휴 대 폰", "SGS_FRMOBILE", "", 20},
    {"xEditFrEmail", "이 메 일", "SGS_FREMAIL", "", 40},
};

// The register's reader does not read the second telephone: the dialog's own default.
constexpr const char* kTel2Default = "전화번호2";

// Check boxes are stored as Y or N.
QString yesNo(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

FormKVTaxSet::FormKVTaxSet(QWidget* parent) : PlacedDialog(QStringLiteral("SGSet"), 190, 280, parent)
{
    setObjectName(QStringLiteral("FormKVTaxSet"));
    setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 환경설정"));
    tabs_ = new QTabWidget(this);

    // Every widget is recorded by its INI key. showEvent and confirm reach widgets only through
    // these maps, so a key here must match the key written in confirm.
    auto check = [this](QWidget* page, QVBoxLayout* rows, const CheckDef& d) {
        auto* box = new QCheckBox(QString::fromUtf8(d.caption), page);
        box->setObjectName(QString::fromLatin1(d.name));
        checks_.insert(QString::fromLatin1(d.key), box);
        rows->addWidget(box);
        return box;
    };
    auto lineEdit = [this](QWidget* page, const char* name, const char* key, int length) {
        auto* edit = new TxEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(length);
        edits_.insert(QString::fromLatin1(key), edit);
        return edit;
    };
    // Buttons get ids from 0 in list order, and object names made of the prefix plus that id, such
    // as RadioButtonDetOK1; confirm reads the checked id.
    auto radios = [](QWidget* page, QVBoxLayout* rows, const char* caption, const char* prefix,
                     const QStringList& items) {
        auto* group = new QGroupBox(QString::fromUtf8(caption), page);
        auto* inner = new QVBoxLayout(group);
        auto* buttons = new QButtonGroup(page);
        for (int i = 0; i < items.size(); ++i) {
            auto* r = new QRadioButton(items[i], group);
            r->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(prefix)).arg(i));
            buttons->addButton(r, i);
            inner->addWidget(r);
        }
        rows->addWidget(group);
        return buttons;
    };

    // 1. tax invoices
    auto* invoices = new QWidget;
    auto* invoiceRows = new QVBoxLayout(invoices);
    invoiceRows->addWidget(new QLabel(QStringLiteral("1. 세금계산서에 사용할 양식을 선택하세요"), invoices));
    sform_ = new QComboBox(invoices);
    sform_->setObjectName(QStringLiteral("ComboBoxSForm"));
    sform_->addItems({QStringLiteral("1.자사제공 A4 폼용지"), QStringLiteral("2.자사제공 연속전산용지(2P)"),
                      QStringLiteral("3.타사제공 전산용지(낱장, A4, 183mmx133mm)"),
                      QStringLiteral("4.타사제공 전산용지(낱장, A4, 182mmx128mm)"),
                      QStringLiteral("5.퀵레포트 A4 빈용지에 출력 ")});
    invoiceRows->addWidget(sform_);
    check(invoices, invoiceRows, {"CheckBoxSLineOK", "2. 세금계산서 하단 여백에 다음과 같이 인쇄합니다", "SGS_SLINEOK"});
    invoiceRows->addWidget(lineEdit(invoices, "xEditSLine", "SGS_SLINE", 48));
    check(invoices, invoiceRows, {"CheckBoxDanOK", "3. 품목+규격을 품목에 인쇄합니다", "SGS_DANOK"});
    check(invoices, invoiceRows, {"CheckBoxSeqOK", "4. 문서번호를 인쇄하지 않습니다", "SGS_SEQOK"});
    check(invoices, invoiceRows, {"CheckBoxSSpcOK", "5. 빈칸에 '이하여백'이라고 추가로 인쇄합니다", "SGS_SSPCOK"});
    // Id 0 stands for SGS_DETOK Y and id 1 for N.
    detail_ = radios(invoices, invoiceRows, "6. 품목이 여러개인 경우 다음과 같이 인쇄합니다", "RadioButtonDetOK",
                     {QStringLiteral("세부내역으로 인쇄"), QStringLiteral("..외 몇건으로 인쇄")});
    invoiceRows->addStretch();
    tabs_->addTab(invoices, QStringLiteral(" 1.세금계산서 관련 "));

    // 2. statements
    auto* statements = new QWidget;
    auto* statementRows = new QVBoxLayout(statements);
    statementRows->addWidget(new QLabel(QStringLiteral("1. 거래명세서에 사용할 양식을 선택하세요"), statements));
    gform_ = new QComboBox(statements);
    gform_->setObjectName(QStringLiteral("ComboBoxGForm"));
    gform_->addItems({QStringLiteral("1.자사제공 A4 표준양식(폼지)"), QStringLiteral("2.자사제공 연속전산용지(2P)"),
                      QStringLiteral("3.표준양식 빈용지( A4 )위에 2장 인쇄"),
                      QStringLiteral("4.표준양식 빈용지( A4 )위에 1장 인쇄")});
    statementRows->addWidget(gform_);
    check(statements, statementRows, {"CheckBoxGLineOK", "2. 거래명세서 하단 여백에 다음과 같이 인쇄합니다", "SGS_GLINEOK"});
    statementRows->addWidget(lineEdit(statements, "xEditGLine", "SGS_GLINE", 48));
    check(statements, statementRows, {"CheckBoxGDate", "3. 거래일자를 품명규격자리에 추가로 인쇄합니다", "SGS_GDATE"});
    check(statements, statementRows, {"CheckBoxGSpcOK", "4. 빈칸에 '이하여백'이라고 추가로 인쇄합니다", "SGS_GSPCOK"});
    check(statements, statementRows, {"CheckBoxGTrmOK", "5. 품명과 규격을 바짝 붙여서 인쇄합니다", "SGS_GTrmOK"});
    // The ids 0, 1 and 2 are the values written to SGS_GMISMODE.
    misMode_ = radios(statements, statementRows, "6. 이전미수와 결제잔액을 거래명세서에 다음과 같이 인쇄합니다 ",
                      "RadioButtonGMisMode",
                      {QStringLiteral("이전미수와 결제잔액을 인쇄하지 않습니다"),
                       QStringLiteral("공급가 밑의 여백에 이전미수와 결제잔액을 추가로 인쇄합니다"),
                       QStringLiteral("공급가 밑의 여백에 이전미수(결제잔액)를 인쇄합니다")});
    misMode_->setExclusive(true);
    statementRows->addStretch();
    tabs_->addTab(statements, QStringLiteral(" 2.거래명세서 관련 "));

    // 3. common
    auto* common = new QWidget;
    auto* commonRows = new QVBoxLayout(common);
    check(common, commonRows, {"CheckBoxHANName", "1. 품목입력을 한글로 합니다", "SGS_HANName"});
    check(common, commonRows, {"CheckBoxHANSpec", "2. 규격입력을 한글로 합니다", "SGS_HANSpec"});
    check(common, commonRows, {"CheckBoxZeroHide", "3. 단가, 수량이 0이면 공백으로 합니다", "SGS_ZEROHIDE"});
    check(common, commonRows, {"CheckBoxNoDans", "4. 단가, 수량을 무조건 인쇄하지 않습니다", "SGS_NODANS"});
    check(common, commonRows, {"CheckBoxZeroBuga", "5. 공급가액, 세액이 0이면 공백으로 합니다", "SGS_ZEROBUGA"});
    auto* vatRow = new QHBoxLayout;
    auto* vatRows = new QVBoxLayout;
    check(common, vatRows, {"CheckBoxBugaOK", "6. 부가세 기능을 사용하며 부가세는", "SGS_BUGAOK"});
    // The rate edit takes two digits in the 99 format.
    TxEdit* rate = lineEdit(common, "xEditBugaPer", "SGS_BUGAPER", 2);
    rate->setTextFormat(QStringLiteral("99"));
    rate->setFixedWidth(40);
    // With click focus only, the Tab key passes over the rate.
    rate->setFocusPolicy(Qt::ClickFocus);
    vatRow->addLayout(vatRows);
    vatRow->addWidget(rate);
    vatRow->addWidget(new QLabel(QStringLiteral("% 입니다"), common));
    vatRow->addStretch();
    commonRows->addLayout(vatRow);
    check(common, commonRows, {"CheckBoxChangeNo", "7. 저장된 문서번호를 변경하지 못하게 합니다", "SGS_ChangeNo"});
    auto* prices = new QGroupBox(QStringLiteral("8. 단가 인쇄방법을 선택하세요"), common);
    auto* priceRows = new QVBoxLayout(prices);
    check(prices, priceRows, {"CheckBoxOrgDan", "a. 단가 = ( 공급가액 / 수량 ) 공식으로 출력합니다", "SGS_ORGDAN"});
    check(prices, priceRows, {"CheckBoxNewDan", "b. 단가 = ( 공급가액 + 세액 ) / 수량  공식으로 출력합니다", "SGS_NEWDAN"});
    commonRows->addWidget(prices);
    commonRows->addStretch();
    tabs_->addTab(common, QStringLiteral(" 3.공통사항 "));

    // 4. supplier
    auto* supplier = new QWidget;
    auto* supplierRows = new QVBoxLayout(supplier);
    supplierRows->addWidget(new QLabel(QStringLiteral("세금계산서/거래명세서에 인쇄할 공급자정보를 입력하세요 "), supplier));
    auto* grid = new QGridLayout;
    int row = 0;
    for (const EditDef& d : kSupplier) {
        TxEdit* edit = lineEdit(supplier, d.name, d.key, d.length);
        if (*d.format)
            edit->setTextFormat(QString::fromLatin1(d.format));
        // The width is the length capped at 32, times 8 pixels: 14 gives 112 and 40 gives 256. The
        // formatted edits have length 0 and get 110.
        edit->setMinimumWidth(d.length ? std::min(d.length, 32) * 8 : 110);
        if (*d.caption)
            grid->addWidget(new QLabel(QString::fromUtf8(d.caption), supplier), row, 0);
        grid->addWidget(edit, row, 1);
        // string_view compares the key's characters, not the pointers.
        if (d.key == std::string_view("SGS_FRNO") || d.key == std::string_view("SGS_FRNOJONG")) {
            auto* label = new QLabel(QStringLiteral("사업자등록번호에 오류가 있습니다"), supplier);
            label->setStyleSheet(QStringLiteral("color: red"));
            const bool main = d.key == std::string_view("SGS_FRNO");
            label->setObjectName(main ? QStringLiteral("LabelFrNoError") : QStringLiteral("LabelFrNoJongError"));
            (main ? frNoError_ : frNoJongError_) = label;
            grid->addWidget(label, row, 2);
            // The label follows the check made when the edit was last left; showEvent hides both
            // labels again.
            connect(edit, &TxEdit::exited, label, [edit, label] { label->setVisible(!IsValidBusinessNo(edit->text())); });
        }
        ++row;
    }
    supplierRows->addLayout(grid);
    supplierRows->addWidget(
        new QLabel(QStringLiteral("전자세금계산서에서의 공급자정보는 { 부가서비스 }에서 별도 관리합니다."), supplier));
    supplierRows->addStretch();
    tabs_->addTab(supplier, QStringLiteral(" 4.공급자정보 "));

    auto* keys = new KeyMap(this);
    const DialogButtons buttons =
        makeDialogButtons(this, *keys, QStringLiteral("저장[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons.row);
}

void FormKVTaxSet::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // A window-system show, such as a restore, keeps what the user has typed; only a show from the
    // program reloads.
    if (event->spontaneous())
        return;
    applyFormColor(this);
    frNoError_->hide();
    frNoJongError_->hide();
    tabs_->setCurrentIndex(0);
    // What the register prints with, missing keys included.
    const SGSet settings = LoadKVTypeSettings();
    // This fills the edits and check boxes registered by key from the loaded settings; SGS_FRTEL2
    // is then overwritten directly from the file.
    showSettingsKeys(settings, kvTypeKeys(), edits_, checks_);
    const IniFile ini(settingsFile(QString::fromLatin1(kKVTypeFile)));
    edits_.value(QStringLiteral("SGS_FRTEL2"))
        ->setText(ini.readString(QString::fromLatin1(kSGSection), QStringLiteral("SGS_FRTEL2"),
                                 QString::fromUtf8(kTel2Default)));
    // These are kept so that confirm can write back a stored form number that the combo box cannot
    // show.
    storedSForm_ = settings.SGS_SFORM;
    storedGForm_ = settings.SGS_GFORM;
    // Maps a stored 1-based form number to a combo index: 3 gives 2. Both 0 and a number past the
    // list, such as 6 for the five tax-invoice forms, give -1, which leaves nothing selected.
    const auto itemOf = [](const QString& value, int count) {
        const long long n = ValInt(value) - 1;
        return n >= 0 && n < count ? static_cast<int>(n) : -1;
    };
    sform_->setCurrentIndex(itemOf(storedSForm_, sform_->count()));
    gform_->setCurrentIndex(itemOf(storedGForm_, gform_->count()));
    // Any value but Y selects the second button, so this group always has a choice.
    detail_->button(settings.SGS_DETOK == u"Y" ? 0 : 1)->setChecked(true);
    // Only 0, 1 and 2 are recognised; anything else leaves every button unchecked.
    const int mis = settings.SGS_GMISMODE == u"0" ? 0 : settings.SGS_GMISMODE == u"1" ? 1
                  : settings.SGS_GMISMODE == u"2" ? 2 : -1;
    // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
    // while all the buttons are cleared.
    misMode_->setExclusive(false);
    for (QAbstractButton* b : misMode_->buttons())
        b->setChecked(false);
    misMode_->setExclusive(true);
    if (mis >= 0)
        misMode_->button(mis)->setChecked(true);
}

void FormKVTaxSet::confirm()
{
    const QString section = QString::fromLatin1(kSGSection);
    const auto value = [&](const char* key, const QString& text) {
        return IniFile::Value{section, QString::fromLatin1(key), text};
    };
    const auto edit = [&](const char* key) { return value(key, edits_.value(QString::fromLatin1(key))->text()); };
    const auto check = [&](const char* key) { return value(key, yesNo(checks_.value(QString::fromLatin1(key)))); };
    // A form left without a selection keeps the value it had.
    const QString sform = sform_->currentIndex() < 0 ? storedSForm_ : QString::number(sform_->currentIndex() + 1);
    const QString gform = gform_->currentIndex() < 0 ? storedGForm_ : QString::number(gform_->currentIndex() + 1);
    // With no button checked, for instance after a stored value outside 0 to 2, SGS_GMISMODE is
    // written empty.
    const QString mis = misMode_->checkedId() < 0 ? QString() : QString::number(misMode_->checkedId());
    // The folder is made first and the file is written only if that succeeded; either failure ends
    // up in saved.
    xb::Status saved = ensureSettingsFolder();
    if (saved)
        saved = IniFile(settingsFile(QString::fromLatin1(kKVTypeFile)))
                    .writeStrings({check("SGS_HANName"), check("SGS_HANSpec"), value("SGS_SFORM", sform),
                                   value("SGS_GFORM", gform), edit("SGS_FRNO"), edit("SGS_FRNOJONG"),
                                   edit("SGS_FRCOMP"), edit("SGS_FRNAME"), edit("SGS_FRADDR1"), edit("SGS_FRADDR2"),
                                   edit("SGS_FRUP"), edit("SGS_FRJONG"), edit("SGS_FRTEL1"), edit("SGS_FRTEL2"),
                                   check("SGS_NODANS"), check("SGS_ZEROHIDE"), check("SGS_ZEROBUGA"),
                                   check("SGS_ORGDAN"), check("SGS_NEWDAN"), check("SGS_GDATE"), check("SGS_DANOK"),
                                   check("SGS_SEQOK"), check("SGS_SLINEOK"), check("SGS_GLINEOK"),
                                   check("SGS_GSPCOK"), check("SGS_SSPCOK"), check("SGS_GTrmOK"), edit("SGS_SLINE"),
                                   edit("SGS_GLINE"), value("SGS_GMISMODE", mis), check("SGS_BUGAOK"),
                                   edit("SGS_BUGAPER"), check("SGS_ChangeNo"),
                                   value("SGS_DETOK", detail_->checkedId() == 0 ? QStringLiteral("Y") : QStringLiteral("N")),
                                   edit("SGS_FRCONTACT"), edit("SGS_FRMOBILE"), edit("SGS_FREMAIL")});
    // On failure the message carries the status text, and the dialog stays open with its values
    // for another try.
    if (!saved) {
        ShowMessageOK(QStringLiteral("세금계산서/거래명세서 환경설정을 저장하지 못했습니다.\r\r") + messageOf(saved));
        return;
    }
    accept();
}

} // namespace nq
