// What every program with windows sets up right after making its QApplication, so
// that no program differs in it: Qt's own dialogs in Korean (qt_korean.h) and the
// window of long waits for another seat's lock (lock_wait_window.h), and modal windows
// in front of every window (owner_window.h).
//
//     QApplication app(argc, argv);
//     nq::PrepareWindowedProgram();
#pragma once

namespace nq {

void PrepareWindowedProgram();

} // namespace nq
