/*
 * Each fake call first records its arguments in the public lists, then takes its answer from the
 * matching script through nextOf. Login and balance copy the scripted cash and unit price into
 * their out-parameters only when the code is 1. A Namoo send fills its error only when it fails,
 * and a Namoo balance fills its output only when balanceAnswer is set.
 */
#include "support/sms_component_fakes.h"

#include "platform/clock.h"

namespace nq::test {

int FakeSuremSms::login(const QString& id, const QString& password, QStringList& texts, int& c, int& unit)
{
    logins << id + "/" + password;
    const int code = nextOf(loginCodes, 1);
    if (code == 1) {
        // Only the first login text can be scripted, and the four entries after it are fixed
        // placeholders.
        texts = {loginText, "b", "c", "d", "e"};
        c = cash;
        unit = unitPrice;
    }
    return code;
}

int FakeSuremSms::balance(const QString& id, const QString& password, const QString& text, const QString& kind,
                          int& c, int& unit)
{
    balances << id + "/" + password + "/" + text + "/" + kind;
    const int code = nextOf(balanceCodes, 1);
    if (code == 1) {
        c = cash;
        unit = unitPrice;
    }
    return code;
}

int FakeSuremSms::sendSms(const Sms& call, int&, int&)
{
    sends.push_back(call);
    // The time comes from the platform clock, so under a fixed test clock every send records that
    // fixed time.
    sendTimes.push_back(currentDateTime());
    return nextOf(sendCodes, 1);
}

int FakeSuremMms::sendMms(const Mms& call)
{
    sends.push_back(call);
    return nextOf(codes, 1);
}

bool FakeNamoo::login(int, int, const QString& company, const QString& key, const QString& id, const QString& password)
{
    logins << company + "/" + key + "/" + id + "/" + password;
    return nextOf(loginAnswers, true);
}

bool FakeNamoo::send(const QString& reservation, const QString& recipient, const QString& sender, int,
                     const QString& message, int, Error& error)
{
    sends.push_back({reservation, recipient, sender, message});
    const bool ok = nextOf(sendAnswers, true);
    if (!ok)
        error = nextOf(sendErrors, Error{});
    return ok;
}

bool FakeNamoo::balance(Balance& out)
{
    // When balanceAnswer is false, out keeps whatever the caller passed in.
    if (balanceAnswer)
        out = amounts;
    return balanceAnswer;
}

} // namespace nq::test
