/*
 * Shows the anniversary report's settings and hands the choices to the caller in public fields
 * once the dialog closes accepted. Each show the program asks for reloads the controls from
 * DMMakePSet.INI, with Title as the fallback for the stored title, so the caller sets Title before
 * exec. confirm copies the controls into FormName, OwnTitle, Title, NoScope and NoLine, tries to
 * write the same choices back to the file, and accepts whether or not that write succeeded.
 */
#include "customers/form_dm_make_p_set.h"

#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

const QString kFile = QStringLiteral("DMMakePSet.INI");
const QString kSection = QStringLiteral("DMMakePSet");

// Flags are kept in the file as "Y" or "N"; NoLine also reaches the caller in that form, while
// OwnTitle and NoScope are bools.
QString yesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

FormDMMakePSet::FormDMMakePSet(QWidget* parent) : PlacedDialog(QStringLiteral("DMMakePSet"), 300, 450, parent)
{
    setWindowTitle(QStringLiteral(" 보고서 환경설정"));
    // Both radio buttons share this box, so checking one unchecks the other.
    auto* forms = new QGroupBox(this);
    auto* formRows = new QVBoxLayout(forms);
    first_ = new QRadioButton(
        QStringLiteral("1.고객정보,고객분류,성,연령,참고사항,생일,전화번호,휴대폰번호,고객주소   ( KVPRT#04 )"), forms);
    second_ = new QRadioButton(
        QStringLiteral("2.고객정보,성,참고사항,연령,생일,전화번호                                ( KVPRT#05 )"), forms);
    formRows->addWidget(first_);
    formRows->addWidget(second_);
    ownTitle_ = new QCheckBox(QStringLiteral("2. 보고서 제목을 다음과 같이 변경합니다."), this);
    title_ = new TxEdit(this);
    title_->setObjectName(QStringLiteral("xEditTitle"));
    noScope_ = new QCheckBox(QStringLiteral("3. 보고서 제목에 범위설정기간을 명시하지 않습니다."), this);
    noLine_ = new QCheckBox(QStringLiteral("4. 자료사이의 경계선을 사용하지 않습니다."), this);

    const DialogButtons buttons = makeDialogButtons(this, QStringLiteral("작업진행[F12]"), QStringLiteral("인쇄취소[Esc]"),
                                                    [this] { confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(forms);
    layout->addWidget(ownTitle_);
    layout->addWidget(title_);
    layout->addWidget(noScope_);
    layout->addWidget(noLine_);
    layout->addLayout(buttons.row);
}

void FormDMMakePSet::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // A spontaneous show, such as the window being restored, keeps what the user changed; only a
    // show the program asked for reloads the stored settings.
    if (event->spontaneous())
        return;
    const IniFile ini(settingsFile(kFile));
    // Only RFORM "1" selects the first form; any other value, the default "0" or the "2" that
    // confirm writes, selects the second, so exactly one radio is checked.
    const bool firstForm = ini.readString(kSection, QStringLiteral("RFORM"), QStringLiteral("0")) == QStringLiteral("1");
    first_->setChecked(firstForm);
    second_->setChecked(!firstForm);
    ownTitle_->setChecked(ini.readString(kSection, QStringLiteral("RTITLEOK"), QStringLiteral("N")) == QStringLiteral("Y"));
    // A stored RTITLE takes precedence over the caller's default; Title is only the fallback for a
    // file without that key.
    title_->setText(ini.readString(kSection, QStringLiteral("RTITLE"), Title));
    noScope_->setChecked(ini.readString(kSection, QStringLiteral("RNOSCOPE"), QStringLiteral("N")) == QStringLiteral("Y"));
    noLine_->setChecked(ini.readString(kSection, QStringLiteral("RNOLINE"), QStringLiteral("N")) == QStringLiteral("Y"));
}

void FormDMMakePSet::confirm()
{
    // The form name follows the radio, not the stored digit: KVPRT#04 for the first, KVPRT#05 for
    // the second.
    FormName = first_->isChecked() ? QStringLiteral("KVPRT#04") : QStringLiteral("KVPRT#05");
    OwnTitle = ownTitle_->isChecked();
    // Trimmed once, so the same text goes to the report and to the file.
    Title = title_->text().trimmed();
    NoScope = noScope_->isChecked();
    NoLine = yesNo(noLine_->isChecked());
    // The choices hold for this report even when they cannot be kept for the next.
    xb::Status saved = ensureSettingsFolder();
    // The file is written only when the settings folder exists or could be made; a failure at
    // either step ends up in saved and is shown once with its message.
    if (saved)
        saved = IniFile(settingsFile(kFile))
                    .writeStrings({{kSection, QStringLiteral("RFORM"), first_->isChecked() ? QStringLiteral("1") : QStringLiteral("2")},
                                   {kSection, QStringLiteral("RTITLEOK"), yesNo(OwnTitle)},
                                   {kSection, QStringLiteral("RTITLE"), Title},
                                   {kSection, QStringLiteral("RNOSCOPE"), yesNo(NoScope)},
                                   {kSection, QStringLiteral("RNOLINE"), NoLine}});
    if (!saved)
        ShowMessageOK(QStringLiteral("보고서 환경설정을 저장하지 못했습니다.\r\r") + messageOf(saved));
    // Accepted even after a failed write, so the report still prints with these choices.
    accept();
}

} // namespace nq
