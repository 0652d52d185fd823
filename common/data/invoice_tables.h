// The tables of the paper tax invoices and statements: the parties, JHDOC.DBF, and
// their item lines, JHDOCLST.DBF: their field layouts. The same table keeps the business details of companies (kind letter "C"
// in JHDOC35, the company's number in JHDOC01); its tags and opener are in the
// registry (table_registry.cpp, OpenTableJHDOC).
#pragma once

#include "xbase/schema.h"

namespace nq {

xb::FieldList invoicePartyFields();

// The item lines of the paper documents, JHDOCLST.DBF: party number, document number,
// trade date (year, month, day), item, specification, unit price, quantity, supply
// amount, rate, VAT and the VAT-included mark. The amounts hold ten digits and a sign.
xb::FieldList invoiceLineFields();

} // namespace nq
