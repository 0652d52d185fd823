/*
 * Reads the invoice settings from one of two INI files and maps stored form values to paper
 * printers, user messages and dialog names. Both loaders share one reader that walks a key table.
 * Each entry names a key, its default and, through a member pointer, the SGSet field it fills, so
 * a field whose key is absent from the table stays empty. The tables are built once on first use
 * and handed out by reference. Form values are matched by exact string comparison, and anything
 * unmatched yields PaperForm::None.
 */
#include "invoices/sg_set.h"

#include "common/settings/app_folders.h"
#include "platform/ini_file.h"

#include <tuple>

namespace nq {
namespace {

// Each call opens and reads the file anew, with nothing cached between calls. Each key's default
// is passed as readString's fallback value.
SGSet load(const QString& file, const QVector<SGKey>& keys)
{
    // Reading works without the folder; the settings dialog's save says when it
    // cannot be made.
    std::ignore = ensureSettingsFolder();
    const IniFile ini(settingsFile(file));
    const QString section = QString::fromLatin1(kSGSection);
    SGSet settings;
    // The member pointer decides which field a key fills, so table order only sets the read order.
    // A second entry for the same field would overwrite the first.
    for (const SGKey& k : keys)
        settings.*k.field = ini.readString(section, QString::fromLatin1(k.key), QString::fromUtf8(k.defaultValue));
    return settings;
}

} // namespace

const QVector<SGKey>& sgMainKeys()
{
    // Twenty entries. The form choices default to "0", which invoiceFormOf maps to Prt45 and
    // statementFormOf to Prt46.
    static const QVector<SGKey> keys = {
        {"SGS_FRNO", "000-00-00000", &SGSet::SGS_FRNO},
        {"SGS_FRCOMP", "좋은회사(주)", &SGSet::SGS_FRCOMP},
        {"SGS_FRNAME", "홍길동", &SGSet::SGS_FRNAME},
        {"SGS_FRADDR1", kSampleSupplierAddress, &SGSet::SGS_FRADDR1},
        {"SGS_FRADDR2", "_", &SGSet::SGS_FRADDR2},
        {"SGS_FRUP", "서비스", &SGSet::SGS_FRUP},
        {"SGS_FRJONG", "소프트웨어개발", &SGSet::SGS_FRJONG},
        {"SGS_HANName", "Y", &SGSet::SGS_HANName},
        {"SGS_HANSpec", "Y", &SGSet::SGS_HANSpec},
        {"SGS_SFORM", "0", &SGSet::SGS_SFORM},
        {"SGS_GFORM", "0", &SGSet::SGS_GFORM},
        {"SGS_ZEROHIDE", "N", &SGSet::SGS_ZEROHIDE},
        {"SGS_ZEROBUGA", "N", &SGSet::SGS_ZEROBUGA},
        {"SGS_GDATE", "N", &SGSet::SGS_GDATE},
        {"SGS_DANOK", "Y", &SGSet::SGS_DANOK},
        {"SGS_SEQOK", "N", &SGSet::SGS_SEQOK},
        {"SGS_SLINEOK", "Y", &SGSet::SGS_SLINEOK},
        {"SGS_SLINE", "_", &SGSet::SGS_SLINE},
        {"SGS_GLINEOK", "N", &SGSet::SGS_GLINEOK},
        {"SGS_GLINE", "_", &SGSet::SGS_GLINE},
    };
    return keys;
}

const QVector<SGKey>& kvTypeKeys()
{
    // Thirty-six entries. The form choices default to "1", giving Prt41 and Prt42. The three
    // contact keys default to empty text, and the VAT rate defaults to "10".
    static const QVector<SGKey> keys = {
        {"SGS_FRNO", "000-00-00000", &SGSet::SGS_FRNO},
        {"SGS_FRNOJONG", "000-00-00000", &SGSet::SGS_FRNOJONG},
        {"SGS_FRCOMP", "좋은회사(주)", &SGSet::SGS_FRCOMP},
        {"SGS_FRNAME", "홍길동", &SGSet::SGS_FRNAME},
        {"SGS_FRADDR1", kSampleSupplierAddress, &SGSet::SGS_FRADDR1},
        {"SGS_FRADDR2", "_", &SGSet::SGS_FRADDR2},
        {"SGS_FRUP", "서비스", &SGSet::SGS_FRUP},
        {"SGS_FRJONG", "소프트웨어개발", &SGSet::SGS_FRJONG},
        {"SGS_FRCONTACT", "", &SGSet::SGS_FRCONTACT},
        {"SGS_FRMOBILE", "", &SGSet::SGS_FRMOBILE},
        {"SGS_FREMAIL", "", &SGSet::SGS_FREMAIL},
        {"SGS_HANName", "Y", &SGSet::SGS_HANName},
        {"SGS_HANSpec", "Y", &SGSet::SGS_HANSpec},
        {"SGS_SFORM", "1", &SGSet::SGS_SFORM},
        {"SGS_GFORM", "1", &SGSet::SGS_GFORM},
        {"SGS_NODANS", "N", &SGSet::SGS_NODANS},
        {"SGS_ZEROHIDE", "N", &SGSet::SGS_ZEROHIDE},
        {"SGS_ZEROBUGA", "N", &SGSet::SGS_ZEROBUGA},
        {"SGS_ORGDAN", "N", &SGSet::SGS_ORGDAN},
        {"SGS_NEWDAN", "N", &SGSet::SGS_NEWDAN},
        {"SGS_GDATE", "N", &SGSet::SGS_GDATE},
        {"SGS_DANOK", "Y", &SGSet::SGS_DANOK},
        {"SGS_SEQOK", "N", &SGSet::SGS_SEQOK},
        {"SGS_SLINEOK", "Y", &SGSet::SGS_SLINEOK},
        {"SGS_SLINE", "_", &SGSet::SGS_SLINE},
        {"SGS_GLINEOK", "N", &SGSet::SGS_GLINEOK},
        {"SGS_GLINE", "_", &SGSet::SGS_GLINE},
        {"SGS_BUGAOK", "Y", &SGSet::SGS_BUGAOK},
        {"SGS_BUGAPER", "10", &SGSet::SGS_BUGAPER},
        {"SGS_ChangeNo", "N", &SGSet::SGS_ChangeNo},
        {"SGS_DETOK", "Y", &SGSet::SGS_DETOK},
        {"SGS_FRTEL1", "010-", &SGSet::SGS_FRTEL1},
        {"SGS_GMISMODE", "0", &SGSet::SGS_GMISMODE},
        {"SGS_GSPCOK", "N", &SGSet::SGS_GSPCOK},
        {"SGS_SSPCOK", "N", &SGSet::SGS_SSPCOK},
        {"SGS_GTrmOK", "N", &SGSet::SGS_GTrmOK},
    };
    return keys;
}

SGSet LoadSGMainSettings()
{
    // Applies the SGMAIN.INI table, so the register-only fields such as SGS_BUGAPER come back
    // empty.
    return load(QString::fromLatin1(kSGMainFile), sgMainKeys());
}

SGSet LoadKVTypeSettings()
{
    // Applies the KVTYPE.INI table, which covers every SGSet field.
    return load(QString::fromLatin1(kKVTypeFile), kvTypeKeys());
}

// Compares the exact text with no trimming. For example, " 1" or "01" gives None rather than
// Prt41.
PaperForm invoiceFormOf(const QString& sform)
{
    if (sform == u"0")
        return PaperForm::Prt45;
    if (sform == u"1")
        return PaperForm::Prt41;
    if (sform == u"2")
        return PaperForm::Prt43;
    if (sform == u"3")
        return PaperForm::Prt47;
    return PaperForm::None;
}

PaperForm statementFormOf(const QString& gform)
{
    // Both "0" and "2" select Prt46. Any other value, including empty text, gives None.
    if (gform == u"0" || gform == u"2")
        return PaperForm::Prt46;
    if (gform == u"1")
        return PaperForm::Prt42;
    return PaperForm::None;
}

QString unknownInvoiceFormMessage(const QString& sform)
{
    // Puts the stored value in quotes inside the message, and the two sentences are separated by a
    // lone carriage return.
    return QStringLiteral("세금계산서 양식 설정(SGS_SFORM)의 값 \"%1\"에 해당하는 양식이 없어 인쇄할 수 없습니다.\r"
                          "환경설정의 [ 1.양식설정 ]에서 세금계산서에 사용할 양식을 다시 선택한 후 저장하십시오.")
        .arg(sform);
}

QString unknownStatementFormMessage(const QString& gform)
{
    // Follows the same layout as the invoice message, naming SGS_GFORM instead.
    return QStringLiteral("거래명세서 양식 설정(SGS_GFORM)의 값 \"%1\"에 해당하는 양식이 없어 인쇄할 수 없습니다.\r"
                          "환경설정의 [ 1.양식설정 ]에서 거래명세서에 사용할 양식을 다시 선택한 후 저장하십시오.")
        .arg(gform);
}

QStringList invoiceFormNames()
{
    // Builds a fresh list of four names on every call, unlike the key tables, which are built only
    // once.
    return {QStringLiteral("뮤렌도웍스제공 낱장전산용지(A4)"), QStringLiteral("뮤렌도웍스제공 연속전산용지(2P)"),
            QStringLiteral("타사제공 전산용지(낱장, A4, 183mmx133mm)"),
            QStringLiteral("타사제공 전산용지(낱장, A4, 182mmx128mm)")};
}

QStringList statementFormNames()
{
    // Two names, also built fresh on each call.
    return {QStringLiteral("자사제공 낱장전산용지(A4)"), QStringLiteral("자사제공 연속전산용지(2P)")};
}

} // namespace nq
