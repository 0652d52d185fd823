// Qt's own texts in Korean: the file dialogs, the print preview and print dialog,
// input prompts and the text menus of read-only panes speak Qt's words, which come
// from Qt's Korean translation (qtbase_ko), looked for in the program's folder
// "translations" first and then where Qt keeps its translations.
//
//     QApplication app(argc, argv);
//     nq::InstallQtKorean();   // false: Qt's translation was not found (English stays)
#pragma once

namespace nq {

bool InstallQtKorean();

} // namespace nq
