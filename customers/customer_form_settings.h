// The customer window's form settings in NQTYPE.INI (LOG folder beside the program,
// section FORM): two switches and the renamed captions of nine fields. Only captions
// change; the fields and their contents stay as they are. The settings dialog
// (form_nq_point_set.h) writes them; ApplySettings reads them when the customer
// window is shown and after the dialog returns OK.
//
//     const CustomerFormSettings s = ApplySettings();
//     labelKVM07->setText(s.caption("KVM07"));
#pragma once

#include <QString>
#include <QVector>

namespace nq {

inline constexpr const char* kCustomerFormFile = "NQTYPE.INI";
inline constexpr const char* kCustomerFormSection = "FORM";

// One renamable caption: its switch and text keys, the field it labels, the
// caption it has by default, and the text's default.
struct CustomerCaptionKey {
    const char* check;     // "CHKS07"
    const char* text;      // "FLDS07"
    const char* field;     // "KVM07"
    const char* standard;  // "*등록일자"
    const char* renamed;   // "가입일자": the default text when the switch is on
    bool starred;          // the renamed caption keeps the leading "*"
};

// The nine, in the order of the settings dialog's rows.
const QVector<CustomerCaptionKey>& CustomerCaptionKeys();

struct CustomerFormSettings {
    bool memoOnTop = false;     // GoMemo: Alt+M puts new memo lines first
    bool withPicture = false;   // AddPic: the picture window follows every shown customer
    QVector<QPair<QString, QString>> captions;   // field -> caption

    QString caption(const QString& field) const;
};

CustomerFormSettings ApplySettings();

} // namespace nq
