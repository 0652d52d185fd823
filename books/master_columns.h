// The grid columns of the money books' master tables (bank accounts, loans, cards),
// shared by their list and pick windows.
#pragma once

namespace nq {

struct WindowColumns;

const WindowColumns& BankAccountColumns();
const WindowColumns& LoanColumns();
const WindowColumns& CardColumns();

} // namespace nq
