// FormNQScope01: asks for a registration-date scope of customers (one day, one
// month or a period) for the customer lists. It is the shared date scope dialog under
// its own place and caption; Enter in the period's first date goes to the second,
// Enter in the second (as in the day and month dates) goes to "설정[F12]".
// TxNQScope01 (tx_nq_scope01.h) shows it and keeps the answer.
#pragma once

#include "common/windows/form_kv_scope92.h"

namespace nq {

class FormNQScope01 : public FormKVScope92 {
public:
    explicit FormNQScope01(QWidget* parent = nullptr);
};

} // namespace nq
