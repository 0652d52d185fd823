// Where calls come from: a serial caller-ID device, an operator's client, a test.
// A source hands every call it recognises to `deliver` (the call window's
// LogIncomingCall) on the GUI thread, and may write status lines into the left
// pane through `status`. The call window owns its sources: it starts them in
// OpenDevices and stops them before the settings are read again.
//
//     class SerialSource : public CallSource { ... deliver(call); ... };
//     window.addSource(std::make_unique<SerialSource>(port, model));
#pragma once

#include "caller/call_log.h"
#include "caller/caller_settings.h"

#include <QString>

#include <functional>

namespace nq {

class CallSource {
public:
    virtual ~CallSource() = default;
    // Opens the device or logs in, by the settings; status lines go to `status`.
    virtual void start(const CallerSettings& settings) = 0;
    // Closes the device or logs out (before the settings are read again).
    virtual void stop() = 0;
    // The device test ("점검"): asks the device to answer; the answer comes back as
    // status lines. Sources without a test do nothing.
    virtual void test(const CallerSettings& settings) { (void)settings; }

    std::function<void(const IncomingCall& call)> deliver;
    std::function<void(const QString& line)> status;
};

} // namespace nq
