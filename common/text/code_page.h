// Whether text can be stored in code page 949 (the tables', memo files' and stored
// file names' code page), and the text made storable: what a user types or pastes
// may hold characters the code page has no counterpart for, which would come back
// as '?'.
#pragma once

#include <QChar>
#include <QString>

namespace nq {

bool FitsCodePage949(const QString& text);

// Every character without a code page 949 counterpart replaced.
QString ReplaceOutsideCodePage949(const QString& text, QChar replacement);

} // namespace nq
