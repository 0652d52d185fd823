/*
 * Supplies the table of nine renamable customer-window captions and reads NQTYPE.INI into a
 * CustomerFormSettings. The result holds the two switches and, for each caption, either its
 * standard text or the stored rename. Captions keep the table's order, and caption() looks a field
 * up among them.
 */
#include "customers/customer_form_settings.h"

#include "common/settings/app_folders.h"
#include "platform/ini_file.h"

namespace nq {

const QVector<CustomerCaptionKey>& CustomerCaptionKeys()
{
    // Built once on first call and shared by every later caller.
    static const QVector<CustomerCaptionKey> keys = {
        {"CHKS07", "FLDS07", "KVM07", "*등록일자", "가입일자", true},
        {"CHKP01", "FLDP01", "NQM01", "회원번호", "고객번호", false},
        {"CHKS04", "FLDS04", "KVM04", "*고객분류", "대리점명", true},
        {"CHKS02", "FLDS02", "KVM02", "고객정보", "회원정보", false},
        {"CHKS01", "FLDS01", "KVM01", "고객성명", "회원성명", false},
        {"CHKP09", "FLDP09", "NQM09", "영문성명", "漢子性名", false},
        {"CHKP06", "FLDP06", "NQM06", "기타사항", "전자메일", false},
        {"CHKP08", "FLDP08", "NQM08", "기타일자", "여권만료", false},
        {"CHKP07", "FLDP07", "NQM07", "직업직장", "직 장 명", false},
    };
    return keys;
}

QString CustomerFormSettings::caption(const QString& field) const
{
    // A linear search over the nine pairs; a field not in the table gives an empty string.
    for (const auto& [f, text] : captions)
        if (f == field)
            return text;
    return {};
}

CustomerFormSettings ApplySettings()
{
    std::ignore = ensureSettingsFolder();   // made for the writes to come; the reads give their defaults without it
    const IniFile ini(settingsFile(QString::fromLatin1(kCustomerFormFile)));
    const QString section = QString::fromLatin1(kCustomerFormSection);
    auto on = [&](const char* key) {
        // Only an exact "Y" turns a switch on; a lower-case "y" or a missing key counts as off.
        return ini.readString(section, QString::fromLatin1(key), QStringLiteral("N")) == QStringLiteral("Y");
    };
    CustomerFormSettings s;
    s.memoOnTop = on("GoMemo");
    s.withPicture = on("AddPic");
    for (const CustomerCaptionKey& k : CustomerCaptionKeys()) {
        QString caption = QString::fromUtf8(k.standard);
        // The switch decides between the two: off keeps the standard caption as written, star and
        // all. On reads the stored text, defaulting to the renamed one.
        if (on(k.check)) {
            caption = ini.readString(section, QString::fromLatin1(k.text), QString::fromUtf8(k.renamed));
            // The star is added to whatever text is stored: with the default, "가입일자" shows as
            // "*가입일자".
            if (k.starred)
                caption.prepend(u'*');
        }
        s.captions.push_back({QString::fromLatin1(k.field), caption});
    }
    return s;
}

} // namespace nq
