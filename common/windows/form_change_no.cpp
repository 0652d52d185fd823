/*
 * Two dialogs ask for a record's new number. FormChangeNo is filled by the caller with DataSet,
 * NumberField, CurrentNumber, HasName and CurrentName. On opening it records the current record
 * and the next one, then fills its boxes. confirm turns the typed text into the stored form and
 * checks it with refusalOf, which seeks it under the number order and restores the earlier order.
 * On OK it sets NewNumber and NewName, and done stores the move-to-next choice on every close.
 * FormChangeNoAuto only asks for the start number of a renumbering and refuses nothing but a blank
 * number.
 */
#include "common/windows/form_change_no.h"

#include "common/data/qt_table.h"
#include "common/text/routines_text.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// Both dialogs use these refusal texts, which are shown in the red result line.
const QString kEmptyNumber = QStringLiteral("변경후 고유번호가 공백이므로 작업이 불가능합니다.");
const QString kNumberInUse = QStringLiteral("변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.");

TxEdit* numberEdit(QWidget* parent, bool readOnly)
{
    auto* edit = new TxEdit(parent);
    // The box holds no more than the stored width of a number.
    edit->setMaxLength(kManagementNumberWidth);
    edit->setReadOnly(readOnly);
    edit->setMinimumWidth(120);
    return edit;
}

QLabel* resultLine(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

} // namespace

// ---------------------------------------------------------------------------------

FormChangeNo::FormChangeNo(QWidget* parent) : PlacedDialog(QStringLiteral("xChangeNo"), 200, 200, parent)
{
    setWindowTitle(QStringLiteral(" 고유번호(관리번호,고객번호,접수번호)변경"));
    oldNumber_ = numberEdit(this, true);
    newNumber_ = numberEdit(this, false);
    oldName_ = new TxEdit(this);
    oldName_->setReadOnly(true);
    newName_ = new TxEdit(this);
    for (TxEdit* name : {oldName_, newName_})
        name->setMinimumWidth(200);
    nameLabel_ = new QLabel(QStringLiteral("이름"), this);
    moveToNext_ = new QCheckBox(QStringLiteral("고유번호 변경후에 변경이전의 다음위치로 이동"), this);
    result_ = resultLine(this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("변경전"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("변경후"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("고유번호"), this), 1, 0);
    grid->addWidget(oldNumber_, 1, 1);
    grid->addWidget(newNumber_, 1, 2);
    grid->addWidget(nameLabel_, 2, 0);
    grid->addWidget(oldName_, 2, 1);
    grid->addWidget(newName_, 2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("현재위치 한건의 자료에 대해서만 변경작업을 합니다."), this));
    layout->addWidget(moveToNext_);
    layout->addWidget(result_);
    layout->addLayout(makeDialogButtons(this, QStringLiteral("확인[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); }).row);
}

QString FormChangeNo::resultText() const
{
    return result_->text();
}

void FormChangeNo::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        if (DataSet && DataSet->isOpen()) {
            // The current record is noted before goNearest moves the data set, so the caller can
            // return to it. The data set is left on the look-ahead record.
            CurrentRecNo = DataSet->recNo();
            // A look-ahead that fails leaves "the next record" the current one.
            const xb::Status ahead = DataSet->goNearest();
            NextRecNo = ahead ? DataSet->recNo() : CurrentRecNo;
        }
        result_->clear();
        // A stored choice of zero unticks the box, and any other value ticks it.
        moveToNext_->setChecked(ReadFoundChoice(QStringLiteral("xChangeNo")) != 0);
        oldNumber_->setText(CurrentNumber);
        newNumber_->setText(QString());
        oldName_->setText(CurrentName.trimmed());
        // The new name starts as the old one, so leaving it alone keeps the name unchanged.
        newName_->setText(CurrentName.trimmed());
        for (QWidget* w : std::initializer_list<QWidget*>{nameLabel_, oldName_, newName_})
            w->setVisible(HasName);
        newNumber_->setFocus();
    }
    PlacedDialog::showEvent(event);
}

QString FormChangeNo::refusalOf(const QString& number)
{
    // The number arrives already padded, so only trimming shows it is blank.
    if (number.trimmed().isEmpty())
        return kEmptyNumber;
    // With no open data set nothing can be looked up, and the number is allowed.
    if (!DataSet || !DataSet->isOpen())
        return QString();
    const int previousOrder = DataSet->order();
    QString refusal;
    // NumberField is used as a tag name here, so it must name an order over the number field.
    if (const xb::Status ordered = DataSet->setOrder(NumberField); !ordered) {
        refusal = messageOf(ordered);
    } else {
        const xb::Result<bool> found = DataSet->seek(number);
        if (!found)
            refusal = messageOf(found.status());
        else if (*found && !DataSet->deleted())
            refusal = kNumberInUse;
    }
    // A table left on another order would take the change in the wrong place.
    if (const xb::Status back = DataSet->setOrder(previousOrder); !back && refusal.isEmpty())
        refusal = messageOf(back);
    return refusal;
}

void FormChangeNo::confirm()
{
    // The typed text is converted to its stored form first, so the lookup and NewNumber both use
    // the padded number.
    const QString number = ManagementNumber(newNumber_->text());
    const QString refusal = refusalOf(number);
    if (!refusal.isEmpty()) {
        // A refusal keeps the dialog open with the reason in red, and nothing is set.
        result_->setText(refusal);
        return;
    }
    NewNumber = number;
    NewName = newName_->text().trimmed();
    accept();
}

void FormChangeNo::done(int result)
{
    // done runs on cancel too, so MoveToNextAfterChange and the stored choice follow the box
    // however the dialog closes.
    MoveToNextAfterChange = moveToNext_->isChecked();
    // Remembered for the next change; unkept, the box is as it was next time.
    std::ignore = WriteFoundChoice(QStringLiteral("xChangeNo"), MoveToNextAfterChange ? 1 : 0);
    PlacedDialog::done(result);
}

// ---------------------------------------------------------------------------------

FormChangeNoAuto::FormChangeNoAuto(QWidget* parent)
    : PlacedDialog(QStringLiteral("xChangeNoAuto"), 200, 200, parent)
{
    setWindowTitle(QStringLiteral(" 고유번호 자동변경(관리번호,고객번호,접수번호)변경"));
    oldNumber_ = numberEdit(this, true);
    newNumber_ = numberEdit(this, false);
    result_ = resultLine(this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("변경전"), this), 0, 0);
    grid->addWidget(oldNumber_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("변경후"), this), 1, 0);
    grid->addWidget(newNumber_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    const char* instructions[] = {
        "1. 고유번호를 개별적으로 하나씩 변경하는 작업을 한꺼번에 ",
        "변경하는 기능을 제공합니다.",
        "2. 순차적으로 변경하다가 동일한 관리번호를 만나면 작업을",
        "중단합니다. 중단위치부터 다시 작업을 진행하면 됩니다.",
        "3. 처음부터가 아닌 현재위치부터 변경작업을 하는것에 유의하십시오.",
        "4. 현재자료의 정렬순서로 순번이 부여되므로 원하는 정렬순서를",
        "     지정하고 작업을 하십시오.",
        "작업전에 반드시 확인하십시오.",
    };
    for (const char* line : instructions)
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    layout->addWidget(result_);
    layout->addLayout(makeDialogButtons(this, QStringLiteral("확인[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); }).row);
}

QString FormChangeNoAuto::resultText() const
{
    return result_->text();
}

void FormChangeNoAuto::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        result_->clear();
        oldNumber_->setText(CurrentNumber);
        newNumber_->setText(QString());
        newNumber_->setFocus();
    }
    PlacedDialog::showEvent(event);
}

void FormChangeNoAuto::confirm()
{
    // Only blankness is checked here; whether the number is already in use is not looked up.
    if (newNumber_->text().trimmed().isEmpty()) {
        result_->setText(kEmptyNumber);
        return;
    }
    StartNumber = ManagementNumber(newNumber_->text());
    accept();
}

} // namespace nq
