// KVModelimport: the rows of a workbook into the shipment table, as the row hook of
// the import window. Columns A to I are the first and last serial, the ship date (any
// way people write it), model, product details, importer, map serial, dealer number
// (made 10 wide, right-aligned, like the company number) and dealer name.
//
// A row is known by its whole first serial: "SN1" is not "SN100". Under "skip" (and
// "init", after the table was emptied) a known serial is left out; under "over" its
// row is written over. Every stored row gets the full search key, so the shipment
// search finds imported rows by any of its words. Emptying the shared table ("init")
// needs the delete and the administrator rights.
//
//     KVModelimport import(table);
//     ShowTableError(import.Run(this));
#pragma once

#include "common/windows/form_excel2_dbf.h"
#include "xbase/bulk_commit.h"
#include "xbase/result.h"

#include <optional>

class QWidget;

namespace nq {

class QtTable;

inline constexpr const char* kShipmentInitRefused =
    "기존 출고자료를 모두 삭제하려면 삭제 권한과 관리자 권한이 모두 필요합니다.";

class KVModelimport {
public:
    explicit KVModelimport(QtTable& table) : table_(table) {}

    // One sheet row: "E" blank, "D" a known serial left out, "N" stored, or
    // RefusedRow(why): a serial or dealer number wider than its field (never cut), a
    // row another seat holds, a failing write. Any other text longer than its field
    // is stored cut, the cut named in the summary. The table stands in order KVMODEL01.
    QString ImportRow(const QString& policy, const ImportCells& cells);

    // The import window over the table in serial order; the table's order and its
    // controls come back afterwards. A failing flush or order, if any.
    xb::Status Run(QWidget* parent);

private:
    QtTable& table_;
    std::optional<xb::BulkCommit> bulk_;
};

} // namespace nq
