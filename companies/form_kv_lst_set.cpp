/*
 * Edits the statement settings with a combo box of layout names, a check box and a line of text.
 * The values are loaded into them each time the program shows the dialog and written back by
 * confirm. The dialog closes only when ShowTableError reports that the write succeeded. The edit
 * button opens the template of whichever layout is selected at the moment it is pressed.
 */
#include "companies/form_kv_lst_set.h"

#include "companies/ledger_statement.h"
#include "common/data/qt_table.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// The position in this list is the stored form number and the argument to StatementTemplateFile.
// Reordering or inserting entries therefore changes which layout and template an already saved
// setting means.
const char* const kLayouts[] = {
    "0. A4 빈용지 - 부가세포함    ",
    "1. A4 빈용지 - 부가세제외",
    "2. A4 빈용지 - 비고사항 길이 20자 부가세포함",
    "3. A4 빈용지 - 거래내용 30자,비고사항20자 부가세포함",
    "4. A4 빈용지 - 거래내용 40자.비고사항뒤에짧게",
};

} // namespace

FormKVLstSet::FormKVLstSet(QWidget* parent) : PlacedDialog(QStringLiteral("KVLSTSET"), 120, 100, parent)
{
    setObjectName(QStringLiteral("FormKVLstSet"));
    setWindowTitle(QStringLiteral(" 환경설정"));
    auto* group = new QGroupBox(QStringLiteral(" 양식을 다음과 같이 설정합니다. "), this);
    forms_ = new QComboBox(group);
    forms_->setObjectName(QStringLiteral("ComboBoxForm"));
    for (const char* text : kLayouts)
        forms_->addItem(QString::fromUtf8(text));
    moveOnWithEnter(forms_);
    auto* edit = windowButton(QStringLiteral("양식변경"), group);
    connect(edit, &QPushButton::clicked, this, [this] { OpenTemplate(); });
    lineOn_ = new QCheckBox(QStringLiteral("2. 거래내역서 하단에 다음과 같이 인쇄합니다"), group);
    lineOn_->setObjectName(QStringLiteral("CheckBoxGLine"));
    line_ = valueBox(QStringLiteral("xEditGLine"), QString(), group);
    line_->setMinimumWidth(360);
    auto* formRow = new QHBoxLayout;
    formRow->addWidget(forms_, 1);
    formRow->addWidget(edit);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(new QLabel(QStringLiteral("1. 거래내역서에 사용할 양식을 선택하세요."), group));
    inner->addLayout(formRow);
    inner->addWidget(lineOn_);
    inner->addWidget(line_);

    auto* keys = new KeyMap(this, commandButton);
    const DialogButtons buttons =
        makeDialogButtons(this, *keys, QStringLiteral("저장[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FormKVLstSet::showEvent(QShowEvent* event)
{
    // Only program-driven shows reload the stored values. A spontaneous show, such as restoring a
    // minimized window, keeps whatever the user has already changed.
    if (!event->spontaneous()) {
        const StatementSettings s = ReadStatementSettings();
        // A stored form outside 0..count-1, for example 7 with five entries, falls back to the
        // first layout.
        forms_->setCurrentIndex(s.form >= 0 && s.form < forms_->count() ? s.form : 0);
        line_->setText(s.bottomLine);
        lineOn_->setChecked(s.bottomLineOn);
    }
    PlacedDialog::showEvent(event);
}

void FormKVLstSet::confirm()
{
    StatementSettings s;
    s.form = forms_->currentIndex();
    s.bottomLine = line_->text();
    s.bottomLineOn = lineOn_->isChecked();
    // On a failed write the dialog stays open with the user's choices still in the controls.
    if (!ShowTableError(WriteStatementSettings(s)))
        return;
    accept();
}

void FormKVLstSet::OpenTemplate()
{
    // Uses the combo's current index, so the template opened matches the unsaved selection rather
    // than the saved one.
    OpenStatementTemplate(StatementTemplateFile(forms_->currentIndex()), this);
}

} // namespace nq
