/*
 * PickFile asks a test picker when ScopedFilePicker has installed one; otherwise it runs a modal
 * QFileDialog set up from the FileRequest and returns the chosen path or empty text.
 */
#include "common/settings/file_picker.h"

#include "common/settings/owner_window.h"

#include <QFileDialog>

namespace nq {

namespace {

FilePicker& installed()
{
    // This stays an empty std::function until ScopedFilePicker installs one; testing it as a bool
    // tells whether a picker is active.
    static FilePicker picker;
    return picker;
}

} // namespace

QString PickFile(QWidget* parent, const FileRequest& request)
{
    if (installed())
        return installed()(request);
    QFileDialog dialog(ownerWindow(parent), request.caption, request.proposal, request.filter);
    dialog.setAcceptMode(request.kind == FileRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving allows a name that does not exist yet; opening accepts only an existing file.
    dialog.setFileMode(request.kind == FileRequest::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.openFilter.isEmpty())
        dialog.selectNameFilter(request.openFilter);
    // Cancel, or accepting with no file selected, gives empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

ScopedFilePicker::ScopedFilePicker(FilePicker picker) : ScopedInstall(installed(), std::move(picker)) {}

} // namespace nq
