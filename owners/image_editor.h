// The editing step of a record's picture: the picture goes to a copy in the temporary
// folder, the image editor this PC names (section IMAGE, key Editor of KVUSER.INI
// beside the program) opens the copy, and each time the copy changes the edited
// picture comes back to the window that asked, unless that window has moved to
// another record meanwhile (forget()). Used by the picture window and the caller's
// big pop-up alike.
//
// Never here: saving the picture (the window decides when), showing it.
#pragma once

#include "common/data/person_keys.h"

#include <QImage>
#include <QObject>

#include <functional>

class QFileSystemWatcher;

namespace nq {

class ImageEditor : public QObject {
public:
    explicit ImageEditor(QObject* parent = nullptr);

    // The edited picture of the record being edited.
    std::function<void(const QImage& edited)> onEdited;

    // Opens the picture of this record in the editor. False, with a message, when no
    // editor is named, the copy cannot be written or the editor cannot start; false
    // without one for an empty picture.
    bool edit(const Owner& owner, const QImage& image);
    // Drops the edit under way: another record is shown.
    void forget() { editedKey_.clear(); }
    // The copy changed (the watcher calls it; public for tests, which have no editor).
    void copyChanged(const QString& path);

    // The copy this process edits of the record's picture.
    static QString editedCopy(const Owner& owner);

private:
    QFileSystemWatcher* watcher_;
    QString editedKey_;
    QString editedPath_;
};

} // namespace nq
