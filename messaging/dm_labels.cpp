/*
 * Keeps the 22 label and envelope layouts with their per-PC settings in KVDM.INI, composes each
 * record's label text and places and draws one sheet of labels. LoadLayouts starts from
 * DefaultLayouts and overlays each layout's saved section; SaveLayouts writes the same keys back,
 * because both walk the same key lists. For a record, LabelKinds picks the addresses, ComposeLabel
 * builds the text, FillSlot turns it into five lines and LabelSheet::put stores them. PlaceSlots
 * converts the millimetre margins to pixels for the measured page. LabelSheet::draw then prints
 * every slot at those positions, with the sender block first where the layout has one.
 */
#include "messaging/dm_labels.h"

#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/text/routines_numbers.h"
#include "platform/ini_file.h"
#include "print/print_canvas.h"

#include <QFont>

#include <algorithm>
#include <cmath>

namespace nq {

namespace {

// One row of the built-in paper list; sender becomes PaperLayout::hasSender and strip becomes
// stripGap.
struct LayoutRow {
    const char* caption;
    const char* key;
    int columns;
    int rows;
    bool sender;
    bool strip;
};

// Position in this table is the paper number minus one (LoadPaperNo returns 1 to 22), and each key
// names the layout's section in KVDM.INI.
const LayoutRow kLayoutRows[kLayoutCount] = {
    {" 1. 가로 2 x 세로 5    라벨용지 ( 2 x 5 )", "L25", 2, 5, false, false},
    {" 2. 가로 2 x 세로 6    라벨용지 ( 2 x 6 )", "L26", 2, 6, false, false},
    {" 3. 가로 2 x 세로 7    라벨용지 ( 2 x 7 )", "L27", 2, 7, false, false},
    {" 4. 가로 2 x 세로 8    라벨용지 ( 2 x 8 )", "L28", 2, 8, false, false},
    {" 5. 가로 2 x 세로 9    라벨용지 ( 2 x 9 )", "L29", 2, 9, false, false},
    {" 6. 가로 3 x 세로 5    라벨용지 ( 3 x 5 )", "L35", 3, 5, false, false},
    {" 7. 가로 3 x 세로 6    라벨용지 ( 3 x 6 )", "L36", 3, 6, false, false},
    {" 8. 가로 3 x 세로 7    라벨용지 ( 3 x 7 )", "L37", 3, 7, false, false},
    {" 9. 가로 3 x 세로 8    라벨용지 ( 3 x 8 )", "L38", 3, 8, false, false},
    {"10. 가로 3 x 세로 9    라벨용지 ( 3 x 9 )", "L39", 3, 9, false, false},
    {"11. 가로 3 x 세로 10   라벨용지 ( 3 x 10 )", "L3A", 3, 10, false, false},
    {"12. 띠    지 ( 2 x 1 )", "D21", 2, 1, true, true},
    {"13. 띠    지 ( 3 x 1 )", "D31", 3, 1, true, true},
    {"14. 대 봉 투 ( 1 x 1 )", "FRE", 1, 1, true, false},
    {"15. 대 봉 투 ( 1 x 2 )", "B12", 1, 2, false, false},
    {"16. 대 봉 투 ( 1 x 3 )", "B13", 1, 3, false, false},
    {"17. 대 봉 투 ( 1 x 4 )", "B14", 1, 4, false, false},
    {"18. 대 봉 투 ( 1 x 6 )", "B16", 1, 6, false, false},
    {"19. 중 봉 투 ( 2 x 3 )", "B23", 2, 3, false, false},
    {"20. 중 봉 투 ( 1 x 1 )", "MID", 1, 1, true, false},
    {"21. 소 봉 투 ( 1 x 1 )", "LET", 1, 1, true, false},
    {"22. 엽    서 ( 1 x 1 )", "TIN", 1, 1, true, false},
};

// Opens a fresh IniFile on every call, so each load or save reads or writes the file as it is at
// that moment.
IniFile kvdm()
{
    return IniFile(settingsFile(QStringLiteral("KVDM.INI")));
}

// Loading treats only an exact "Y" as true, so "y" or any other text reads as false.
QString yn(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// The texts of a layout's section, by key, read from or written to the layout.
template <class Visit>
void forEachSetting(PaperLayout& l, Visit&& visit)
{
    visit("TOPMARGIN", l.topMargin);
    visit("LEFTMARGIN", l.leftMargin);
    visit("ROWMARGIN", l.rowMargin);
    visit("COLMARGIN", l.colMargin);
    visit("CROWMARGIN", l.crowMargin);
    visit("PCOLMARGIN", l.pcolMargin);
    visit("FROMIS", l.fromIs);
    visit("TOIS", l.toIs);
    visit("NAMECOLMARGIN", l.nameColMargin);
    visit("POSTCOLMARGIN", l.postColMargin);
}

template <class Visit>
void forEachOption(PaperLayout& l, Visit&& visit)
{
    visit("SEQOK", l.seqOk);
    visit("SENDOK", l.sendOk);
    visit("REVEOK", l.reveOk);
    visit("COMPOK", l.compOk);
    visit("DAMDANGOK", l.damdangOk);
    visit("CHANINFOOK", l.chanInfoOk);
    visit("INFOOK", l.infoOk);
    visit("AIROK", l.airOk);
}

// For example, fontKey("SIZE", 'T', 3) gives "FONTSIZET3".
QString fontKey(const char* kind, char line, int n)
{
    return QStringLiteral("FONT%1%2%3").arg(QLatin1String(kind)).arg(QLatin1Char(line)).arg(n);
}

// Millimetres to pixels along one axis of the page, rounded.
int toPixels(long long mm, int pagePx, int pageMm)
{
    // A zero or negative page size in millimetres gives 0 and avoids a division by zero.
    if (pageMm <= 0)
        return 0;
    // For example, 10 mm on a page 2480 px and 210 mm wide is 10 * 2480 / 210 = 118.1, which
    // rounds to 118 px.
    return static_cast<int>(std::lround(static_cast<double>(mm) * pagePx / pageMm));
}

QFont printFont(const QString& name, int size)
{
    QFont font(PrintFontFamily(name));
    // A zero or negative saved size is raised to 1 point.
    font.setPointSize(std::max(1, size));
    font.setFixedPitch(true);
    return font;
}

QString field(const QtTable& table, const QString& name)
{
    // An empty field name means the field is not linked, so the table is not consulted and the
    // text is empty.
    return name.isEmpty() ? QString() : table.text(name);
}

QString trimmedField(const QtTable& table, const QString& name)
{
    return name.isEmpty() ? QString() : table.trimmed(name);
}

// The first seven characters of a post code with a blank between each two.
QString spreadZip(const QString& zip)
{
    // A post code shorter than seven characters is padded with blanks, so "12345" becomes "1 2 3 4
    // 5" followed by four blanks, and an empty code gives 13 blanks.
    const QString seven = zip.left(7).leftJustified(7, QLatin1Char(' '));
    QString spread;
    for (int i = 0; i < seven.size(); ++i) {
        if (i > 0)
            spread += QLatin1Char(' ');
        spread += seven[i];
    }
    return spread;
}

QString nameLine(const PostData& post, const PaperLayout& layout)
{
    const QString line = layout.reveOk ? post.name + QLatin1Char(' ') + post.title + QLatin1Char(' ') + layout.toIs
                                       : post.title + QLatin1Char(' ') + post.name + QLatin1Char(' ') + layout.toIs;
    // Trimming removes the blanks left at the ends by an empty title or name, but blanks inside
    // the line are kept.
    return line.trimmed();
}

} // namespace

std::vector<PaperLayout> DefaultLayouts()
{
    std::vector<PaperLayout> layouts;
    layouts.reserve(kLayoutCount);
    // Fields not set here, such as margins, options and fonts, keep the defaults from PaperLayout.
    for (const LayoutRow& row : kLayoutRows) {
        PaperLayout l;
        l.caption = QString::fromUtf8(row.caption);
        l.key = QString::fromLatin1(row.key);
        l.columns = row.columns;
        l.rows = row.rows;
        l.hasSender = row.sender;
        l.stripGap = row.strip;
        layouts.push_back(l);
    }
    return layouts;
}

std::vector<PaperLayout> LoadLayouts()
{
    std::vector<PaperLayout> layouts = DefaultLayouts();
    const IniFile ini = kvdm();
    const QStringList sections = ini.sections();
    for (PaperLayout& l : layouts) {
        // A layout with no section in the file keeps all its defaults.
        if (!sections.contains(l.key, Qt::CaseInsensitive))
            continue;
        forEachSetting(l, [&](const char* key, QString& value) {
            // The current value is passed as the default, so a missing key leaves the built-in
            // value unchanged.
            value = ini.readString(l.key, QLatin1String(key), value);
        });
        forEachOption(l, [&](const char* key, bool& value) {
            value = ini.readString(l.key, QLatin1String(key), yn(value)) == QLatin1String("Y");
        });
        for (int n = 1; n <= 4; ++n) {
            l.fontNameT[n - 1] = ini.readString(l.key, fontKey("NAME", 'T', n), l.fontNameT[n - 1]);
            // Sizes are stored as text and parsed with ValInt.
            l.fontSizeT[n - 1] = static_cast<int>(
                ValInt(ini.readString(l.key, fontKey("SIZE", 'T', n), QString::number(l.fontSizeT[n - 1]))));
            l.fontNameF[n - 1] = ini.readString(l.key, fontKey("NAME", 'F', n), l.fontNameF[n - 1]);
            l.fontSizeF[n - 1] = static_cast<int>(
                ValInt(ini.readString(l.key, fontKey("SIZE", 'F', n), QString::number(l.fontSizeF[n - 1]))));
        }
    }
    return layouts;
}

xb::Status SaveLayouts(const std::vector<PaperLayout>& layouts)
{
    // The settings folder must exist before the file can be written; if creating it fails, that
    // status is returned and nothing is written.
    if (xb::Status made = ensureSettingsFolder(); !made)
        return made;
    QVector<IniFile::Value> values;
    // The layout is taken by copy because forEachSetting and forEachOption take a non-const
    // layout.
    for (PaperLayout l : layouts) {
        forEachSetting(l, [&](const char* key, QString& value) { values.push_back({l.key, QLatin1String(key), value}); });
        forEachOption(l, [&](const char* key, bool& value) { values.push_back({l.key, QLatin1String(key), yn(value)}); });
        for (int n = 1; n <= 4; ++n) {
            values.push_back({l.key, fontKey("NAME", 'T', n), l.fontNameT[n - 1]});
            values.push_back({l.key, fontKey("SIZE", 'T', n), QString::number(l.fontSizeT[n - 1])});
            values.push_back({l.key, fontKey("NAME", 'F', n), l.fontNameF[n - 1]});
            values.push_back({l.key, fontKey("SIZE", 'F', n), QString::number(l.fontSizeF[n - 1])});
        }
    }
    // All keys of all layouts are written in one writeStrings call. After a save, every layout has
    // a complete section.
    IniFile ini = kvdm();
    return ini.writeStrings(values);
}

int LoadPaperNo()
{
    const int no = kvdm().readInteger(QStringLiteral("SET"), QStringLiteral("PAPERNO"), 1);
    // A missing or out-of-range value falls back to paper 1.
    return no >= 1 && no <= kLayoutCount ? no : 1;
}

xb::Status SavePaperNo(int paperNo)
{
    if (xb::Status made = ensureSettingsFolder(); !made)
        return made;
    IniFile ini = kvdm();
    // The value is not range-checked here; an out-of-range number reads back as 1.
    return ini.writeInteger(QStringLiteral("SET"), QStringLiteral("PAPERNO"), paperNo);
}

SenderInfo LoadSender()
{
    const IniFile ini = kvdm();
    const QString section = QStringLiteral("DMINFO");
    SenderInfo s;
    s.addr1 = ini.readString(section, QStringLiteral("USERADDR1"), s.addr1);
    s.addr2 = ini.readString(section, QStringLiteral("USERADDR2"), s.addr2);
    s.addr3 = ini.readString(section, QStringLiteral("USERADDR3"), s.addr3);
    // USERCALL holds the post code and USERTELE holds the phone number.
    s.zip = ini.readString(section, QStringLiteral("USERCALL"), s.zip);
    s.phone = ini.readString(section, QStringLiteral("USERTELE"), s.phone);
    return s;
}

xb::Status SaveSender(const SenderInfo& s)
{
    if (xb::Status made = ensureSettingsFolder(); !made)
        return made;
    const QString section = QStringLiteral("DMINFO");
    IniFile ini = kvdm();
    return ini.writeStrings({{section, QStringLiteral("UserAddr1"), s.addr1},
                             {section, QStringLiteral("UserAddr2"), s.addr2},
                             {section, QStringLiteral("UserAddr3"), s.addr3},
                             {section, QStringLiteral("UserCall"), s.zip},
                             {section, QStringLiteral("UserTele"), s.phone}});
}

LabelPrinterChoice LoadLabelPrinter()
{
    const IniFile ini = kvdm();
    LabelPrinterChoice c;
    c.orientation = ini.readInteger(QStringLiteral("DMPRINT"), QStringLiteral("ORIENTATIONS"), c.orientation);
    c.printerIndex = ini.readInteger(QStringLiteral("DMPRINT"), QStringLiteral("PRINTERINDEX"), c.printerIndex);
    return c;
}

xb::Status SaveLabelPrinter(const LabelPrinterChoice& c)
{
    if (xb::Status made = ensureSettingsFolder(); !made)
        return made;
    IniFile ini = kvdm();
    return ini.writeStrings({{QStringLiteral("DMPRINT"), QStringLiteral("ORIENTATIONS"), QString::number(c.orientation)},
                             {QStringLiteral("DMPRINT"), QStringLiteral("PRINTERINDEX"), QString::number(c.printerIndex)}});
}

// Kind 1 takes the work address; any other kind takes the home address.
PostData ComposeLabel(const QtTable& table, const LabelLinks& links, const PaperLayout& layout, int kind)
{
    PostData post;
    if (kind == 1) {
        post.area = field(table, links.workAddr1);
        post.detail = field(table, links.workAddr2);
        post.zip = field(table, links.workZip);
    } else {
        post.area = field(table, links.homeAddr1);
        post.detail = field(table, links.homeAddr2);
        post.zip = field(table, links.homeZip);
    }
    // Later assignments override earlier ones. The name field is used first, then the contact
    // person if damdangOk is set, otherwise the representative (ceo) if that field is linked.
    if (!links.name.isEmpty())
        post.name = trimmedField(table, links.name);
    if (layout.damdangOk && !links.contact.isEmpty())
        post.name = trimmedField(table, links.contact);
    if (!layout.damdangOk && !links.ceo.isEmpty())
        post.name = trimmedField(table, links.ceo);
    post.company = trimmedField(table, links.workCompany);
    post.dept = trimmedField(table, links.workDept);
    if (!links.workTitle.isEmpty())
        post.title = (!links.ceo.isEmpty() && !layout.damdangOk) ? QString() : trimmedField(table, links.workTitle);
    if (!links.info.isEmpty()) {
        // chanInfoOk replaces the name with the extra text, and infoOk puts the extra text in
        // front of whatever name is current at that point.
        if (layout.chanInfoOk)
            post.name = trimmedField(table, links.info);
        if (layout.infoOk)
            post.name = trimmedField(table, links.info) + QLatin1Char(' ') + post.name;
    }
    // For example, name "Kim" and number 17 give "Kim ( 17 ) ".
    if (layout.seqOk)
        post.name = post.name + QStringLiteral(" ( ") + trimmedField(table, links.number) + QStringLiteral(" ) ");
    // A second address printed without a linked representative carries no company, department or
    // title.
    if (kind == 2 && links.ceo.isEmpty()) {
        post.company.clear();
        post.dept.clear();
        post.title.clear();
    }
    if (!layout.airOk)
        post.zip = spreadZip(post.zip);
    return post;
}

std::vector<int> LabelKinds(const QString& choice, bool hasSecondAddress, bool blankPrints)
{
    // The choice is compared as text, not as a number.
    const QString c = choice.trimmed();
    // "0", a blank choice when blankPrints is false, any choice that sorts below "1" and any
    // choice above "3" (such as "4" or "30") give no labels.
    if (c == QLatin1String("0") || c > QLatin1String("3") || (c.isEmpty() && !blankPrints) ||
        (!c.isEmpty() && c < QLatin1String("1")))
        return {};
    // Without a second address, every accepted choice prints only the first address. A blank
    // choice with blankPrints also lands here, because the empty string sorts below "2".
    if (!hasSecondAddress || c < QLatin1String("2"))
        return {1};
    if (c == QLatin1String("2"))
        return {2};
    // "3" prints both addresses. A text such as "25", which sorts between "2" and "3", also gives
    // {1, 2}.
    return {1, 2};
}

SlotLines FillSlot(const PostData& post, const PaperLayout& layout)
{
    // The American form uses three lines: the name line, the detail address, then the area
    // followed by the post code. The two unused lines are left empty.
    if (layout.airOk)
        return {nameLine(post, layout), post.detail, post.area + QLatin1Char(' ') + post.zip, QString(), QString()};
    return {post.area, post.detail, post.company + QLatin1Char(' ') + post.dept, nameLine(post, layout), post.zip};
}

LabelGeometry PlaceSlots(const PaperLayout& l, const LabelPage& page)
{
    const auto x = [&](const QString& mm) { return toPixels(ValInt(mm), page.widthPx, page.widthMm); };
    const auto y = [&](const QString& mm) { return toPixels(ValInt(mm), page.heightPx, page.heightMm); };
    LabelGeometry g;
    // Only positive top and left margins shift the sheet; zero or negative ones mean 0.
    const int top = ValInt(l.topMargin) > 0 ? y(l.topMargin) : 0;
    const int left = ValInt(l.leftMargin) > 0 ? x(l.leftMargin) : 0;
    // The row and column gaps may be negative (both default to "-2" mm) and pull slots closer
    // together. Strip layouts use pcolMargin for the column gap instead of colMargin.
    const int rowGap = y(l.rowMargin);
    const int colGap = x(l.stripGap ? l.pcolMargin : l.colMargin);
    // Each row starts at an equal share of the page height plus r gaps. For example, on a page
    // 3508 px and 297 mm high with 5 rows and a -2 mm gap (-24 px), row 2 starts at top +
    // round(1403.2 - 48) = top + 1355.
    for (int r = 0; r < l.rows; ++r)
        g.rowY.push_back(top + static_cast<int>(std::lround(static_cast<double>(r) * page.heightPx / l.rows +
                                                            static_cast<double>(r) * rowGap)));
    for (int c = 0; c < l.columns; ++c)
        g.colX.push_back(left + static_cast<int>(std::lround(static_cast<double>(c) * page.widthPx / l.columns +
                                                             static_cast<double>(c) * colGap)));
    g.lineGap = y(l.crowMargin);
    // rowShift and colShift are the offsets draw applies to the recipient lines after a sender
    // block. colShift uses colMargin even on strip layouts.
    g.rowShift = y(l.rowMargin);
    g.colShift = x(l.colMargin);
    g.nameIndent = x(l.nameColMargin);
    g.postIndent = x(l.postColMargin);
    return g;
}

std::array<QString, 4> SenderLines(const SenderInfo& s, bool american)
{
    if (american)
        return {s.zip, s.addr2, s.addr1 + QLatin1Char(' ') + s.addr3, QString()};
    return {s.addr1, s.addr2, s.addr3, s.zip};
}

// Every slot starts empty and nothing is used yet.
LabelSheet::LabelSheet(const PaperLayout& layout)
    : columns_(layout.columns), rows_(layout.rows), slots_(static_cast<size_t>(layout.columns * layout.rows))
{
}

int LabelSheet::capacity() const
{
    return columns_ * rows_;
}

bool LabelSheet::put(const SlotLines& lines)
{
    if (full())
        return false;
    // Slots are filled in index order, and draw reads index r * columns + c, so labels fill row by
    // row, left to right.
    slots_[static_cast<size_t>(used_++)] = lines;
    return true;
}

void LabelSheet::clear()
{
    // Blanking the slots stops the lines of the previous sheet from printing again on a partly
    // filled sheet.
    used_ = 0;
    for (SlotLines& s : slots_)
        s = {};
}

void LabelSheet::draw(PrintCanvas& canvas, const PaperLayout& l, const LabelGeometry& g,
                      const std::array<QString, 4>& sender) const
{
    // height always holds the pixel height of the font set most recently, so each step down uses
    // the font of the line just written.
    int height = 0;
    const auto useFont = [&](const QString& name, int size) {
        canvas.setFont(printFont(name, size));
        height = FontHeightPx(canvas);
    };
    const auto write = [&](int x, int y, const QString& text) {
        if (!text.isEmpty())
            canvas.drawText(x, y, text);
    };
    // rowY and colX must have at least rows_ and columns_ entries; PlaceSlots provides this when
    // given the same layout.
    const bool normal = !l.airOk;
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            int x = g.colX[static_cast<size_t>(c)];
            int y = g.rowY[static_cast<size_t>(r)];
            // The sender block is printed only when the layout has one and sendOk is set. It then
            // pushes the recipient lines down by rowShift and right by colShift.
            if (l.hasSender && l.sendOk) {
                useFont(l.fontNameF[0], l.fontSizeF[0]);
                write(x, y, sender[0]);
                y += height + g.lineGap;
                useFont(l.fontNameF[1], l.fontSizeF[1]);
                write(x, y, sender[1]);
                y += height + g.lineGap;
                useFont(l.fontNameF[2], l.fontSizeF[2]);
                write(x, y, sender[2]);
                if (normal) {
                    // The normal form leaves one blank line before the sender's post code.
                    y += 2 * height + g.lineGap;
                    useFont(l.fontNameF[3], l.fontSizeF[3]);
                    write(x, y, sender[3]);
                }
                y += height + g.rowShift + g.lineGap;
                x += g.colShift;
            }
            // Empty lines are skipped, but y still advances, so each line keeps its fixed position
            // even when the line above it is blank.
            const SlotLines& lines = slots_[static_cast<size_t>(r * columns_ + c)];
            useFont(l.fontNameT[0], l.fontSizeT[0]);
            write(x, y, lines[0]);
            y += height + g.lineGap;
            useFont(l.fontNameT[1], l.fontSizeT[1]);
            write(x, y, lines[1]);
            y += height + g.lineGap;
            x += g.nameIndent;
            useFont(l.fontNameT[2], l.fontSizeT[2]);
            write(x, y, lines[2]);
            if (normal) {
                y += height + g.lineGap;
                x += g.nameIndent;
                write(x, y, lines[3]);
                y += 2 * height + g.lineGap;
                x += g.postIndent;
                useFont(l.fontNameT[3], l.fontSizeT[3]);
                write(x, y, lines[4]);
            }
        }
    }
}

} // namespace nq
