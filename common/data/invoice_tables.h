// The tables of the paper tax invoices and statements: the parties, JHDOC.DBF, and
// their item lines, JHDOCLST.DBF, and of the tax-invoice register: their field layouts. The same table keeps the business details of companies (kind letter "C"
// in JHDOC35, the company's number in JHDOC01); its tags and opener are in the
// registry (table_registry.cpp, OpenTableJHDOC).
#pragma once

#include "xbase/schema.h"

namespace nq {

xb::FieldList invoicePartyFields();

// The item lines of the paper documents, JHDOCLST.DBF: party number, document number,
// trade date (year, month, day), item, product details, unit price, quantity, supply
// amount, rate, VAT and the VAT-included mark. The amounts hold ten digits and a sign.
xb::FieldList invoiceLineFields();

// The tax-invoice register: one header per document, KVTAX.DBF (number, issue date,
// party, six amounts of eleven digits and a sign, notes, issue kind, payment,
// contact, the e-invoice result, key and state, search key, selection tag), and up
// to 20 item lines per document, KVTAXB.DBF (document number and slot character,
// date, item, product details, unit price, quantity, supply, VAT-included mark, VAT,
// unit). Tags and openers are in the registry (OpenTableKVTAX, OpenTableKVTAXB).
xb::FieldList registerHeaderFields();
xb::FieldList registerLineFields();

} // namespace nq
