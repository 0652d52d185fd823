/*
 * Builds the choices dialog for the cash book's period report. Each time the program shows the
 * dialog, showEvent reloads the three ticks, the VAT choice and both filters from settings section
 * "KVScope93", and the period from FromDate and ToDate. confirm copies every choice into the
 * public fields and sets Confirmed. done writes the choices back on every close, confirmed or
 * cancelled. Ticks are stored as "Y"/"N", the VAT choice as "1" to "3", and the filters as typed.
 */
#include "books/form_kv_scope93.h"

#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_parts.h"
#include "common/windows/tx_table.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <tuple>

namespace nq {

namespace {

const QString kSection = QStringLiteral("KVScope93");

// A filter box holding only "_" counts as no filter and gives an empty string; any other text is
// just trimmed. So " _ " gives "" and " abc " gives "abc".
QString blankAsUnderscore(const QString& text)
{
    return text.trimmed() == QLatin1String("_") ? QString() : text.trimmed();
}

// Turns a tick into the "Y"/"N" form used both in the settings and in the public fields.
QString yesNo(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

FormKVScope93::FormKVScope93(QWidget* parent) : PlacedDialog(kSection, 330, 360, parent)
{
    setWindowTitle(QStringLiteral(" 금전관리 범위설정"));
    from_ = valueBox(QStringLiteral("xEditFrom"), QStringLiteral("9999.99.99"), this);
    to_ = valueBox(QStringLiteral("xEditTo"), QStringLiteral("9999.99.99"), this);
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("해당일자"), this));
    dates->addWidget(from_);
    dates->addWidget(new QLabel(QStringLiteral("~"), this));
    dates->addWidget(to_);
    dates->addStretch();

    auto* options = new QGroupBox(this);
    auto* optionLayout = new QVBoxLayout(options);
    noSummary_ = new QCheckBox(QStringLiteral("적요별 소계를 출력하지 않습니다."), options);
    noSummary_->setObjectName(QStringLiteral("CheckBoxKVB02"));
    noNote_ = new QCheckBox(QStringLiteral("비고별 소계를 출력하지 않습니다."), options);
    noNote_->setObjectName(QStringLiteral("CheckBoxKVB03"));
    noBalance_ = new QCheckBox(QStringLiteral("잔액 항목을 출력하지 않습니다."), options);
    noBalance_->setObjectName(QStringLiteral("CheckBoxKVB13"));
    for (QCheckBox* box : {noSummary_, noNote_, noBalance_})
        optionLayout->addWidget(box);
    const QString vatCaptions[3] = {QStringLiteral("부가세가 포함된 자료만 인쇄합니다."),
                                    QStringLiteral("부가세가 포함되지 않은 자료만 인쇄합니다."),
                                    QStringLiteral("모든 자료를 인쇄합니다.")};
    auto* vatBox = new QGroupBox(this);
    auto* vatLayout = new QVBoxLayout(vatBox);
    // The radio buttons are named RadioButtonBuga1 to RadioButtonBuga3. Index 0 is VAT rows only,
    // 1 is rows without VAT and 2 is all rows, which is the order chosenVat maps to "1", "2" and
    // "3".
    for (int i = 0; i < 3; ++i) {
        vat_[i] = new QRadioButton(vatCaptions[i], vatBox);
        vat_[i]->setObjectName(QStringLiteral("RadioButtonBuga%1").arg(i + 1));
        vatLayout->addWidget(vat_[i]);
    }

    summary_ = valueBox(QStringLiteral("xEditKVB02"), QString(), this);
    summary_->setMaxLength(12);
    note_ = valueBox(QStringLiteral("xEditKVB03"), QString(), this);
    note_->setMaxLength(26);
    auto* pick = windowButton(QStringLiteral("테이블"), this);
    // The summary text changes only when a value is picked from list "KVB021"; the note has no
    // list of its own.
    connect(pick, &QPushButton::clicked, this, [this] {
        TxTable table;
        if (table.PickValue(QStringLiteral("KVB021"), this))
            summary_->setText(table.Value);
    });
    auto* blank = windowButton(QStringLiteral("공 백"), this);
    // Clears both filters at once. Empty and "_" both end up as no filter in confirm.
    connect(blank, &QPushButton::clicked, this, [this] {
        summary_->setText(QString());
        note_->setText(QString());
    });
    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("적    요"), this), 0, 0);
    filters->addWidget(summary_, 0, 1);
    filters->addWidget(pick, 0, 2);
    filters->addWidget(new QLabel(QStringLiteral("비    고"), this), 1, 0);
    filters->addWidget(note_, 1, 1);
    filters->addWidget(blank, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("적요와 비고를 지정하게 되면 해당 조건에 해당"), this), 2, 0, 1, 3);
    filters->addWidget(new QLabel(QStringLiteral("하는 자료만을 출력합니다."), this), 3, 0, 1, 3);

    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("설정[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(options);
    layout->addWidget(vatBox);
    layout->addLayout(filters);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FormKVScope93::showEvent(QShowEvent* event)
{
    // Spontaneous show events, such as the window being restored, skip the reload, so anything
    // typed is kept. Only shows started by the program reset the dialog.
    if (!event->spontaneous()) {
        applyFormColor(this);
        const auto ticked = [](const QString& key) {
            // A missing key counts as "Y", so on first use all three ticks start checked.
            return ReadStringSetting(kSection, key, QStringLiteral("Y")) == QLatin1String("Y");
        };
        noSummary_->setChecked(ticked(QStringLiteral("NOKVB02")));
        noNote_->setChecked(ticked(QStringLiteral("NOKVB03")));
        noBalance_->setChecked(ticked(QStringLiteral("NOKVB13")));
        const QString vat = ReadStringSetting(kSection, QStringLiteral("BUGA"), QStringLiteral("1"));
        // Any stored value other than "1" or "2" selects the third button, "all rows".
        vat_[vat == QLatin1String("1") ? 0 : vat == QLatin1String("2") ? 1 : 2]->setChecked(true);
        // A missing filter shows as "_", which confirm treats as empty.
        summary_->setText(ReadStringSetting(kSection, QStringLiteral("SCOPE02"), QStringLiteral("_")));
        note_->setText(ReadStringSetting(kSection, QStringLiteral("SCOPE03"), QStringLiteral("_")));
        from_->setText(FromDate);
        to_->setText(ToDate);
        // Resetting Confirmed on every show means a cancel after an earlier confirmed run still
        // reads as not confirmed.
        Confirmed = false;
        from_->setFocus();
    }
    PlacedDialog::showEvent(event);
}

QString FormKVScope93::chosenVat() const
{
    // Falls back to "3" whenever neither of the first two buttons is checked.
    return vat_[0]->isChecked() ? QStringLiteral("1") : vat_[1]->isChecked() ? QStringLiteral("2") : QStringLiteral("3");
}

void FormKVScope93::confirm()
{
    Confirmed = true;
    FromDate = from_->text();
    ToDate = to_->text();
    VatMode = chosenVat();
    NoSummaryTotals = yesNo(noSummary_);
    NoNoteTotals = yesNo(noNote_);
    NoBalance = yesNo(noBalance_);
    // The filters are cleaned up here, but done below stores the raw box texts, a lone "_"
    // included.
    SummaryFilter = blankAsUnderscore(summary_->text());
    NoteFilter = blankAsUnderscore(note_->text());
    accept();
}

// done runs for accept and reject alike, so the settings are written after confirm and after a
// cancel.
void FormKVScope93::done(int result)
{
    // Remembered for the next report whether it ran or not; a failed write only
    // loses the choices, which the dialog shows again next time.
    std::ignore = WriteStringSetting(kSection, QStringLiteral("NOKVB02"), yesNo(noSummary_));
    std::ignore = WriteStringSetting(kSection, QStringLiteral("NOKVB03"), yesNo(noNote_));
    std::ignore = WriteStringSetting(kSection, QStringLiteral("NOKVB13"), yesNo(noBalance_));
    std::ignore = WriteStringSetting(kSection, QStringLiteral("BUGA"), chosenVat());
    std::ignore = WriteStringSetting(kSection, QStringLiteral("SCOPE02"), summary_->text());
    std::ignore = WriteStringSetting(kSection, QStringLiteral("SCOPE03"), note_->text());
    PlacedDialog::done(result);
}

} // namespace nq
