// Writing raw bytes to a printer's device (a serial or USB line, "LPT1" on
// Windows) or to a file standing in for it. The path is opened by the program
// itself, never through a shell, once per write: a file is appended to (created
// when missing; a missing path under /dev is an error), a terminal line is switched
// to raw output first so every byte reaches the printer as sent (no line-end
// translation).
//
//     QString why;
//     if (!WriteToDevice(path, bytes, &why))
//         ShowMessageOK(...);
#pragma once

#include <QByteArray>
#include <QString>

namespace nq {

// All of bytes written and the device closed again: true. Otherwise false with
// the system's reason in *error (when given); bytes already written stay written.
bool WriteToDevice(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace nq
