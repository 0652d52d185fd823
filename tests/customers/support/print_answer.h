// The print job dialog answered once, for the tests of customer prints: the given
// target and range on the installed printers, then "EXIT" for any further job.
#pragma once

#include <QString>

namespace nq::test {

class PrintAnswer {
public:
    PrintAnswer(const QString& target, const QString& range);
    ~PrintAnswer();
    PrintAnswer(const PrintAnswer&) = delete;
    PrintAnswer& operator=(const PrintAnswer&) = delete;

private:
    bool answered_ = false;
};

} // namespace nq::test
