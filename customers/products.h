// The product register's rules over NQG.DBF: a product's name is its key (the
// ledger NQS.DBF names the product by it in NQS06), so no two products may share a
// name, and a product renamed takes its ledger rows along.
//
// Works through data sets of its own; never shows a message.
//
//     xb::Result<bool> taken = ProductNameTaken(name, products.recNo());
//     ...save the product...
//     xb::Status moved = RenameProductLedger(oldName, newName);
#pragma once

#include "xbase/result.h"

#include <QString>

#include <cstdint>

namespace nq {

inline constexpr const char* kProductNameTaken =
    "같은 제품명이 이미 등록되어 있습니다.\r\r다른 제품명을 입력하십시오.";

// Whether a product other than record `ownRecord` (0: none, for a new product) has
// this name (trimmed, compared as stored).
xb::Result<bool> ProductNameTaken(const QString& name, std::uint32_t ownRecord);

// Moves every ledger row of the old name to the new one. When the new name had
// rows already (left by a product deleted earlier), the product's running stock is
// recalculated over the merged ledger. Nothing happens when the names are equal or
// either is blank.
xb::Status RenameProductLedger(const QString& oldName, const QString& newName);

} // namespace nq
