// The product register's rules over NQG.DBF: a product's name is its key (the
// ledger NQS.DBF names the product by it in NQS06), so no two products may share a
// name, and a product renamed takes its ledger rows along.
//
// Works through data sets of its own; never shows a message.
//
//     xb::Result<bool> taken = ProductNameTaken(name, products.recNo());
//     group_->save(table_, [&](QtTable& t) { return WriteProduct(t, writeBoundFields); });
#pragma once

#include "xbase/result.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace nq {

class QtTable;

inline constexpr const char* kProductNameTaken =
    "같은 제품명이 이미 등록되어 있습니다.\r\r다른 제품명을 입력하십시오.";

// Opens `products` (the product table, shared) in name order standing on the product
// of this name (trimmed): true when one has it.
xb::Result<bool> FindProduct(QtTable& products, const QString& name);

// Whether a product other than record `ownRecord` (0: none, for a new product) has
// this name (trimmed, compared as stored).
xb::Result<bool> ProductNameTaken(const QString& name, std::uint32_t ownRecord);

// Saves the product the table stands on, appended or locked by the caller (the
// entry group's save): `write` puts the window's values into it and, when they
// rename the product, every ledger row of the old name moves to the new one in one
// unit with it: a row that cannot be moved (another seat holds it) puts the rows
// moved before and the product's own fields back, so a product never parts from
// its rows. The rows move under the ledger's file lock, taken after the product's
// lock. When the new name had rows already (left by a product deleted earlier), the
// merged ledger's running stocks and the product's stock are counted again from the
// start in the same unit: stored with the rename or not at all.
xb::Status WriteProduct(QtTable& products, const std::function<xb::Status(QtTable&)>& write);

} // namespace nq
