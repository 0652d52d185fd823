// Asking the user for a file to open or to save. Windows call PickFile; production
// shows the file dialog, tests install a picker that answers without a screen:
//
//     nq::ScopedFilePicker picker([&](const nq::FileRequest& r) { return path; });
#pragma once

#include "platform/scoped_install.h"

#include <QString>

#include <functional>

class QWidget;

namespace nq {

struct FileRequest {
    enum Kind { Open, Save };
    Kind kind = Open;
    QString caption;
    QString proposal;       // a folder, or a full file name to propose
    QString filter;         // "Excel Files (*.xlsx)"
    QString openFilter;     // the one of `filter` the dialog opens on; empty: the first
    QString defaultSuffix;  // added to a saved name typed without one
};

// The chosen file, or empty when the user cancelled.
QString PickFile(QWidget* parent, const FileRequest& request);

using FilePicker = std::function<QString(const FileRequest& request)>;

// Test seam: while alive, PickFile asks this picker (which also sees every request).
class ScopedFilePicker : public ScopedInstall<FilePicker> {
public:
    explicit ScopedFilePicker(FilePicker picker);
};

} // namespace nq
