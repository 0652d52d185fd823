// Attached documents of a customer or company: where their files are kept, the
// stored name of an attached file, claiming that name so that no two attaches (two
// owners of one name, two slots, two PCs) ever write one file, copying, and which
// stored names may be opened. The stored names come from a shared table, so they
// are never trusted as paths. No window, no message box.
//
//     const QString folder = DocumentFolder();
//     xb::Result<QString> stored = AttachDocument(chosenPath, ownerName, folder);
//     xb::Result<QString> path = DocumentToOpen(folder, row.fileName);   // for "보기"
#pragma once

#include "xbase/result.h"

#include <QString>

namespace nq {

// The folder of the documents: key PATH of section KVDOC of KVDOC.INI in LOG beside
// the program, trimmed, or the data folder + "/DOCRUN" when none is stored.
QString DocumentFolder();
// Fails, saying why, when the settings file cannot be written.
[[nodiscard]] xb::Status SetDocumentFolder(const QString& folder);

// The folder the settings dialog proposes when none is stored: on a client seat
// (data folder beginning with "\\" or "//") the server's share + "DOCRUN"; else the
// drive root + "DOCRUN", or the data folder + "/DOCRUN" where the data folder has
// no drive root.
QString ProposedDocumentFolder(const QString& dataFolder);

// The owner's name without blanks and the characters \ / : * ? " < > |, then "_".
QString DocumentPrefix(const QString& ownerName);

// The name an attached file is stored under: the prefix, then the chosen file's
// name (with every occurrence of the prefix first removed from the chosen path);
// characters code page 949 cannot hold become "_"; a name longer than the field is
// shortened before its extension.
QString StoredDocumentName(const QString& ownerName, const QString& chosenPath);

// Copies the chosen file into the folder under its stored name, or under the first
// free "name (2).ext", "name (3).ext", ... claimed by creating the file exclusively;
// never overwrites. A chosen file that already is the stored copy keeps its name and
// is not copied. Returns the stored name; on a failed copy nothing is left behind.
xb::Result<QString> AttachDocument(const QString& chosenPath, const QString& ownerName, const QString& folder);

// The path to open for a stored name: only a plain name (no folder part, not "." or
// "..") whose file, links followed, lies in the documents folder. Else BadInput.
xb::Result<QString> DocumentToOpen(const QString& folder, const QString& storedName);

} // namespace nq
