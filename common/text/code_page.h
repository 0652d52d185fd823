// Whether text can be stored in code page 949 (the tables', memo files' and stored
// file names' code page), and the text made storable: what a user types or pastes
// may hold characters the code page has no counterpart for, which would come back
// as '?'.
#pragma once

#include <QChar>
#include <QString>

namespace nq {

bool FitsCodePage949(const QString& text);

// The characters of text without a code page 949 counterpart, each once, in the
// order met; empty when all of it fits.
QString OutsideCodePage949(const QString& text);

// The refusal of text that holds such characters, by the name of the box or thing
// it was for and the characters: "메시지에 전송할 수 없는 문자가 있습니다: ✓ 😀" and
// how to go on. `verb` is what the text was for ("저장", "전송"). Empty when it fits.
QString CodePageRefusal(const QString& name, const QString& text, const QString& verb = QStringLiteral("저장"));

// Every character without a code page 949 counterpart replaced.
QString ReplaceOutsideCodePage949(const QString& text, QChar replacement);

} // namespace nq
