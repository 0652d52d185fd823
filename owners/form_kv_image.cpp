/*
 * Shows, replaces, edits, prints and saves one record's picture in a window that stays on top. The
 * caller fills RecordOwner and the captions, and LoadImage then clears whatever was shown, tells
 * the editor to forget its copy, reads the fit choice and reads the picture file. Every place here
 * that changes the picture goes through setImage: the stored file, a chosen file, the clipboard
 * and the editor's onEdited. setImage sets image_ and the label and applies the fit again. confirm
 * writes image_ as PNG through QSaveFile under the owner's lock, and only after that does it
 * record the fit choice under the owner's picture key.
 */
#include "owners/form_kv_image.h"

#include "common/data/qt_table.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/widgets/key_map.h"
#include "owners/image_editor.h"
#include "owners/side_records.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "platform/shell_service.h"
#include "print/print_canvas.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

const QString kSection = QStringLiteral("STAT");

// One INI file in the data folder's IMAGE folder holds the fit choice for every picture key, so
// the choice goes with the data folder rather than with the PC.
IniFile fitSettings()
{
    return IniFile(resolvePath(joinPath(GetDataFolder(), QStringLiteral("IMAGE/KVIMAGE.INI"))));
}

// Resolved on each call from the current data folder and the owner's own file name, so loading and
// saving always agree on the path.
QString pictureFile(const Owner& owner)
{
    return resolvePath(joinPath(GetDataFolder(), owner.pictureFile()));
}

// On the default printer, as large as the page allows.
void printOnPrinter(const QImage& image)
{
    PrinterSystem& printers = Printers();
    const QString name = printers.defaultPrinterName();
    // With no default printer name there is no canvas, and that case and a failed begin both end
    // in the same message.
    std::unique_ptr<PrintCanvas> canvas = name.isEmpty() ? nullptr : printers.open(name, false);
    if (!canvas || !canvas->begin(QStringLiteral("그림참조"))) {
        ShowMessageOK(QStringLiteral("프린터를 사용할 수 없습니다."));
        return;
    }
    const PageMetrics page = printers.metrics(name, false);
    // The image is scaled to the page keeping its aspect ratio, small images included, and drawn
    // from the top left corner: a 400×300 image on a 4800×6600 page is drawn 4800×3600.
    canvas->drawImage(QRect(QPoint(0, 0), image.size().scaled(page.widthPx, page.heightPx, Qt::KeepAspectRatio)),
                      image);
    canvas->end();
}

} // namespace

FormKVImage::FormKVImage(QWidget* parent) : PlacedDialog(QStringLiteral("KVImage"), 220, 230, parent)
{
    setObjectName(QStringLiteral("FormKVImage"));
    setWindowTitle(QStringLiteral(" 그림참조"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    line1_ = new QLabel(this);
    line1_->setObjectName(QStringLiteral("LabelCaption1"));
    line2_ = new QLabel(this);
    line2_->setObjectName(QStringLiteral("LabelCaption2"));
    // Created without a parent because setWidget hands it to the scroll area, which then owns it.
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("OleContainer1"));
    area_ = new QScrollArea(this);
    area_->setWidget(picture_);
    fit_ = new QCheckBox(QStringLiteral("화면크기에 맞춤"), this);
    auto* file = new QPushButton(QStringLiteral("파일에서"), this);
    auto* paste = new QPushButton(QStringLiteral("붙여넣기"), this);
    auto* keys = new KeyMap(this);
    auto* editButton = keys->add(Qt::Key_F8, QStringLiteral("편집[F8]"), [this] { edit(); });
    editButton->setToolTip(QStringLiteral("그림판으로 편집합니다."));
    auto* printButton = keys->add(Qt::Key_F9, QStringLiteral("출력[F9]"), [this] { print(); });
    printButton->setToolTip(QStringLiteral("화면의 그림을 프린터로 출력합니다."));
    auto* save = keys->add(Qt::Key_F12, QStringLiteral("저장[F12]"), [this] { confirm(); });
    auto* cancel = keys->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fit_);
    buttons->addStretch();
    for (QPushButton* b : {file, paste, editButton, printButton, save, cancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(line1_);
    layout->addWidget(line2_);
    layout->addWidget(area_, 1);
    layout->addLayout(buttons);
    resize(640, 520);

    editor_ = new ImageEditor(this);
    // An edited picture returns through setImage, so it shows with the current fit and becomes
    // what confirm saves.
    editor_->onEdited = [this](const QImage& edited) { setImage(edited); };

    connect(file, &QPushButton::clicked, this, &FormKVImage::fromFile);
    connect(paste, &QPushButton::clicked, this, &FormKVImage::fromClipboard);
    connect(fit_, &QCheckBox::toggled, this, &FormKVImage::applyFit);
}

QString FormKVImage::captionLine1() const
{
    return RecordName.trimmed() + QStringLiteral(" ( ") + RecordOwner.pictureKey() + QStringLiteral(" )");
}

QString FormKVImage::captionLine2() const
{
    return Address1.trimmed() + QLatin1Char(' ') + Address2.trimmed();
}

void FormKVImage::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // A spontaneous show, such as a restore from minimized, keeps what is on screen, including a
    // picture taken but not saved; a show from code reloads the record.
    if (event->spontaneous())
        return;
    LoadImage();
}

void FormKVImage::LoadImage()
{
    PinOwner(RecordOwner);
    // Failing to create the folder only warns, and the load goes on.
    if (!makeFolder(joinPath(GetDataFolder(), QStringLiteral("IMAGE"))))
        ShowMessageOK(QStringLiteral("그림 폴더를 만들 수 없습니다."));
    line1_->setText(captionLine1());
    line2_->setText(captionLine2());
    // Only a trimmed "S" fits the picture to the window, and a missing key reads as "S". confirm
    // writes "C" for actual size.
    fit_->setChecked(fitSettings().readString(kSection, RecordOwner.pictureKey(), QStringLiteral("S")).trimmed() ==
                     QLatin1String("S"));
    // Another record's picture never stays, nor comes back from the editor.
    setImage(QImage());
    editor_->forget();
    const QString path = pictureFile(RecordOwner);
    if (!QFileInfo::exists(path))
        return;
    QImageReader reader(path);
    // The format is judged from the bytes rather than the ".OLE" name. A file no reader recognizes
    // reads as null and is left on disk untouched.
    reader.setDecideFormatFromContent(true);
    const QImage loaded = reader.read();
    if (loaded.isNull()) {
        ShowMessageOK(QStringLiteral("이전 프로그램에서 저장된 그림(OLE 개체)은 표시할 수 없습니다.\r\r새 그림을 "
                                     "불러와 저장하면 바뀝니다."));
        return;
    }
    setImage(loaded);
}

void FormKVImage::setImage(const QImage& image)
{
    image_ = image;
    // A null image clears the label's pixmap instead of keeping the old one.
    picture_->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    applyFit();
}

void FormKVImage::applyFit()
{
    const bool stretch = fit_->isChecked();
    picture_->setScaledContents(stretch);
    // With fit on, the scroll area sizes the label to its viewport and the label stretches the
    // pixmap. With fit off, adjustSize gives the label the pixmap's own size, so scroll bars
    // appear for a large picture.
    area_->setWidgetResizable(stretch);
    if (!stretch)
        picture_->adjustSize();
}

void FormKVImage::fromFile()
{
    FileRequest request;
    request.filter = QStringLiteral("그림파일 (*.png *.jpg *.jpeg *.bmp *.gif);;모든파일 (*)");
    const QString chosen = PickFile(this, request);
    if (chosen.isEmpty())
        return;
    const QImage loaded(chosen);
    // An unreadable file leaves the current picture as it was.
    if (loaded.isNull()) {
        ShowMessageOK(QStringLiteral("그림파일을 읽을 수 없습니다.\r\r") + QDir::toNativeSeparators(chosen));
        return;
    }
    setImage(loaded);
}

void FormKVImage::fromClipboard()
{
    const QImage pasted = QApplication::clipboard()->image();
    if (pasted.isNull()) {
        ShowMessageOK(QStringLiteral("클립보드에 그림이 없습니다."));
        return;
    }
    setImage(pasted);
}

void FormKVImage::edit()
{
    std::ignore = editor_->edit(RecordOwner, image_);   // a failure has told the user; the picture stays
}

void FormKVImage::editedCopyChanged(const QString& path)
{
    editor_->copyChanged(path);
}

void FormKVImage::print()
{
    // With no picture, printing does nothing and shows no message.
    if (image_.isNull())
        return;
    printOnPrinter(image_);
}

void FormKVImage::confirm()
{
    // confirm never removes a stored picture, because an empty window cannot be saved.
    if (image_.isNull()) {
        ShowMessageOK(QStringLiteral("저장할 그림이 없습니다."));
        return;
    }
    if (!CheckWriteRight(WriteRight::Change))
        return;
    // Written under the owner's lock, so that a picture goes to the owner shown.
    QSaveFile file(pictureFile(RecordOwner));
    bool written = false;
    const xb::Status held = WriteForOwner(RecordOwner, [&] {
        // The steps stop at the first failure: folder, open, PNG encoding, commit. The lambda
        // always returns success, so held reports only the outcome of the lock, and written
        // reports the file.
        written = makeFolder(joinPath(GetDataFolder(), QStringLiteral("IMAGE"))) && file.open(QIODevice::WriteOnly) &&
                  image_.save(&file, "PNG") && file.commit();
        return xb::Status();
    });
    if (!ShowTableError(held))
        return;
    if (!written) {
        ShowMessageOK(QStringLiteral("그림을 저장하지 못했습니다.\r\r") + QDir::toNativeSeparators(file.fileName()));
        return;
    }
    // The fit choice is written only after the picture is stored. If it cannot be kept, the user
    // is warned and the dialog still closes as saved.
    if (const xb::Status kept = fitSettings().writeString(kSection, RecordOwner.pictureKey(),
                                                          fit_->isChecked() ? QStringLiteral("S") : QStringLiteral("C"));
        !kept)
        ShowMessageOK(QStringLiteral("화면맞춤 설정을 저장하지 못했습니다.\r\r") + messageOf(kept));
    accept();
}

} // namespace nq
