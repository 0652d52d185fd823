// The party table of the paper tax invoices and statements, JHDOC.DBF: its field
// layout. The same table keeps the business details of companies (kind letter "C"
// in JHDOC35, the company's number in JHDOC01); its tags and opener are in the
// registry (table_registry.cpp, OpenTableJHDOC).
#pragma once

#include "xbase/schema.h"

namespace nq {

xb::FieldList invoicePartyFields();

} // namespace nq
