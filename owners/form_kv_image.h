// FormKVImage: the picture of a customer or company (a sketch map, a photo), one
// image file per record under IMAGE\M<key>.OLE of the data folder, with the fit
// choice per key in IMAGE\KVIMAGE.INI (shared). One window for the whole run, shown
// modeless: each caller fills the record and calls LoadImage. A record without a
// picture shows none (never the one shown before); a picture is taken from a file
// or the clipboard, edited in the image editor this PC names (section IMAGE, key
// Editor of KVUSER.INI beside the program; an edit that comes back after another
// record was loaded is dropped), printed, and saved. A file that holds an embedded
// object of an older installation cannot be shown: a message, and the file stays
// until a new picture is saved.
//
//     image->RecordOwner = {OwnerKind::Customer, number};
//     image->RecordName = name; image->Address1 = a1; image->Address2 = a2;
//     image->show(); image->LoadImage();
#pragma once

#include "common/data/person_keys.h"
#include "common/widgets/placed_dialog.h"

#include <QImage>

class QCheckBox;
class QLabel;
class QScrollArea;

namespace nq {

class ImageEditor;

class FormKVImage : public PlacedDialog {
public:
    explicit FormKVImage(QWidget* parent = nullptr);

    Owner RecordOwner;
    QString RecordName;
    QString Address1;
    QString Address2;

    void LoadImage();

    const QImage& image() const { return image_; }
    void setImage(const QImage& image);
    QString captionLine1() const;
    QString captionLine2() const;
    QCheckBox* fitBox() const { return fit_; }

    // The edited copy came back; public for tests, which have no editor.
    void editedCopyChanged(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    void applyFit();
    void fromFile();
    void fromClipboard();
    void edit();
    void print();

    QLabel* line1_;
    QLabel* line2_;
    QScrollArea* area_;
    QLabel* picture_;
    QCheckBox* fit_;
    QImage image_;
    ImageEditor* editor_;
};

} // namespace nq
