// The serial-number shipments of the dealer companies (KVMODEL.DBF): the search key
// written with every save, the filter of one dealer's shipments, and the field-label
// settings of the shipment window (KVMODEL.INI in the program folder's LOG).
//
// Never here: windows, locks, messages.
//
//     table.setText("KVMODEL66", ShipmentSearchKey(table));
//     table.setFilter(DealerFilter(dealerNo));
//     ShipmentLabels labels = ReadShipmentLabels();
#pragma once

#include "xbase/result.h"

#include <QString>

#include <array>

namespace nq {

class QtTable;

// The fields the search key is made of, in its order: serial, model, product details,
// importer, dealer name, map serial.
inline constexpr std::array<const char*, 6> kShipmentKeyFields = {"KVMODEL01", "KVMODEL04", "KVMODEL05",
                                                                  "KVMODEL06", "KVMODEL08", "KVMODEL09"};

// The key of the current record's values: the six fields joined with every blank
// removed (the field cuts it to its 170 bytes).
QString ShipmentSearchKey(const QtTable& row);
// The same from the six values, in the order of kShipmentKeyFields.
QString ShipmentSearchKey(const std::array<QString, 6>& values);

// The shipments of one dealer: KVMODEL07 equal to the dealer's number as stored.
QString DealerFilter(const QString& dealerNo);

// The own labels of the model, product details and importer fields (index 0, 1, 2 for
// fields 04, 05, 06): used when `own` is set; `latin` asks for Latin input.
struct ShipmentLabels {
    std::array<bool, 3> own{};
    std::array<QString, 3> label;
    std::array<bool, 3> latin{};
};

// The caption of field 04, 05 or 06 (index 0..2) as the list column shows it: the
// own label when chosen, else the built-in one ("모 델 명", "제품사양", "수 입 원").
QString ShipmentFieldTitle(const ShipmentLabels& labels, int index);

// Section FORM of KVMODEL.INI with its defaults ("N", "기 기 명", "제조회사", "수 입 상").
ShipmentLabels ReadShipmentLabels();
[[nodiscard]] xb::Status WriteShipmentLabels(const ShipmentLabels& labels);

} // namespace nq
