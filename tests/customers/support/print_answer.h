// A print job dialog that answers once for the user, on the installed printers: the
// target and range given, the other settings as a fresh PC has them; shown again it
// stops the run. Installed for the guard's lifetime.
//
//     PrintAnswer answer("PRT", "처음부터");
//     report.Print("...");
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
