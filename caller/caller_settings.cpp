/*
 * Builds one table of section-SET keys, each with its read spelling, written spelling, two
 * defaults and a switch flag, and uses it for lookups, for default filling, for reading and for
 * two writers. The table is built on the first call to callerSettingKeys and kept. Its line-label
 * entries point into a static list of byte arrays that lives as long as the table. Reading starts
 * from the defaults and lays each key found in the file over them. Writing splits the keys into
 * CIDx labels and all others, and writes each group with one writeStrings call. Operator accounts
 * keep IDs shifted one code up in KVUSER.INI and keep passwords in the secret store, and any text
 * that cannot be shifted stops the whole save before the disk is touched.
 */
#include "caller/caller_settings.h"

#include "common/settings/app_folders.h"
#include "common/settings/setting_secrets.h"
#include "common/text/routines_text.h"
#include "platform/ini_file.h"

#include <tuple>
#include <vector>

namespace nq {

namespace {

std::vector<CallerSettingKey> buildKeys()
{
    std::vector<CallerSettingKey> keys{
        {"CIDIS", "CIDIS", "3", "7", false},
        {"CIDP1", "CIDP1", "Y", "N", true},
        {"CIDP2", "CIDP2", "N", "N", true},
        {"CIDP3", "CIDP3", "N", "N", true},
        {"CIDP4", "CIDP4", "N", "N", true},
        {"CIDP5", "CIDP5", "N", "N", true},
    };
    // Labels of lines 1 to 5 of ports 1 to 5, then of lines 6 to 20; the texts live
    // for the program's run (the table holds pointers).
    static std::vector<QByteArray> texts;
    // The texts are filled only once, so a later call reuses the same arrays rather than appending
    // a second set of 80 entries.
    if (texts.empty()) {
        for (int port = 1; port <= 5; ++port)
            for (int line = 1; line <= 5; ++line) {
                texts.push_back(QStringLiteral("CIDN%1%2").arg(port).arg(line).toLatin1());
                texts.push_back(QStringLiteral("회선%1x%2").arg(port).arg(line).toUtf8());
            }
        for (int line = 6; line <= 20; ++line) {
            texts.push_back(QStringLiteral("CIDx%1").arg(line, 2, 10, QLatin1Char('0')).toLatin1());
            texts.push_back(QStringLiteral("회선%1").arg(line, 2, 10, QLatin1Char('0')).toUtf8());
        }
    }
    // The texts come in pairs: an even index holds the key and the odd index after it holds that
    // label's default text.
    for (std::size_t i = 0; i < texts.size(); i += 2)
        keys.push_back({texts[i].constData(), texts[i].constData(), texts[i + 1].constData(),
                        texts[i + 1].constData(), false});
    // These keys follow the line labels, so the settings window's order is kept. An entry with a
    // null engine default is a key the call window does not read.
    const std::vector<CallerSettingKey> rest{
        {"CIDSH", "CIDSH", "Y", "Y", true},
        {"SCRON", "SCRON", "Y", "Y", true},
        {"AUTGO", "AUTGO", "N", "N", true},
        {"BIGON", "BIGON", "N", "N", true},
        {"TOPON", "TopOn", "Y", "N", true},
        {"CIDNO", "CIDNO", "N", "N", true},
        {"DDDNO", "DDDNo", nullptr, "Y", true},
        {"CurGO", "CurGO", nullptr, "N", true},
        {"PRTON", "PRTON", "N", "N", true},
        {"ADDNO", "ADDNO", "N", "N", true},
        {"CLPON", "CLPON", "N", "N", true},
        {"MOSON", "MOSON", "N", "N", true},
        {"COPON", "COPON", "N", "N", true},
        {"MEMON", "MEMON", "N", "N", true},
        {"MEMGO", "MEMGO", "N", "N", true},
        {"COLON", "COLON", "Y", "Y", true},
        {"ENTON", "ENTON", "Y", "Y", true},
        {"TIMON", "TIMON", "N", "N", true},
        {"DAYON", "DAYON", "N", "N", true},
        {"NOBAL", "NOBAL", "N", "N", true},
        {"NOLEN", "NOLEN", "N", "N", true},
        {"SPMON", "SpmOn", "N", "Y", true},
        {"OKCALL", "OKCALL", "N", "N", true},
        {"MYCALL", "MYCALL", "010-", "010-", false},
        {"SCRIS", "SCRIS", "1", "1", false},
        {"LINIS", "LINIS", "11", "11", false},
        {"MEMOFF", "MEMOFF", "N", "N", true},
        {"FLDNA", "FLDNA", "신규A", "신규A", false},
        {"FLDNB", "FLDNB", "신규B", "신규B", false},
        {"ChkNA", "CHKNA", "N", "N", true},
        {"ChkNB", "CHKNB", "N", "N", true},
    };
    keys.insert(keys.end(), rest.begin(), rest.end());
    return keys;
}

// Only the CIDx06 to CIDx20 labels count here. The CIDN port-line labels are written with the
// window keys.
bool isLineLabel(const char* key)
{
    return QByteArray(key).startsWith("CIDx");
}

IniFile callerIni()
{
    return IniFile(settingsFile(QString::fromLatin1(kCallerIniName)));
}

} // namespace

const std::vector<CallerSettingKey>& callerSettingKeys()
{
    static const std::vector<CallerSettingKey> keys = buildKeys();
    return keys;
}

// Scans the table in order and compares without regard to case, so "topon" finds "TOPON". Returns
// null for an unknown key.
const CallerSettingKey* findCallerSettingKey(const QString& key)
{
    for (const CallerSettingKey& k : callerSettingKeys())
        if (key.compare(QString::fromUtf8(k.key), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// A null default becomes an empty string, which is what DDDNO and CurGO hold under the engine
// defaults. set upper-cases each key, so lookups ignore case.
CallerSettings CallerSettings::defaults(Defaults defaults)
{
    CallerSettings s;
    for (const CallerSettingKey& k : callerSettingKeys()) {
        const char* d = defaults == Defaults::Engine ? k.engineDefault : k.windowDefault;
        s.set(QString::fromUtf8(k.key), d ? QString::fromUtf8(d) : QString());
    }
    return s;
}

// Each key is looked up by its read spelling. A key the file lacks keeps the default already set,
// so a missing file gives all defaults.
CallerSettings CallerSettings::read(Defaults defaults)
{
    // The folder is made for the writes to come; a folder that cannot be made reads
    // as missing keys, which give the defaults.
    std::ignore = ensureSettingsFolder();
    CallerSettings s = CallerSettings::defaults(defaults);
    const IniFile ini = callerIni();
    const QString section = QString::fromLatin1(kCallerSetSection);
    for (const CallerSettingKey& k : callerSettingKeys()) {
        const QString key = QString::fromUtf8(k.key);
        if (std::optional<QString> v = ini.find(section, key))
            s.set(key, *v);
    }
    return s;
}

QString CallerSettings::lineLabel(int port, int line) const
{
    if (line >= 6 && line <= 20)
        return value(QStringLiteral("CIDx%1").arg(line, 2, 10, QLatin1Char('0')));
    if (line >= 1 && line <= 5 && port >= 1 && port <= 5)
        return value(QStringLiteral("CIDN%1%2").arg(port).arg(line));
    return {};
}

// The folder check comes first, and its failure is returned before anything is written. Each value
// is read by its key but stored under its written spelling, so TOPON is saved as "TopOn".
xb::Status CallerSettings::writeWindowKeys() const
{
    if (xb::Status s = ensureSettingsFolder(); !s)
        return s;
    QVector<IniFile::Value> values;
    const QString section = QString::fromLatin1(kCallerSetSection);
    for (const CallerSettingKey& k : callerSettingKeys())
        if (!isLineLabel(k.key))
            values.push_back({section, QString::fromUtf8(k.written), value(QString::fromUtf8(k.key))});
    IniFile ini = callerIni();
    return ini.writeStrings(values);
}

// Writes the same way as writeWindowKeys but only the 15 CIDx labels, so saving labels leaves
// every other key as it was.
xb::Status CallerSettings::writeLineLabels() const
{
    if (xb::Status s = ensureSettingsFolder(); !s)
        return s;
    QVector<IniFile::Value> values;
    const QString section = QString::fromLatin1(kCallerSetSection);
    for (const CallerSettingKey& k : callerSettingKeys())
        if (isLineLabel(k.key))
            values.push_back({section, QString::fromUtf8(k.written), value(QString::fromUtf8(k.key))});
    IniFile ini = callerIni();
    return ini.writeStrings(values);
}

// Moves every character code down by one with no range check. It undoes encodeShifted for any text
// that encodeShifted accepted, so "b2" reads back as "a1".
QString decodeShifted(const QString& stored)
{
    QString plain;
    plain.reserve(stored.size());
    for (QChar c : stored)
        plain += QChar(char16_t(c.unicode() - 1));
    return plain;
}

// Accepts only codes 0x21 to 0x7E, which become 0x22 to 0x7F. On refusal `stored` keeps its old
// value. An empty text succeeds and stores an empty string.
bool encodeShifted(const QString& plain, QString& stored)
{
    QString out;
    for (QChar c : plain) {
        // Printable ASCII only: one up stays ASCII and never turns into a line break
        // or a blank that the INI file would trim.
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
        out += QChar(char16_t(c.unicode() + 1));
    }
    stored = out;
    return true;
}

// Puts the given field name in front of a fixed two-line message, with a CR between its lines.
QString shiftRefusal(const QString& what)
{
    return what + QStringLiteral("에는 영문, 숫자와 기호만 입력할 수 있습니다.\r공백이나 한글은 저장할 수 없습니다.");
}

namespace {

// Section names of KVUSER.INI, shared by the reader and the writer.
const QString kKt = QStringLiteral("KT"), kLg = QStringLiteral("LGCEN");

// Zero-pads to two digits, so 3 becomes "03", which suffixes keys such as US03 and PW03.
QString lineNumber(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// The defaults choice changes only the two UserOK fallbacks ("0" or "N"). All nine LGCEN lines are
// always returned, with keys missing from the file falling back to their defaults.
OperatorAccounts readOperatorAccounts(CallerSettings::Defaults defaults)
{
    std::ignore = ensureSettingsFolder();
    IniFile ini(settingsFile(QStringLiteral("KVUSER.INI")));
    OperatorAccounts a;
    const QString& kt = kKt;
    const QString& lg = kLg;
    const QString blank = QStringLiteral("_");
    const QString off = defaults == CallerSettings::Defaults::Engine ? QStringLiteral("0") : QStringLiteral("N");
    // A missing ID reads as the blank shifted down one code, just as a stored ID would be.
    a.ktUser = decodeShifted(ini.readString(kt, QStringLiteral("UserID"), blank));
    // The passwords live in the secret store; an older file kept them shifted.
    a.ktPassword = ReadSettingSecret(ini, kt, QStringLiteral("UserPW"), decodeShifted(blank), decodeShifted);
    a.ktUse = ini.readString(kt, QStringLiteral("UserOK"), off);
    a.lgUse = ini.readString(lg, QStringLiteral("UserOK"), off);
    a.lgLine = ini.readInteger(lg, QStringLiteral("LINE"), 0);
    for (int n = 1; n <= 9; ++n) {
        const QString nn = lineNumber(n);
        OperatorAccounts::Line line;
        line.use = ini.readString(lg, "US" + nn, QStringLiteral("N"));
        line.id = decodeShifted(ini.readString(lg, "ID" + nn, blank));
        line.password = ReadSettingSecret(ini, lg, "PW" + nn, decodeShifted(blank), decodeShifted);
        line.forwardTo = ini.readString(lg, "FT" + nn, blank);
        line.forwardFrom = ini.readString(lg, "FD" + nn, blank);
        line.forwardMode = ini.readInteger(lg, "FW" + nn, 0);
        a.lgLines.push_back(line);
    }
    return a;
}

// Every ID and password is checked and collected first. The secret store and the file are written
// only if all of them can be shifted.
xb::Status writeOperatorAccounts(const OperatorAccounts& a)
{
    QVector<IniFile::Value> values;
    auto shifted = [&values](const QString& section, const QString& key, const QString& plain) {
        QString stored;
        if (!encodeShifted(plain, stored))
            return false;
        values.push_back({section, key, stored});
        return true;
    };
    // A password takes the same characters; it goes to the secret store, the file's key stays empty.
    std::vector<std::tuple<QString, QString, QString>> secrets;
    // The password must pass the same shift check, but the plain text goes to the secret store and
    // the file's key is written empty.
    auto secret = [&values, &secrets](const QString& section, const QString& key, const QString& plain) {
        QString stored;
        if (!encodeShifted(plain, stored))
            return false;
        values.push_back({section, key, QString()});
        secrets.emplace_back(section, key, plain);
        return true;
    };
    bool ok = true;
    values.push_back({kKt, QStringLiteral("UserOK"), a.ktUse});
    // The call comes before `&& ok`, so every field is still checked after an earlier one has
    // failed.
    ok = shifted(kKt, QStringLiteral("UserID"), a.ktUser) && ok;
    ok = secret(kKt, QStringLiteral("UserPW"), a.ktPassword) && ok;
    values.push_back({kLg, QStringLiteral("UserOK"), a.lgUse});
    values.push_back({kLg, QStringLiteral("LINE"), QString::number(a.lgLine)});
    // At most nine lines are written. A shorter list writes keys only for the lines it has and
    // leaves the rest of the file's line keys untouched.
    for (std::size_t i = 0; i < a.lgLines.size() && i < 9; ++i) {
        const OperatorAccounts::Line& line = a.lgLines[i];
        const QString nn = lineNumber(int(i) + 1);
        values.push_back({kLg, "US" + nn, line.use});
        ok = shifted(kLg, "ID" + nn, line.id) && ok;
        ok = secret(kLg, "PW" + nn, line.password) && ok;
        values.push_back({kLg, "FT" + nn, line.forwardTo});
        values.push_back({kLg, "FD" + nn, line.forwardFrom});
        values.push_back({kLg, "FW" + nn, QString::number(line.forwardMode)});
    }
    // Nothing has been written yet, not even the folder, when a text is refused.
    if (!ok)
        return xb::Status::failure(xb::ErrorKind::BadInput, shiftRefusal(QStringLiteral("아이디와 비밀번호")).toStdString());
    if (xb::Status s = ensureSettingsFolder(); !s)
        return s;
    IniFile ini(settingsFile(QStringLiteral("KVUSER.INI")));
    // The secrets are kept before the file is rewritten. The first one that fails returns before
    // writeStrings runs.
    for (const auto& [section, key, plain] : secrets)
        if (xb::Status kept = KeepSettingSecret(ini, section, key, plain); !kept)
            return kept;
    return ini.writeStrings(values);
}

// 'A' selects F2, FLDNA and ChkNA, and any other character selects the B set. With ChkNA "Y" and
// FLDNA "Hello World" the caption is " Hello[F2]".
QString newButtonCaption(const CallerSettings& settings, char which)
{
    const bool a = which == 'A';
    const QString key = a ? QStringLiteral("F2") : QStringLiteral("F3");
    if (settings.on(a ? QStringLiteral("ChkNA") : QStringLiteral("ChkNB")))
        // The user's own word: an "&" in it is text, not a shortcut mark.
        return " " + CaptionText(settings.value(a ? QStringLiteral("FLDNA") : QStringLiteral("FLDNB")).left(5)) + "["
               + key + "]";
    return a ? QStringLiteral(" 신규A[F2]") : QStringLiteral(" 신규B[F3]");
}

} // namespace nq
