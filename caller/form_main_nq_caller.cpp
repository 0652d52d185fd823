#include "caller/form_main_nq_caller.h"

#include "caller/caller_records.h"
#include "common/data/customer_tables.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "xbase/lock_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>

namespace nq {

namespace {

const QString kMismatch = QStringLiteral(
    "프로그램 버전과 데이타베이스 버전이 일치하지 않아 발신자표시 서비스는\r"
    "지원되지 않습니다. 프로그램내에서 열려있는 모든 창을 닫고 { 환경정보-시스템점검 }에서\r"
    "정밀검사를 하면 문제가 해결됩니다.");

bool isCharacter(QtTable& table, const char* field)
{
    if (!table.isOpen())
        return false;
    const int at = table.engine().fieldIndex(field);
    return at >= 0 && table.engine().field(at).type == xb::FieldType::Character;
}

// Another seat's hold or a failing read passes; anything else is a log of another make.
bool transient(const xb::Status& s)
{
    return s.kind() == xb::ErrorKind::Busy || s.kind() == xb::ErrorKind::IO;
}

} // namespace

FormMainNQCaller::FormMainNQCaller(FormKVCallerMain& calls, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      window_(calls)
{
    setObjectName(QStringLiteral("FormMainNQCaller"));
    setWindowTitle(QStringLiteral(" 포인트관리(CID)"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    button_ = new QPushButton(QStringLiteral("발신자표시"), this);
    button_->setObjectName(QStringLiteral("SpeedButtonCaller"));
    layout->addWidget(button_);
    setFixedSize(221, 44);
    connect(button_, &QPushButton::clicked, this, [this] { buttonClicked(); });
    // At the right edge, 30 from the top: the frame's right border meets the work
    // area's right edge (the frame is wider than the window it surrounds).
    if (const QScreen* screen = QApplication::primaryScreen())
        PlaceFrameAt(this, QPoint(screen->availableGeometry().right() + 1 - width(), 30));

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
        tray_->setObjectName(QStringLiteral("CoolTrayIcon1"));
        tray_->setToolTip(QStringLiteral("CID"));
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("화면 보이기"), this, [this] { bringBack(); });
        menu->addAction(QStringLiteral("화면 감추기"), this, [this] { hideToTray(); });
        menu->addSeparator();
        menu->addAction(QStringLiteral("종료"), this, [this] { close(); });
        tray_->setContextMenu(menu);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            if (why == QSystemTrayIcon::DoubleClick || why == QSystemTrayIcon::Trigger)
                bringBack();
        });
        tray_->show();
    }
}

FormMainNQCaller::~FormMainNQCaller() = default;

xb::Status FormMainNQCaller::openCallLog()
{
    xb::Status s;
    {
        // Another seat holding the log alone (the system check, a repair) fails the
        // open at once: the window shows what it can, and the poll tries again.
        const xb::LockWaitLimit never(CallLog::kLockWaitMs);
        s = OpenTableKVCIDT(DataFolder, calls_, false, false);
    }
    if (s)
        xb::setLockWait(calls_.engine(), CallLog::kLockWaitMs);
    return s;
}

xb::Status FormMainNQCaller::reopenCallLog()
{
    const xb::Status s = openCallLog();
    if (!s || isCharacter(calls_, "CIDSNUM"))
        return s;
    stopService();
    return xb::Status::failure(xb::ErrorKind::BadInput, "KVCIDT.DBF: 프로그램 버전과 데이타베이스 버전이 일치하지 않습니다");
}

void FormMainNQCaller::stopService()
{
    ShowMessageOK(kMismatch);
    window_.reopenCallTable = nullptr;   // the log stays closed: the poll does nothing
    calls_.close();
    companies_.close();
    button_->setEnabled(false);
}

void FormMainNQCaller::BindCallerEvents()
{
    CallerHooks& h = window_.hooks;
    h.OnLookupCaller = [this](const QString& number, const QString&, CallerData& out) {
        // A lookup that fails leaves the caller unregistered; the call is logged anyway.
        std::ignore = LookupCaller(customers_, companies_, number, out);
    };
    h.OnOpenRecord = [](const QString&, const QString& phone, const QString& seri, const QString& mode,
                        const QString&, const QString& callKey) {
        return OpenCallerRecord(phone, seri, mode, callKey);
    };
    h.OnNewCustomer = [](const QString& phone, const QString&, const QString& callKey) {
        return NewCustomerFromCall(phone, callKey);
    };
    h.OnNewCompany = [](const QString& phone, const QString&, const QString& callKey) {
        return NewCompanyFromCall(phone, callKey);
    };
    h.OnConsultation = [](const QString& seri, const QString& name, const QString& phone, const QString& mode) {
        return NewConsultationFromCall(seri, name, phone, mode);
    };
    h.OnRecordExists = [this](const QString& seri, const QString& mode) {
        return CallerRecordExists(customers_, companies_, seri, mode);
    };
    h.OnLoadMemo = LoadCallerMemo;
    h.OnSaveMemo = SaveCallerMemo;
    window_.setCallTable(&calls_);
    window_.CallerButton = button_;
    window_.reopenCallTable = [this] { return reopenCallLog(); };
    window_.log().setLookup([this](const QString& number) {
        CallerData data;
        window_.hooks.OnLookupCaller(number, window_.settings().value(QStringLiteral("ADDNO")), data);
        return data;
    });

    const xb::Status log = openCallLog();
    bool mismatch = log ? !isCharacter(calls_, "CIDSNUM") : !transient(log);
    if (!mismatch) {
        const xb::Status corp = OpenTableKVC(DataFolder, companies_, false, false);
        if (corp) {
            mismatch = !companies_.setOrder(QStringLiteral("KVM65")) || !isCharacter(companies_, "KVM64");
        } else {
            mismatch = !transient(corp);
        }
    }
    if (mismatch) {
        stopService();
        window_.show();
        return;
    }
    button_->setEnabled(true);
    if (OpenTableNQM(DataFolder, customers_, true, false))
        std::ignore = customers_.setOrder(QStringLiteral("KVM65"));   // the lookup walks in this order when it can
    window_.show();
    window_.OpenDevices(true);
    // A log another seat holds: the grid shows the calls waiting in the spool, the
    // window says why the rest is missing, and the poll opens the log when it can.
    if (!log)
        window_.showLogProblem(log);
}

void FormMainNQCaller::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (bound_)
        return;
    bound_ = true;
    DataFolder = GetDataFolder();
    BindCallerEvents();
}

void FormMainNQCaller::closeEvent(QCloseEvent* event)
{
    WaitCursor hourglass;
    customers_.close();
    companies_.close();
    window_.setCallTable(nullptr);
    calls_.close();
    event->accept();
    QApplication::quit();
}

void FormMainNQCaller::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_)
        hideToTray();
}

void FormMainNQCaller::bringBack()
{
    showNormal();
    raise();
    activateWindow();
    window_.bringUp();
}

void FormMainNQCaller::hideToTray()
{
    // Without a notification area a hidden window could not be found again.
    if (!tray_)
        return;
    hide();
    tray_->showMessage(QStringLiteral("도움말"),
                       QStringLiteral("창을 닫거나 최소화시켜도 이곳에서 실행되고있으므로\n"
                                      "완전히 종료하려면 이곳에서 종료해야합니다."),
                       QSystemTrayIcon::Information, 10000);
}

void FormMainNQCaller::buttonClicked()
{
    if (button_->text().trimmed() == QStringLiteral("발신자표시")) {
        window_.bringUp();
        return;
    }
    if (!LastSeri.isEmpty())
        OpenCallerRecord(LastPhone, LastSeri.trimmed().rightJustified(10, QLatin1Char(' ')), LastMode, LastCallKey);
    else if (CheckWriteRight(WriteRight::Add))   // a new customer is an add in NQRun
        NewCustomerFromCall(LastPhone, LastCallKey);
}

} // namespace nq
