// NQCaller: the program entry. One instance per PC (a second start raises the
// first and ends); creates the tray window and the call window, hands SMS jobs to
// the vendor windows as NQRun does, and runs the message loop.
#include "caller/call_commands.h"
#include "caller/call_reactions.h"
#include "caller/caller_operators.h"
#include "caller/form_kv_caller_big.h"
#include "caller/form_kv_caller_main.h"
#include "caller/form_kv_caller_yn.h"
#include "caller/form_main_nq_caller.h"
#include "caller/serial_call_source.h"
#include "caller/single_instance.h"
#include "common/module_hooks.h"
#include "common/widgets/program_start.h"
#include "messaging/form_kv_sms_msoft_call.h"
#include "messaging/form_kv_sms_munjane.h"
#include "messaging/form_kv_sms_namoo_call.h"
#include "messaging/form_kv_sms_surem_call.h"
#include "messaging/tx_sms_dispatch.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    nq::PrepareWindowedProgram();
    nq::SingleInstance instance(QStringLiteral("NQCaller"));
    // A second start raises the first and ends (1 when the first did not answer).
    if (const auto claim = instance.claim(); claim != nq::SingleInstance::Claim::Mine)
        return claim == nq::SingleInstance::Claim::Raised ? 0 : 1;
    // The application's title as its name, not its display name: Qt would append a
    // display name to every window title, and the captions stay as they are.
    QApplication::setApplicationName(QStringLiteral("발신자표시(CID)"));
    app.setQuitOnLastWindowClosed(false);

    nq::FormKVCallerMain calls;
    calls.addSource(std::make_unique<nq::SerialCallSource>());   // first: the devices open before the operator clients
    calls.addSource(std::make_unique<nq::CallerOperators>(calls));
    nq::FormMainNQCaller main(calls);
    nq::FormKVCallerBig big;
    nq::FormKVCallerYN question;
    nq::CallReactions reactions(calls, &main, &question, &big);
    reactions.attach();
    nq::CallCommands commands(calls, &reactions);
    nq::FormKVSmsNamooCall namoo;
    nq::FormKVSmsSuremCall surem;
    nq::FormKVSmsMSoftCall msoft;
    nq::FormKVSmsMunjane munjane;
    for (auto* vendor : std::initializer_list<QWidget*>{&namoo, &surem, &msoft, &munjane})
        vendor->setAttribute(Qt::WA_QuitOnClose, false);
    namoo.registerWithDispatcher();
    surem.registerWithDispatcher();
    msoft.registerWithDispatcher();
    munjane.registerWithDispatcher();
    nq::moduleHooks().sendSms = [](nq::TxSMS& job) { return nq::SendSms(job); };
    instance.onRaise = [&main] { main.bringBack(); };
    main.show();
    return app.exec();
}
