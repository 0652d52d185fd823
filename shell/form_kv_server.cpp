/*
 * Builds the administrator's four-page settings dialog and moves its values between the widgets
 * and the settings files. The constructor lays out the pages and wires the buttons, then calls
 * load, which fills every widget from section SERVER of the per-PC ini and from the shared colour
 * choice. The colour page keeps the chosen colour in sample_, which changes only through setSample
 * so the shown box and the saved value agree. confirm writes the switches, the folder and the
 * title, then the colour choice, and stops at the first write that fails. Only a full save closes
 * the dialog with OK.
 */
#include "shell/form_kv_server.h"

#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/file_picker.h"
#include "common/settings/routines_files.h"
#include "common/settings/settings_files.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "shell/form_color_table.h"
#include "shell/form_main_nq.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nq {
namespace {

// A ready colour: a click copies its colour into the sample.
class Swatch : public QLabel {
public:
    // Converts the stored value once through colorFromWindowsValue and paints it as the label's
    // filled background inside a box frame.
    Swatch(const QString& name, quint32 value, std::function<void(QColor)> picked, QWidget* parent)
        : QLabel(parent), color_(colorFromWindowsValue(value)), picked_(std::move(picked))
    {
        setObjectName(name);
        setFixedSize(40, 24);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, color_);
        setPalette(p);
        setFrameShape(QFrame::Box);
    }

protected:
    // Any mouse button sets the sample. Unlike 색상변경, a swatch leaves the colour mode radio buttons
    // as they are.
    void mousePressEvent(QMouseEvent*) override { picked_(color_); }

private:
    QColor color_;
    std::function<void(QColor)> picked_;
};

// Creates the box on page, gives it the object name name and appends it to the page's column, so
// boxes show in the order they are made.
QCheckBox* checkBox(const char* name, const QString& text, QWidget* page, QVBoxLayout* layout)
{
    auto* box = new QCheckBox(text, page);
    box->setObjectName(QString::fromLatin1(name));
    layout->addWidget(box);
    return box;
}

void addLines(const QStringList& lines, QWidget* page, QVBoxLayout* layout)
{
    for (const QString& line : lines)
        layout->addWidget(new QLabel(line, page));
}

// Encodes a check box as the ini's switch text: checked writes "1" and unchecked writes "0",
// whatever text load had read.
QString switchValue(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

FormKVServer::FormKVServer(QWidget* parent)
    : PlacedDialog({}, 0, 0, parent)
{
    setObjectName(QStringLiteral("FormKVServer"));
    setWindowTitle(QStringLiteral(" 서버지정"));
    setWindowFlag(Qt::Tool);
    pages_ = new QTabWidget(this);

    auto* basic = new QWidget;
    auto* basicLayout = new QVBoxLayout(basic);
    homePage_ = checkBox("CheckBoxHomePage",
                         "1. 사용자 홈페이지의 고객정보와 연동합니다. ( 일반사용자는 지원되지 않는 내용입니다 )", basic,
                         basicLayout);
    // Disabled so the user cannot change it. load still sets it and confirm writes it back, so its
    // stored on or off passes through a save unchanged.
    homePage_->setEnabled(false);
    autoSave_ = checkBox("CheckBoxAutoSave",
                         "2. 실시간 자동저장 기능을 사용합니다. 처리속도가 떨어지는 반면 정전시에도 자료손실이 없습니다 ",
                         basic, basicLayout);
    dispFull_ = checkBox("CheckBoxDispFull",
                         "3. 전체화면(Full Screen)으로 시작합니다. 비선택시 화면상단에 메뉴바(MenuBar)만 보입니다.", basic,
                         basicLayout);
    appMode_ = checkBox("CheckBoxAppMode", "4. 프로그램의 제목을 다음과 같이 변경합니다.", basic, basicLayout);
    appMode_->setToolTip(QStringLiteral("프로그램을 종료 후 다시 시작해야 변경된 값이 반영됩니다."));
    appName_ = new TxEdit(basic);
    appName_->setObjectName(QStringLiteral("xEditAppName"));
    basicLayout->addWidget(appName_);
    dateShow_ = checkBox("CheckBoxDateShow", "5. 프로그램의 제목표시줄에 금일날짜를 표시합니다", basic, basicLayout);
    basicLayout->addStretch();
    pages_->addTab(basic, QStringLiteral(" 1.기본설정   "));

    auto* server = new QWidget;
    auto* serverLayout = new QVBoxLayout(server);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("경로명"), server));
    serverName_ = new TxEdit(server);
    serverName_->setObjectName(QStringLiteral("xEditServerName"));
    pathRow->addWidget(serverName_, 1);
    serverLayout->addLayout(pathRow);
    auto* auto_ = new QPushButton(QStringLiteral("현재위치로 지정"), server);
    auto_->setObjectName(QStringLiteral("BitBtnAuto"));
    auto* scan = new QPushButton(QStringLiteral("네트워크 검색"), server);
    scan->setObjectName(QStringLiteral("BitBtnScan"));
    auto* pathButtons = new QHBoxLayout;
    pathButtons->addWidget(auto_);
    pathButtons->addWidget(scan);
    pathButtons->addStretch();
    serverLayout->addLayout(pathButtons);
    // The share form "//host/share" opens only on Windows; elsewhere a share is a
    // mounted folder, named like any other.
    addLines({"개인용버전을 사용하는 경우 [ 현재위치로 지정 ]을 누르면 자동으로 지정됩니다.",
              "네트웍버전을 사용하는 경우 서버자리에서는 [ 현재위치로 지정 ]을 누르면 자동으로 지정됩니다.",
              "네트웍버전을 사용하는 경우 클라이언트에서는 [ 네트워크 검색 ]을 눌러 서버를 검색하여",
              "경로명을 //컴퓨터이름/공유폴더명 또는 //192.168.10.7/공유폴더명 형식으로 지정합니다.",
              "웹버전(NAS)을 사용하는 경우 웹하드경로를 지정하면 됩니다. 이 기능은 외부의 다른 사무실에서",
              "프로그램을 공유하여 사용하는 서비스입니다. "},
             server, serverLayout);
    serverLayout->addStretch();
    pages_->addTab(server, QStringLiteral(" 2.서버경로지정   "));

    auto* colors = new QWidget;
    auto* colorLayout = new QVBoxLayout(colors);
    const char* radioNames[] = {"RadioButtonC1", "RadioButtonC2", "RadioButtonC3"};
    const QString radioTexts[] = {"1. 색상기능을 사용하지 않습니다. (  회색바탕에 검정글씨로 나타납니다  )",
                                  "2. 화면의 색상을 자동으로 변경해주는 기능을 사용합니다.",
                                  "3. 오른쪽에 보이는 것과 같은 색상을 사용합니다."};
    // The three radio buttons share the colors page as their parent, so Qt makes them exclusive.
    // Index i stands for stored mode i + 1.
    for (int i = 0; i < 3; ++i) {
        colorMode_[i] = new QRadioButton(radioTexts[i], colors);
        colorMode_[i]->setObjectName(QString::fromLatin1(radioNames[i]));
        colorLayout->addWidget(colorMode_[i]);
    }
    auto* sampleRow = new QHBoxLayout;
    colorSample_ = new QLineEdit(colors);
    colorSample_->setObjectName(QStringLiteral("EditColor"));
    colorSample_->setReadOnly(true);
    colorSample_->setFixedWidth(80);
    sampleRow->addWidget(colorSample_);
    auto* change = new QPushButton(QStringLiteral("색상변경"), colors);
    change->setObjectName(QStringLiteral("SpeedButtonColor"));
    sampleRow->addWidget(change);
    // Each swatch reports its colour through setSample, the same path the colour dialog uses.
    const std::pair<const char*, quint32> swatches[] = {
        {"StaticTextC01", 0xFFEFE3}, {"StaticTextC02", 0xFFEEEE}, {"StaticTextC03", 0xF5BE9E}};
    for (const auto& [name, value] : swatches)
        sampleRow->addWidget(new Swatch(QString::fromLatin1(name), value, [this](QColor c) { setSample(c); }, colors));
    sampleRow->addStretch();
    colorLayout->addLayout(sampleRow);
    auto* showColors = new QPushButton(QStringLiteral("사용중인 색상들 보기"), colors);
    showColors->setObjectName(QStringLiteral("SpeedButtonShowColor"));
    colorLayout->addWidget(showColors);
    colorLayout->addStretch();
    pages_->addTab(colors, QStringLiteral(" 3.화면색상지정   "));

    auto* web = new QWidget;
    auto* webLayout = new QVBoxLayout(web);
    autoBack_ = checkBox("CheckBoxAutoBack", "1. 웹서버에 자료보관 기능을 사용합니다.", web, webLayout);
    // Nothing backs up by itself: the web backup is run from the backup window.
    addLines({"\"웹서버백업\" 서비스는 PC에 저장된 고객자료를 웹서버에 보관하는 기능입니다.",
              "바이러스나 하드디스크 고장으로 인한 자료손실을 방지할 수 있습니다.",
              "웹서버백업은 자료보관(백업) 화면에서 \"웹서버에 백업을 합니다\"를 선택하고 백업하면 실행됩니다."},
             web, webLayout);
    webLayout->addStretch();
    pages_->addTab(web, QStringLiteral(" 4.웹서버백업 "));
    // Opens on the server path page, the second tab.
    pages_->setCurrentIndex(1);

    auto* keys = new KeyMap(this);
    auto* help = keys->add(Qt::Key_F1, QStringLiteral("도움말[F1]"),
                           [] { OpenHelpPage(QStringLiteral("u_cow132"), QStringLiteral("u")); });
    auto* save = keys->add(Qt::Key_F12, QStringLiteral("저장[F12]"), [this] { confirm(); });
    auto* cancel = keys->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);

    // Fills the folder with programFolder, the same value load falls back to.
    connect(auto_, &QPushButton::clicked, this, [this] { serverName_->setText(programFolder()); });
    connect(scan, &QPushButton::clicked, this, &FormKVServer::scanNetwork);
    connect(change, &QPushButton::clicked, this, [this] {
        // An invalid colour means the dialog was cancelled and changes nothing. A picked colour
        // also selects the third mode, the choice that uses the sample's colour.
        const QColor chosen = onPickColor(sample_);
        if (!chosen.isValid())
            return;
        setSample(chosen);
        colorMode_[2]->setChecked(true);
    });
    connect(showColors, &QPushButton::clicked, this, [this] {
        // Shown modally and destroyed when exec returns.
        FormColorTable table(this);
        table.exec();
    });
    // Set before load and replaceable afterwards, because it is called only from the 색상변경 click.
    onPickColor = [this](const QColor& current) { return QColorDialog::getColor(current, this); };
    // Runs last, once every widget it fills exists.
    load();
}

void FormKVServer::load()
{
    std::ignore = ensureSettingsFolder();   // made for the save to come; the reads give their defaults without it
    const IniFile ini = programUserIni();
    const QString section = QString::fromLatin1(kServerSection);
    const auto read = [&](const char* key, const QString& fallback) {
        return ini.readString(section, QString::fromLatin1(key), fallback);
    };
    // A missing or blank ServerName falls back to programFolder. For example, "  " trims to empty
    // and shows the program folder instead.
    const QString folder = read("ServerName", programFolder()).trimmed();
    serverName_->setText(folder.isEmpty() ? programFolder() : folder);
    appName_->setText(read("AppName", applicationTitle()));
    // Each switch below is on only when its text is exactly "1", so a stored "Y" reads as off and
    // is saved back as "0". The defaults differ per key.
    homePage_->setChecked(read("HomePageMode", QStringLiteral("0")) == u"1");
    // Only "0" turns full commit off, so every other value shows as on.
    autoSave_->setChecked(read("AutoSaveMode", QStringLiteral("1")) != u"0");
    dispFull_->setChecked(read("DispFullMode", QStringLiteral("1")) == u"1");
    appMode_->setChecked(read("AppMode", QStringLiteral("0")) == u"1");
    dateShow_->setChecked(read("DateShowMode", QStringLiteral("1")) == u"1");
    autoBack_->setChecked(read("AutoBackMode", QStringLiteral("1")) == u"1");

    // The same reading as the windows' colour, so an unchanged save keeps it.
    const FormColorChoice colour = ReadFormColorChoice();
    // Maps mode "1" to the first button, "2" to the second, and any other text, "3" included, to
    // the third. confirm maps back the same way, so an unknown mode is saved as "3".
    colorMode_[colour.mode == u"1" ? 0 : colour.mode == u"2" ? 1 : 2]->setChecked(true);
    setSample(colour.user);
}

// This is the single place sample_ changes, so the colour shown in the read-only field and the one
// confirm saves stay the same. QPalette::Base is the line edit's background.
void FormKVServer::setSample(const QColor& color)
{
    sample_ = color;
    QPalette p = colorSample_->palette();
    p.setColor(QPalette::Base, color);
    colorSample_->setPalette(p);
}

// Lets the user pick any file inside the wanted folder and keeps only that folder with a trailing
// slash: choosing /mnt/data/KVUSER.INI sets /mnt/data/. The picker starts from the current trimmed
// path, and cancelling it leaves the path as it was.
void FormKVServer::scanNetwork()
{
    FileRequest request;
    request.kind = FileRequest::Open;
    request.proposal = serverName_->text().trimmed();
    request.filter = QStringLiteral("서버설정파일 (*.ini);;데이타베이스화일(*.dbf) (*.dbf);;모든화일(*.*) (*)");
    const QString chosen = PickFile(this, request);
    if (!chosen.isEmpty())
        serverName_->setText(QFileInfo(chosen).absolutePath() + QLatin1Char('/'));
}

void FormKVServer::confirm()
{
    const QString section = QString::fromLatin1(kServerSection);
    // The user asked for these settings (the data folder among them): one not kept
    // is told, and the dialog stays.
    xb::Status saved = ensureSettingsFolder();
    // Each step runs only when the previous one succeeded, so saved ends up holding the first
    // failing status, which the message then shows.
    if (saved)
        saved = programUserIni().writeStrings({
            {section, QStringLiteral("ServerName"), serverName_->text()},
            {section, QStringLiteral("AppName"), appName_->text()},
            {section, QStringLiteral("AppMode"), switchValue(appMode_)},
            {section, QStringLiteral("HomePageMode"), switchValue(homePage_)},
            {section, QStringLiteral("AutoSaveMode"), switchValue(autoSave_)},
            {section, QStringLiteral("DispFullMode"), switchValue(dispFull_)},
            {section, QStringLiteral("DateShowMode"), switchValue(dateShow_)},
            {section, QStringLiteral("AutoBackMode"), switchValue(autoBack_)},
        });
    // Radio indexes 0, 1 and 2 become modes "1", "2" and "3", the reverse of load's mapping.
    const QString mode = colorMode_[0]->isChecked() ? QStringLiteral("1")
                         : colorMode_[1]->isChecked() ? QStringLiteral("2")
                                                      : QStringLiteral("3");
    if (saved)
        saved = WriteFormColorChoice({mode, sample_});
    if (!saved) {
        ShowMessageOK(QStringLiteral("환경설정을 저장하지 못했습니다.\r\r") + messageOf(saved));
        return;
    }
    // Reached only after every write succeeded.
    accept();
}

} // namespace nq
