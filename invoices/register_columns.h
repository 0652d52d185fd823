// The columns of the register's header table as its grids show them: the register
// list's titles, with the document number's own title per window.
#pragma once

#include "common/widgets/table_grid_model.h"

#include <QVector>

namespace nq {

QVector<GridColumnDef> registerColumns(const QString& numberTitle);

} // namespace nq
