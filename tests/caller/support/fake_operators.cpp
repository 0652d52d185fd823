/*
 * Fakes that log each operation to `calls` as a line of text and serve lists the test fills.
 * FakeOperators hands two factories to ScopedOperatorClients, so every client made while it lives
 * is a fake. It keeps each one in kts_ or lgs_ in the order made, where the test can reach it.
 */
#include "support/fake_operators.h"

#include <algorithm>

namespace nq::test {

int FakeKtClient::login(int kind, const QString& key, const QString& user, const QString& password)
{
    calls << QStringLiteral("login %1 %2 %3 %4").arg(kind).arg(key, user, password);
    return loginCode;
}

template <class Item>
std::vector<Item> slice(const std::vector<Item>& all, int from, int count)
{
    // Negative `from` and `count` count as zero, and both ends are capped at the list's size: five
    // items with from 3 and count 10 give items 3 and 4, and from 9 gives an empty list.
    const auto first = std::min(all.size(), std::size_t(std::max(from, 0)));
    const auto last = std::min(all.size(), first + std::size_t(std::max(count, 0)));
    return {all.begin() + std::ptrdiff_t(first), all.begin() + std::ptrdiff_t(last)};
}

std::vector<KtMissedCall> FakeKtClient::missedCalls(int, int from, int count)
{
    return slice(missedCallList, from, count);
}

std::vector<KtMissedMessage> FakeKtClient::missedMessages(int, int from, int count)
{
    return slice(missedMessageList, from, count);
}

void FakeKtClient::acknowledgeCall(const QString& sequence)
{
    calls << "ack " + sequence;
    // Every entry with that sequence leaves the list, so later counts and pages shrink.
    std::erase_if(missedCallList, [&](const KtMissedCall& c) { return c.sequence == sequence; });
}

void FakeKtClient::acknowledgeMessage(const QString& sequence)
{
    calls << "ackS " + sequence;
    std::erase_if(missedMessageList, [&](const KtMissedMessage& m) { return m.sequence == sequence; });
}

bool FakeLgLine::login(const QString& number, const QString& password, const QString& empty)
{
    calls << QStringLiteral("login %1 %2 %3").arg(number, password, empty);
    return loginAnswer;
}

void FakeLgLine::makeCall(const QString& number, const QString& a, const QString& b)
{
    calls << QStringLiteral("call %1%2%3").arg(number, a, b);
}

FakeOperators::FakeOperators()
    : guard_({[this] {
                  auto kt = std::make_unique<FakeKtClient>();
                  // Only a raw pointer is kept; ownership passes to whoever called the factory.
                  kts_.push_back(kt.get());
                  return std::unique_ptr<IKtClient>(std::move(kt));
              },
              [this](int line) {
                  auto lg = std::make_unique<FakeLgLine>(line);
                  lgs_.push_back(lg.get());
                  return std::unique_ptr<ILgLine>(std::move(lg));
              }})
{
}

} // namespace nq::test
