// The .xlsx side of the workbook reader: the package (a ZIP file held in memory) is
// opened with libzip; the parts it needs (the package and workbook relations, the
// workbook, shared strings, styles and the first sheet) are read with
// QXmlStreamReader straight from the unpacking stream, never more than the part
// limit of bytes each. Parts carry no DTD; one that does is treated as damaged.
#include "platform/workbook_formats.h"
#include "platform/xlsx_escapes.h"

#include <QHash>
#include <QList>
#include <QIODevice>
#include <QVector>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>
#include <optional>

namespace nq::workbook {

namespace {

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

// One part of the package as a sequential device that stops at the byte limit.
class PartDevice : public QIODevice {
public:
    PartDevice(zip_file_t* file, qint64 limit) : file_(file), limit_(limit) { open(QIODevice::ReadOnly); }
    ~PartDevice() override { zip_fclose(file_); }

    bool isSequential() const override { return true; }
    bool overLimit() const { return overLimit_; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (read_ >= limit_) {
            // One byte more than allowed tells a part that fits from one that does not.
            char probe;
            if (zip_fread(file_, &probe, 1) > 0)
                overLimit_ = true;
            return -1;
        }
        const zip_int64_t n = zip_fread(file_, data, static_cast<zip_uint64_t>(std::min(maxSize, limit_ - read_)));
        if (n < 0) {
            failed_ = true; // damaged data or a wrong checksum
            return -1;
        }
        read_ += n;
        return n == 0 ? -1 : n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* file_;
    qint64 limit_;
    qint64 read_ = 0;
    bool overLimit_ = false;
    bool failed_ = false;
};

class XlsxReader {
public:
    XlsxReader(const QString& path, const WorkbookLimits& limits) : path_(path), limits_(limits), sheet_(limits) {}

    WorkbookSheet read(const QByteArray& file);

private:
    // Parses a part with `parse`; false (with problem_ set) when the part cannot be
    // had or read in full. A missing optional part is fine.
    template <class Parse>
    bool readPart(const QString& name, bool required, Parse parse);
    bool xmlFailed(const QXmlStreamReader& xml, const PartDevice& device);

    // The relations a part's relations file lists (missing file: none).
    struct Relation {
        QString id;
        QString type; // the last word of the type: "officeDocument", "styles", ...
        QString target;
    };
    QList<Relation> readRelations(const QString& relationsPart);
    void parseWorkbook(QXmlStreamReader& xml);
    void parseSharedStrings(QXmlStreamReader& xml);
    void parseStyles(QXmlStreamReader& xml);
    bool parseSheet(QXmlStreamReader& xml);
    QString cellText(QStringView type, int style, const QString& value, const QString& inlineText) const;

    const QString path_;
    const WorkbookLimits& limits_;
    Archive archive_;
    std::optional<Problem> problem_;

    QString firstSheetId_;
    bool date1904_ = false;
    bool resultsStale_ = false; // the formulas' stored results are not theirs
    QStringList sharedStrings_;
    QVector<bool> dateStyles_; // per cell format index
    QVector<QString> numberFormats_; // per cell format index: its own format code, if any
    SheetBuilder sheet_;
};

// Text of a rich or plain string item (<si> or <is>): its <t> texts, without the
// phonetic runs (<rPh>) that Korean and Japanese workbooks may carry.
QString readStringItem(QXmlStreamReader& xml, QLatin1String end)
{
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end && phonetic == 0)
                break;
        }
    }
    return text;
}

// "AB12" -> column 27 (from 0) and row 11 (from 0); -1 where a part is missing.
void parseReference(QStringView ref, qint64& column, qint64& row)
{
    qint64 c = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter() && i < 4; ++i)
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    qint64 r = 0;
    qsizetype digits = 0;
    for (; i < ref.size() && ref[i].isDigit() && digits < 8; ++i, ++digits)
        r = r * 10 + (ref[i].unicode() - '0');
    column = c > 0 ? c - 1 : -1;
    row = digits > 0 && r > 0 ? r - 1 : -1;
}

// Whether a number format shows a date or a time: it has a date or time letter
// outside quoted text, escaped characters and [colour] or [$-locale] brackets.
bool isDateFormat(const QString& code)
{
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (quoted) {
            quoted = ch != QLatin1Char('"');
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            ++i; // the next character is shown as it is (or is padding)
        } else if (ch == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            // [h], [mm], [ss]: elapsed time
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size()
                && QStringLiteral("hms").contains(inside[0]))
                return true;
            if (close < 0)
                return false;
            i = close;
        } else if (QStringLiteral("yYmMdDhHsS").contains(ch)) {
            return true;
        } else if (ch == QLatin1Char(';')) {
            return false; // the first section decides
        }
    }
    return false;
}

bool isBuiltInDateFormat(int id)
{
    // 14-22 and 45-47 everywhere; 27-36 and 50-58 are the East Asian date formats.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// "xl/worksheets/../x.xml" -> "xl/x.xml"; a target from the package root starts with "/".
QString resolveTarget(const QString& base, const QString& target)
{
    QStringList parts;
    const QString joined = target.startsWith(QLatin1Char('/')) ? target : base + target;
    for (const QString& part : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            if (!parts.isEmpty())
                parts.removeLast();
            else
                continue;
        else if (part != QLatin1String("."))
            parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

} // namespace

template <class Parse>
bool XlsxReader::readPart(const QString& name, bool required, Parse parse)
{
    const QByteArray utf8 = name.toUtf8();
    const zip_int64_t index = zip_name_locate(archive_.get(), utf8.constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        if (required)
            problem_ = Problem::Damaged;
        return !required;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &stat) == 0
        && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        problem_ = Problem::Encrypted;
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        problem_ = Problem::Damaged;
        return false;
    }
    PartDevice device(file, limits_.maxPartBytes);
    QXmlStreamReader xml(&device);
    const bool complete = parse(xml);
    if (xmlFailed(xml, device))
        return false;
    if (!complete) {
        problem_ = problem_.value_or(Problem::TooLarge);
        return false;
    }
    return true;
}

bool XlsxReader::xmlFailed(const QXmlStreamReader& xml, const PartDevice& device)
{
    if (device.overLimit())
        problem_ = Problem::TooLarge;
    else if (device.failed() || xml.hasError())
        problem_ = Problem::Damaged;
    return problem_.has_value();
}

QList<XlsxReader::Relation> XlsxReader::readRelations(const QString& relationsPart)
{
    // Targets are relative to the folder that holds the "_rels" folder.
    QString base = folderOf(relationsPart);
    if (base.endsWith(QLatin1String("_rels/")))
        base.chop(6);
    QList<Relation> relations;
    readPart(relationsPart, false, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::DTD)
                xml.raiseError(QStringLiteral("DTD"));
            if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (a.value(QLatin1String("TargetMode")) != QLatin1String("External"))
                relations << Relation{a.value(QLatin1String("Id")).toString(),
                                      a.value(QLatin1String("Type")).toString().section(QLatin1Char('/'), -1),
                                      resolveTarget(base, a.value(QLatin1String("Target")).toString())};
        }
        return true;
    });
    return relations;
}

void XlsxReader::parseWorkbook(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::DTD)
            xml.raiseError(QStringLiteral("DTD"));
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const QStringView v = xml.attributes().value(QLatin1String("date1904"));
            date1904_ = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("calcPr")) {
            // Set by programs that write formulas with a stand-in result (a 0) and
            // leave the working out to the spreadsheet that opens the book.
            const QStringView v = xml.attributes().value(QLatin1String("fullCalcOnLoad"));
            resultsStale_ = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet") && firstSheetId_.isEmpty()) {
            // The relationship id is the attribute "id" of the relationships namespace.
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                    firstSheetId_ = a.value().toString();
        }
    }
}

void XlsxReader::parseSharedStrings(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::DTD)
            xml.raiseError(QStringLiteral("DTD"));
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            if (sharedStrings_.size() >= limits_.maxCells) {
                problem_ = Problem::TooLarge;
                return;
            }
            sharedStrings_ << DecodeXlsxEscapes(readStringItem(xml, QLatin1String("si")));
        }
    }
}

void XlsxReader::parseStyles(QXmlStreamReader& xml)
{
    QHash<int, QString> customCodes;
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            xml.raiseError(QStringLiteral("DTD"));
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs"))
            inCellFormats = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("numFmt")) {
            customCodes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                               a.value(QLatin1String("formatCode")).toString());
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellFormats = true;
        } else if (inCellFormats && xml.name() == QLatin1String("xf") && dateStyles_.size() < 65536) {
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            const auto custom = customCodes.constFind(id);
            dateStyles_ << (custom == customCodes.cend() ? isBuiltInDateFormat(id) : isDateFormat(*custom));
            numberFormats_ << (custom == customCodes.cend() ? QString() : *custom);
        }
    }
}

QString XlsxReader::cellText(QStringView type, int style, const QString& value, const QString& inlineText) const
{
    // Texts carry the format's "_xHHHH_" escapes (shared strings are decoded as they are read).
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        return ok && index >= 0 && index < sharedStrings_.size() ? sharedStrings_[index] : QString();
    }
    if (type == QLatin1String("inlineStr"))
        return DecodeXlsxEscapes(inlineText);
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == QLatin1String("str"))
        return DecodeXlsxEscapes(value);
    if (type == QLatin1String("e"))
        return value;
    if (type == QLatin1String("d")) {
        QString iso = value.trimmed();
        iso.replace(QLatin1Char('T'), QLatin1Char(' '));
        if (iso.endsWith(QLatin1String(" 00:00:00")))
            iso.chop(9);
        return iso;
    }
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok)
        return value;
    if (style >= 0 && style < dateStyles_.size() && dateStyles_[style])
        return WorkbookDateText(number, date1904_);
    // The cell's own text is the number as written, every digit of it; a format of
    // digit places shows it with its zeros and marks (a phone kept as a number).
    const QString text = WorkbookNumberText(value);
    if (style >= 0 && style < numberFormats_.size() && !numberFormats_[style].isEmpty())
        return WorkbookShownNumber(text, numberFormats_[style]).value_or(text);
    return text;
}

bool XlsxReader::parseSheet(QXmlStreamReader& xml)
{
    qint64 row = -1;
    qint64 column = -1;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            xml.raiseError(QStringLiteral("DTD"));
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool numbered = false;
            const qint64 r = xml.attributes().value(QLatin1String("r")).toLongLong(&numbered);
            row = numbered && r > 0 ? r - 1 : row + 1;
            column = -1;
            if (!sheet_.rowAllowed(row))
                return true; // the rows after the limit are not read
        } else if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            qint64 c = -1;
            qint64 r = -1;
            parseReference(a.value(QLatin1String("r")), c, r);
            column = c >= 0 ? c : column + 1;
            if (row < 0)
                row = 0;
            const QStringView type = a.value(QLatin1String("t"));
            const int style = a.value(QLatin1String("s")).toInt();
            QString value;
            QString inlineText;
            bool formula = false;
            while (!xml.atEnd()) {
                const auto inner = xml.readNext();
                if (inner == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c"))
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == QLatin1String("v"))
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (xml.name() == QLatin1String("is"))
                    inlineText = readStringItem(xml, QLatin1String("is"));
                else {
                    formula = formula || xml.name() == QLatin1String("f");
                    xml.skipCurrentElement(); // formulas and extensions
                }
            }
            // A formula's result is its <v>; only a text result may be empty.
            const bool withoutResult =
                formula && (resultsStale_ || (value.isEmpty() && type != QLatin1String("str")));
            if (!(withoutResult ? sheet_.setWithoutResult(row, column)
                                : sheet_.set(row, column, cellText(type, style, value, inlineText)))) {
                problem_ = Problem::TooLarge;
                return false;
            }
        }
    }
    return true;
}

WorkbookSheet XlsxReader::read(const QByteArray& file)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(file.constData(), static_cast<zip_uint64_t>(file.size()), 0, &error);
    if (source) {
        archive_.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
        if (!archive_)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!archive_)
        return failed(Problem::Damaged, path_);

    // Package relations -> workbook; workbook relations -> the first sheet, the
    // shared strings and the styles. Common names stand in where relations are missing.
    const auto find = [](const QList<Relation>& relations, auto matches) {
        for (const Relation& r : relations)
            if (matches(r))
                return r.target;
        return QString();
    };
    QString workbookPart = find(readRelations(QStringLiteral("_rels/.rels")),
                                [](const Relation& r) { return r.type == QLatin1String("officeDocument"); });
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (zip_name_locate(archive_.get(), workbookPart.toUtf8().constData(), ZIP_FL_NOCASE) < 0)
        return failed(Problem::NotWorkbook, path_);
    const QString folder = folderOf(workbookPart);
    if (!readPart(workbookPart, true, [&](QXmlStreamReader& xml) { parseWorkbook(xml); return true; }))
        return failed(*problem_, path_);
    const QList<Relation> relations =
        readRelations(folder + QStringLiteral("_rels/") + workbookPart.mid(folder.size()) + QStringLiteral(".rels"));
    if (problem_)
        return failed(*problem_, path_);
    const auto ofType = [&](const char* type, const QString& fallback) {
        const QString target = find(relations, [type](const Relation& r) { return r.type == QLatin1String(type); });
        return target.isEmpty() ? fallback : target;
    };
    QString sheetPart = find(relations, [this](const Relation& r) { return r.id == firstSheetId_; });
    if (sheetPart.isEmpty())
        sheetPart = folder + QStringLiteral("worksheets/sheet1.xml");
    const QString stringsPart = ofType("sharedStrings", folder + QStringLiteral("sharedStrings.xml"));
    const QString stylesPart = ofType("styles", folder + QStringLiteral("styles.xml"));

    if (!readPart(stringsPart, false, [&](QXmlStreamReader& xml) { parseSharedStrings(xml); return !problem_; })
        || !readPart(stylesPart, false, [&](QXmlStreamReader& xml) { parseStyles(xml); return true; })
        || !readPart(sheetPart, true, [&](QXmlStreamReader& xml) { return parseSheet(xml); }))
        return failed(*problem_, path_);

    WorkbookSheet result;
    result.ok = true;
    result.rows = sheet_.take();
    result.formulasWithoutResult = sheet_.takeWithoutResult();
    return result;
}

WorkbookSheet readXlsx(const QByteArray& file, const QString& path, const WorkbookLimits& limits)
{
    return XlsxReader(path, limits).read(file);
}

} // namespace nq::workbook
