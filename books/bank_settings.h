// The bank book's settings, KVBANK.INI in the data folder's LOG (one file for every
// PC), section SET: BANKSTAT "1" keeps a balance per bank, anything else one over all
// banks; BANKAUTO "Y" runs the balance after every save and delete. Each reader
// opens the file, reads its key and closes it.
#pragma once

#include "xbase/result.h"

namespace nq {

bool IsBankBalancePerBank();
bool IsBankBalanceAuto();
// Writes both keys (the LOG folder is made when missing).
[[nodiscard]] xb::Status WriteBankSettings(bool perBank, bool autoBalance);

} // namespace nq
