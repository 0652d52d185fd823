/*
 * Builds the three-tab company settings dialog from the corp-main INI section and writes every key
 * back on save. Two local lambdas make each check box and text box: they read the key, name the
 * widget after it and record it in boxes_ or texts_, so confirm can write the whole dialog without
 * listing the keys again. The caption and duplicate tabs are built from CorpCaptionKeys and
 * CorpDuplicateSwitches, so their rows follow those tables. confirm makes sure the settings folder
 * exists, writes all values in one call, and accepts only when both steps succeed.
 */
#include "companies/form_corp_main_set.h"

#include "companies/corp_main_settings.h"
#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_parts.h"
#include "platform/ini_file.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nq {

FormCorpMainSet::FormCorpMainSet(QWidget* parent) : PlacedDialog(QStringLiteral("KVCorpMainSet"), 270, 330, parent)
{
    setObjectName(QStringLiteral("FormCorpMainSet"));
    setWindowTitle(QStringLiteral(" 환경설정"));
    applyFormColor(this);
    const IniFile ini(settingsFile(QString::fromLatin1(kCorpMainFile)));
    const QString section = QString::fromLatin1(kCorpMainSection);
    // The fallback is used only when the key is absent. A box is checked only for exactly "Y", so
    // any other stored value such as "y" or "1" shows unchecked and is saved back as "N".
    auto check = [&](QWidget* parent, const QString& caption, const QString& key, const char* fallback) {
        auto* box = new QCheckBox(caption, parent);
        box->setObjectName(key);
        box->setChecked(ini.readString(section, key, QString::fromLatin1(fallback)) == QLatin1String("Y"));
        // The map key is the INI key, which lets confirm write each box under the name it was read
        // from.
        boxes_.insert(key, box);
        return box;
    };
    auto text = [&](QWidget* parent, const QString& key, const QString& fallback) {
        auto* edit = new TxEdit(parent);
        edit->setObjectName(key);
        // Every text setting is limited to eight characters, and confirm stores it exactly as
        // typed.
        edit->setMaxLength(8);
        edit->setText(ini.readString(section, key, fallback));
        texts_.insert(key, edit);
        return edit;
    };

    auto* tabs = new QTabWidget(this);
    auto* basic = new QWidget(tabs);
    auto* basicRows = new QVBoxLayout(basic);
    basicRows->addWidget(
        check(basic, QStringLiteral("1. 우편번호 입력시 하이폰(-)을 자동입력하지 않습니다."), QStringLiteral("NOZIP"), "N"));
    basicRows->addWidget(check(basic, QStringLiteral("2. 고객정보를 입력하다가 ALT+M을 누르면 메모장으로 이동합니다."),
                               QStringLiteral("GoMemo"), "N"));
    basicRows->addWidget(new QLabel(QStringLiteral("이때 자료의 마지막이 아니라 첫 번째 줄로 이동하게 합니다."), basic));
    basicRows->addWidget(check(basic, QStringLiteral("3. 그림참조 화면을 같이 보여줍니다."), QStringLiteral("AddPic"), "N"));
    auto* wording = new QHBoxLayout;
    wording->addWidget(check(basic, QStringLiteral("4. 화면상단의 업체관리를 다음과 같은 제목으로 변경합니다"),
                             QStringLiteral("CCorpMode"), "N"));
    wording->addWidget(text(basic, QStringLiteral("FCorpMode"), QStringLiteral("병원")));
    basicRows->addLayout(wording);
    basicRows->addWidget(new QLabel(QStringLiteral("프로그램 종료하고 다시 실행해야 반영됩니다"), basic));
    basicRows->addStretch();
    tabs->addTab(basic, QStringLiteral(" 1.기본설정 "));

    auto* captions = new QWidget(tabs);
    auto* grid = new QGridLayout(captions);
    int row = 0;
    // Each row uses the same number for its check box (CHK), its caption (FLD) and its optional
    // input-mode box (HAN). For example, number "07" gives CHK07, FLD07 and HAN07.
    for (const CorpCaptionKey& k : CorpCaptionKeys()) {
        const QString number = QString::fromLatin1(k.number);
        grid->addWidget(check(captions, QString::fromUtf8(k.row), QStringLiteral("CHK") + number, "N"), row, 0);
        grid->addWidget(text(captions, QStringLiteral("FLD") + number, QString::fromUtf8(k.dialogText)), row, 1);
        // Only rows flagged hasInputMode get the "한글" box, and it defaults to "Y" while the row's
        // own box defaults to "N".
        if (k.hasInputMode)
            grid->addWidget(check(captions, QStringLiteral("한글"), QStringLiteral("HAN") + number, "Y"), row, 2);
        ++row;
    }
    tabs->addTab(captions, QStringLiteral(" 2.화면표시변경 "));

    auto* duplicates = new QWidget(tabs);
    auto* dupRows = new QVBoxLayout(duplicates);
    dupRows->addWidget(new QLabel(QStringLiteral("신규로 자료를 입력할 때 다음 항목의 중복검사를 합니다."), duplicates));
    for (const CorpDuplicateSwitch& d : CorpDuplicateSwitches())
        dupRows->addWidget(check(duplicates, QString::fromUtf8(d.row), QString::fromLatin1(d.key), "Y"));
    dupRows->addStretch();
    tabs->addTab(duplicates, QStringLiteral(" 3.중복검사 "));
    tabs->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    auto* keys = new KeyMap(this, commandButton);
    // F12 runs confirm, and Esc closes the dialog without writing anything.
    const DialogButtons buttons =
        makeDialogButtons(this, *keys, QStringLiteral("저장[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    layout->addLayout(buttons.row);
}

void FormCorpMainSet::confirm()
{
    const QString section = QString::fromLatin1(kCorpMainSection);
    // Every value is gathered before anything is written. QMap iterates in key order, so boxes are
    // written sorted by key and the texts follow them.
    QVector<IniFile::Value> values;
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        values.push_back({section, it.key(), it.value()->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")});
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it)
        values.push_back({section, it.key(), it.value()->text()});
    // The user asked for these settings: one not kept is told, and the dialog stays.
    xb::Status saved = ensureSettingsFolder();
    // When the folder cannot be made, no write is tried and that status goes straight to
    // ShowTableError.
    if (saved)
        saved = IniFile(settingsFile(QString::fromLatin1(kCorpMainFile))).writeStrings(values);
    if (!ShowTableError(saved))
        return;
    accept();
}

} // namespace nq
