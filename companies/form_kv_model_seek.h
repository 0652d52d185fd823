// The shipment search (" 업체자료-일련번호검색") on the shared quick-search dialog: the
// typed text, its blanks removed, contained in the search key of the shipments of
// all dealers. It starts inside the caller's dealer filter when that dealer has
// shipments, else over all of them; it hands back only a record number.
//
//     if (std::uint32_t rec = SeekShipment(rowCount, dealerFilter, this)) table_.go(rec);
#pragma once

#include "common/widgets/table_grid_model.h"

#include <QString>
#include <QVector>

#include <cstdint>

class QWidget;

namespace nq {

// The shipment list's columns (the window, the search and the list of all shipments).
const QVector<GridColumnDef>& ShipmentColumns();

// The filter of a search text: the text without its blanks, as typed, in KVMODEL66.
QString ShipmentSearchFilter(const QString& text);

// The record number of the shipment chosen, 0 when none.
std::uint32_t SeekShipment(int rowCount, const QString& baseFilter, QWidget* parent = nullptr);

} // namespace nq
