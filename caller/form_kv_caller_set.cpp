/*
 * Builds the tabbed caller-ID settings dialog from two tables: kSwitches gives each check box its
 * page, key and text, and kModels gives the device-model radio buttons. Free-text keys become line
 * edits kept in texts_. The constructor creates the pages in a fixed order, fills every control
 * from settings_, links the switches that exclude each other and inserts the two operator pages.
 * save validates the operator accounts first, then copies every control back into settings_ and
 * writes the window keys and the accounts. It accepts only when both writes succeed.
 */
#include "caller/form_kv_caller_set.h"

#include "caller/form_kv_caller_port_set.h"
#include "caller/operator_pages.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "common/data/qt_table.h"
#include "common/widgets/key_map.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nq {

namespace {

// The switches of the window, page by page, with their texts.
struct SwitchText {
    const char* page;
    const char* key;
    const char* text;
};

// A page is created the first time its title is asked for, but the constructor names every title
// before walking this table, so tab order follows that list and not this table. Each entry becomes
// a check box that save stores as Y or N.
const SwitchText kSwitches[] = {
    {" 1.기본설정A ", "CIDNO", "1. 발신자정보표시(CID)를 사용하지 않습니다."},
    {" 1.기본설정A ", "CIDSH",
     "2. 네트워크상의 다른 컴퓨터에 연결된 단말기로 전화가 걸려 오는 경우에도 화면에 '전화가 왔습니다 (수신번호)' 표시를 합니다. "},
    {" 1.기본설정A ", "SCRON",
     "3. 화면복구 - 수신내역 창이 닫혀있는 경우에 전화가 걸려오면 화면을 원상태로 만들어 수신번호가 바로 보이게 합니다."},
    {" 1.기본설정A ", "AUTGO",
     "4. 자동닫기 - 다른 작업 중에 전화가 걸려오면 작업 중이던 창을 강제로 닫고 고객정보로 이동 할 것인지 확인하도록 합니다.  "},
    {" 1.기본설정A ", "BIGON", "5. 크게보기 - 수신번호를 멀리서도 보이게 최대한으로 크게 보여줍니다."},
    {" 1.기본설정A ", "DDDNO",
     "6. 전화번호 검색시에 지역번호(DDD)를 무시하고 검색합니다. 고객등록시에 지역번호를 넣지 않은 경우에만 선택하세요."},
    {" 1.기본설정A ", "CurGO", "7. 동일한 전화번호의 고객자료가 여러개인 경우 최근 등록일자 고객정보로 표시합니다."},
    {" 1.기본설정A ", "TOPON",
     "8. 발신자표시 메인화면에 발신자정보를 표시합니다 ( 3. 화면복구와 동시에 선택할 수 없습니다 )"},
    {" 2.기본설정B ", "PRTON",
     " 1. 접수입력 마감과 동시에 자동으로 프린터로 라벨을 출력합니다. 이 기능은 별도로 의뢰하셔야만 동작합니다."},
    {" 2.기본설정B ", "ADDNO",
     " 2. 행정주소 대신에 배달장소나 위치설명등으로 저장합니다. 이 기능은 해당 항목이 있는 경우에만 동작합니다."},
    {" 2.기본설정B ", "CLPON", " 3. 수신된 전화번호를 클립보드(ClipBoard)에 저장합니다. - Ctrl+V로 붙여넣기"},
    {" 2.기본설정B ", "MOSON",
     " 4. 전화가 걸려온 날짜시간을 전화국에서 보내주는 날짜시간이 아닌 컴퓨터에서 제공하는 날짜시간으로 저장합니다. "},
    {" 2.기본설정B ", "COPON", " 5. 등록안된 전화번호의 고객이동시에 2번째 【 신규B 】로 이동합니다 ( 또는 업체관리 )"},
    {" 2.기본설정B ", "MEMON", " 6. 수신정보표시 왼쪽창을 고객정보의 메모장관리 용도로 사용합니다."},
    {" 2.기본설정B ", "MEMGO", " 7. 6)번 선택시 메모장의 편집에서 입력위치를 메모장의 첫줄로 합니다."},
    {" 2.기본설정B ", "COLON", " 8. 우측의 파란색 창을 다른 색상과 번갈아 보이게 합니다."},
    {" 2.기본설정B ", "ENTON", " 9. 고객정보이동,신규고객이동 단축키로 [Enter]를 추가사용합니다."},
    {" 2.기본설정B ", "TIMON", "10. 복사작업에서 수신일시를 현재로 지정합니다. ( 비선택시 원본과 동일한 일시 )"},
    {" 2.기본설정B ", "DAYON",
     "11. 수신일자를 오더 접수일자로 지정합니다 ( 비선택시 금일날짜로, 일별접수가 있는 프로그램만 해당 )"},
    {" 4.통신포트 ", "CIDP1", "COM1"},
    {" 4.통신포트 ", "CIDP2", "COM2"},
    {" 4.통신포트 ", "CIDP3", "COM3"},
    {" 4.통신포트 ", "CIDP4", "COM4"},
    {" 4.통신포트 ", "CIDP5", "COM5"},
    {" 7.수신제한 ", "NOBAL", "1. 발신표시제한인 경우 수신내역에 저장하지 않습니다"},
    {" 7.수신제한 ", "NOLEN", "2. 전화번호가 2자리 미만이면 수신내역에 저장하지 않습니다"},
    {" 7.수신제한 ", "SPMON", "3. 전화번호가 7자리 미만이면 스팸전화로 처리합니다"},
    {" 8.외출중 알림 ", "OKCALL", " 1. 지금부터 외출하므로 전화가 걸려오면 "},
    {" 9.화면표시 ", "MEMOFF", "4. 메모장을 표시하지 않습니다 ( 발신자 상세정보가 안보이게 됩니다 )"},
    {" 9.화면표시 ", "ChkNA", " 신규A【 F2 】"},
    {" 9.화면표시 ", "ChkNB", " 신규B【 F3 】"},
};

// The device models: code, radio button and its text.
const struct {
    // code is the value stored under CIDIS: on load it selects the button, and on save the checked
    // button gives it back. name becomes the button's object name.
    const char* code;
    const char* name;
    const char* text;
} kModels[] = {
    {"7", "RadioButtonF7", "1. USB전용 [ 콜스타 ]를 사용합니다. ( 4회선 버퍼기능 단말기 )"},
    {"8", "RadioButtonF8", "2. USB전용 [ 콜스타 ] 1, 2회선 단말기를 사용합니다."},
    {"4", "RadioButtonF4", "3. [ 부르미 ] 고객관리 CID 단말기를 사용합니다. ( 2, 4회선 )"},
    {"5", "RadioButtonF5", "4. [ 콜키퍼 ] CID 단말기를 사용합니다. ( 1회선 )"},
    {"9", "RadioButtonF9", "5. 디지탈키폰 [ LDK-50/100 ] 시스템을 사용합니다."},
};

} // namespace

FormKVCallerSet::FormKVCallerSet(QWidget* parent)
    : PlacedDialog(QStringLiteral("KVCallerSet2"), 120, 40, parent),
      settings_(CallerSettings::read(CallerSettings::Defaults::Window))
{
    setObjectName(QStringLiteral("FormKVCallerSet"));
    setWindowTitle(QStringLiteral(" 환경설정"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    layout->addWidget(pages_);
    QMap<QString, QVBoxLayout*> pageLayouts;
    // Returns the layout of the tab with this title and creates the tab only on its first request.
    // Later requests with the same title append to the existing page.
    auto page = [&](const QString& title) {
        if (!pageLayouts.contains(title)) {
            auto* w = new QWidget(pages_);
            pageLayouts[title] = new QVBoxLayout(w);
            pages_->addTab(w, title);
        }
        return pageLayouts[title];
    };
    // The pages in their order, before their controls.
    for (const char* title : {" 1.기본설정A ", " 2.기본설정B ", " 3.단말기 모델 ", " 4.통신포트 ", " 7.수신제한 ",
                              " 8.외출중 알림 ", " 9.화면표시 "})
        page(QString::fromUtf8(title));

    // One button group keeps the model buttons exclusive. models_ maps each code to its button, so
    // a CIDIS value that matches no code leaves every model unchecked.
    auto* modelGroup = new QButtonGroup(this);
    for (const auto& m : kModels) {
        auto* radio = new QRadioButton(QString::fromUtf8(m.text), this);
        radio->setObjectName(QString::fromLatin1(m.name));
        modelGroup->addButton(radio);
        page(QStringLiteral(" 3.단말기 모델 "))->addWidget(radio);
        models_[QString::fromLatin1(m.code)] = radio;
    }
    for (const SwitchText& s : kSwitches) {
        auto* box = new QCheckBox(QString::fromUtf8(s.text), this);
        box->setObjectName(QStringLiteral("CheckBox") + QString::fromLatin1(s.key));
        // The initial state comes from the stored value under the key exactly as the table spells
        // it.
        box->setChecked(settings_.on(QString::fromLatin1(s.key)));
        page(QString::fromUtf8(s.page))->addWidget(box);
        // The map is keyed in upper case, so "CurGO" is held, and saved by save, as "CURGO". The
        // toggles below look up "TOPON", "SCRON" and "OKCALL", which are already upper case.
        switches_[QString::fromLatin1(s.key).toUpper()] = box;
    }
    // The labels of lines 1 to 5 of each port, and the window of lines 6 to 20.
    auto* lines = new QGroupBox(QStringLiteral(" 회선구분 "), this);
    auto* lineGrid = new QGridLayout(lines);
    // Creates one line edit for a settings key, filled from settings_ and recorded in texts_ under
    // the upper-cased key. That way save writes its text back with no further code.
    auto box = [&](const QString& key) {
        auto* edit = new QLineEdit(settings_.value(key), this);
        edit->setObjectName("xEdit" + key);
        texts_[key.toUpper()] = edit;
        return edit;
    };
    auto text = [&](const QString& key, const QString& caption, QFormLayout* form) { form->addRow(caption, box(key)); };
    // One row per port, one column per line.
    for (int port = 1; port <= 5; ++port) {
        lineGrid->addWidget(new QLabel(QStringLiteral("COM%1").arg(port), lines), port, 0);
        for (int line = 1; line <= 5; ++line) {
            if (port == 1)
                lineGrid->addWidget(new QLabel(QStringLiteral("회선%1").arg(line), lines), 0, line);
            lineGrid->addWidget(box(QStringLiteral("CIDN%1%2").arg(port).arg(line)), port, line);
        }
    }
    page(QStringLiteral(" 4.통신포트 "))->addWidget(lines);
    auto* more = new QPushButton(QStringLiteral("회선정보추가(20회선)"), this);
    // The 6-to-20 dialog reads and writes its own settings and runs modal. Nothing it saves is
    // copied into settings_ here.
    connect(more, &QPushButton::clicked, this, [this] {
        FormKVCallerPortSet ports(this);
        ports.exec();
    });
    page(QStringLiteral(" 4.통신포트 "))->addWidget(more);
    auto* away = new QFormLayout;
    text(QStringLiteral("MYCALL"), QStringLiteral("휴대폰"), away);
    // Replaces the object name that box gave the edit from its key.
    texts_[QStringLiteral("MYCALL")]->setObjectName(QStringLiteral("xEditMyCall"));
    page(QStringLiteral(" 8.외출중 알림 "))->addLayout(away);
    auto* names = new QFormLayout;
    text(QStringLiteral("FLDNA"), QStringLiteral("신규A"), names);
    text(QStringLiteral("FLDNB"), QStringLiteral("신규B"), names);
    texts_[QStringLiteral("FLDNA")]->setObjectName(QStringLiteral("xEditFldNA"));
    texts_[QStringLiteral("FLDNB")]->setObjectName(QStringLiteral("xEditFldNB"));
    QVBoxLayout* screen = page(QStringLiteral(" 9.화면표시 "));
    screen->addLayout(names);
    auto* screenGroup = new QButtonGroup(this);
    standard_ = new QRadioButton(QStringLiteral("표준화면을 사용합니다. "), this);
    narrow_ = new QRadioButton(QStringLiteral("가로방향(좌우)으로 좁은 화면을 사용합니다. "), this);
    screenGroup->addButton(standard_);
    screenGroup->addButton(narrow_);
    auto* lineGroup = new QButtonGroup(this);
    tenLines_ = new QRadioButton(QStringLiteral("10개"), this);
    sixLines_ = new QRadioButton(QStringLiteral(" 6개"), this);
    lineGroup->addButton(tenLines_);
    lineGroup->addButton(sixLines_);
    // Each button is inserted at the top, so the four end up in reverse order (sixLines_,
    // tenLines_, narrow_, standard_) above the page's check boxes and name edits.
    for (QWidget* w : std::initializer_list<QWidget*>{standard_, narrow_, tenLines_, sixLines_})
        screen->insertWidget(0, w);
    // The stretches come after every control so each page's controls stay at its top. The operator
    // pages are added later and are not in pageLayouts.
    for (QVBoxLayout* l : pageLayouts)
        l->addStretch(1);
    addOperatorPages();

    // What was read, shown.
    if (QRadioButton* model = models_.value(settings_.value(QStringLiteral("CIDIS"))))
        model->setChecked(true);
    (settings_.value(QStringLiteral("SCRIS")) == QLatin1String("2") ? narrow_ : standard_)->setChecked(true);
    (settings_.value(QStringLiteral("LINIS")) == QLatin1String("11") ? tenLines_ : sixLines_)->setChecked(true);
    // The tray button and the restored window exclude each other; the away alert the pop-up.
    connect(switches_[QStringLiteral("TOPON")], &QCheckBox::toggled, this, [this](bool on) {
        // Only checking acts: unchecking one leaves the other as it is, so both may be off.
        if (on)
            switches_[QStringLiteral("SCRON")]->setChecked(false);
    });
    connect(switches_[QStringLiteral("SCRON")], &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            switches_[QStringLiteral("TOPON")]->setChecked(false);
    });
    connect(switches_[QStringLiteral("OKCALL")], &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            switches_[QStringLiteral("BIGON")]->setChecked(false);
    });

    // F3 and F4 reach into the operator pages, which addOperatorPages has already created by this
    // point.
    keys_ = new KeyMap(this);
    // F3 shows the passwords in clear, F4 masks them again.
    keys_->bind(Qt::Key_F3, [this] {
        kt_->showPassword(true);
        lg_->showPasswords(true);
    });
    keys_->bind(Qt::Key_F4, [this] {
        kt_->showPassword(false);
        lg_->showPasswords(false);
    });
    layout->addLayout(makeDialogButtons(this, *keys_, QStringLiteral("   저장[F12]"), QStringLiteral("  취소[Esc]"),
                                        [this] { save(); })
                          .row);
    pages_->setCurrentIndex(0);
    resize(1000, 560);
}

void FormKVCallerSet::addOperatorPages()
{
    kt_ = new KtPage(pages_);
    lg_ = new LgPage(pages_);
    // Indexes 4 and 5 fall right after " 4.통신포트 " at index 3, so the tab numbers read 1 to 9 in
    // order.
    pages_->insertTab(4, kt_, QStringLiteral(" 5. KT OPEN API "));
    pages_->insertTab(5, lg_, QStringLiteral(" 6.인터넷전화(070) "));
    const OperatorAccounts accounts = readOperatorAccounts(CallerSettings::Defaults::Window);
    kt_->load(accounts);
    lg_->load(accounts);
    // The pages' own clients start logged out, and are logged out however the window closes.
    kt_->logout();
    lg_->logout();
    connect(this, &QDialog::finished, this, [this] {
        kt_->closeDown();
        lg_->logout();
    });
}

// Copies both pages into accounts, then checks each ID and password in order: the KT pair first,
// then the nine internet-phone lines, each number before its password. The first entry that
// encodeShifted refuses switches to its page, takes focus and is reported, so only one message
// appears.
bool FormKVCallerSet::operatorAccounts(OperatorAccounts& accounts)
{
    kt_->store(accounts);
    lg_->store(accounts);
    // Every ID and password is stored shifted, which only printable ASCII survives.
    struct Check {
        TxEdit* box;
        QString what;
        QWidget* page;
    };
    std::vector<Check> checks{{kt_->userBox(), QStringLiteral("KT 아이디"), kt_},
                              {kt_->passwordBox(), QStringLiteral("KT 비밀번호"), kt_}};
    for (int n = 1; n <= 9; ++n) {
        checks.push_back({lg_->idBox(n), QStringLiteral("인터넷전화 회선%1 전화번호").arg(n, 2, 10, QLatin1Char('0')), lg_});
        checks.push_back({lg_->passwordBox(n), QStringLiteral("인터넷전화 회선%1 비밀번호").arg(n, 2, 10, QLatin1Char('0')), lg_});
    }
    for (const Check& c : checks) {
        QString stored;
        // The encoded text is discarded; the call only tests whether the box's text can be
        // encoded.
        if (!encodeShifted(c.box->text(), stored)) {
            pages_->setCurrentWidget(c.page);
            c.box->setFocus();
            ShowMessageOK(shiftRefusal(c.what));
            return false;
        }
    }
    return true;
}

void FormKVCallerSet::save()
{
    OperatorAccounts accounts;
    // Accounts are checked before settings_ is touched, so a refused entry changes neither
    // settings_ nor either file.
    if (!operatorAccounts(accounts))
        return;   // says which box and stays open
    // If no model button is checked, for example because the stored CIDIS matched no code, model
    // stays empty and an empty value is stored.
    QString model;
    for (auto it = models_.begin(); it != models_.end(); ++it)
        if (it.value()->isChecked())
            model = it.key();
    settings_.set(QStringLiteral("CIDIS"), model);
    // Every check box is written as Y or N, whether or not the user changed it.
    for (auto it = switches_.begin(); it != switches_.end(); ++it)
        settings_.set(it.key(), it.value()->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    for (auto it = texts_.begin(); it != texts_.end(); ++it)
        settings_.set(it.key(), it.value()->text());
    // On load only "2" reads as narrow and only "11" as ten lines; anything else reads as standard
    // and six. These lines therefore always store one of the two values each.
    settings_.set(QStringLiteral("SCRIS"), narrow_->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    settings_.set(QStringLiteral("LINIS"), tenLines_->isChecked() ? QStringLiteral("11") : QStringLiteral("06"));
    // The window keys are written first. If that write fails, the accounts are not written. If the
    // accounts fail, the window keys are already written and the dialog stays open.
    if (!ShowTableError(settings_.writeWindowKeys()) || !ShowTableError(writeOperatorAccounts(accounts)))
        return;   // says why and stays open
    accept();
}

} // namespace nq
