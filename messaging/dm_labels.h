// What the label window does apart from its widgets: the 22 paper layouts and their
// per-PC settings in LOG/KVDM.INI (sections SET, one per layout key, DMINFO for the
// sender block, DMPRINT for the printer), the text of one label composed from a
// record, the labels a record gives, and the slots of one sheet placed and drawn on a
// PrintCanvas. It shows nothing and opens no printer: the window does.
//
//     std::vector<PaperLayout> layouts = LoadLayouts();
//     PostData post = ComposeLabel(customers, links, layouts[0], 1);
//     LabelSheet sheet(layouts[0], geometry);  sheet.put(FillSlot(post, layouts[0]));
//     sheet.draw(canvas, LoadSender(), layouts[0]);
#pragma once

#include "xbase/result.h"

#include <QString>

#include <array>
#include <vector>

namespace nq {

class PrintCanvas;
class QtTable;

// One paper layout: its place in the list, its sheet and the settings kept per PC.
// Margins are kept as typed and read as whole millimetres when printing.
struct PaperLayout {
    QString caption;
    QString key;
    int columns = 1;
    int rows = 1;
    bool hasSender = false;
    bool stripGap = false;

    QString topMargin = QStringLiteral("0");
    QString leftMargin = QStringLiteral("0");
    QString rowMargin = QStringLiteral("-2");
    QString colMargin = QStringLiteral("-2");
    QString crowMargin = QStringLiteral("0");
    QString pcolMargin = QStringLiteral("0");
    QString nameColMargin = QStringLiteral("0");
    QString postColMargin = QStringLiteral("0");
    QString fromIs = QStringLiteral(" 보냄");
    QString toIs = QStringLiteral(" 귀하");
    bool seqOk = false;      // 1. the management number after the name
    bool sendOk = false;     // 2. the sender block
    bool compOk = false;     // 3. kept with the layout; no drawing rule reads it
    bool reveOk = false;     // 4. name before title
    bool damdangOk = false;  // 5. contact person instead of representative
    bool chanInfoOk = false; // 6. extra text instead of the name
    bool infoOk = false;     // 7. extra text before the name
    bool airOk = false;      // 8. the American form
    // Recipient lines (T) and sender lines (F), 1 to 4.
    std::array<QString, 4> fontNameT{QStringLiteral("굴림체"), QStringLiteral("굴림체"), QStringLiteral("굴림체"),
                                     QStringLiteral("굴림체")};
    std::array<int, 4> fontSizeT{10, 10, 10, 12};
    std::array<QString, 4> fontNameF{QStringLiteral("굴림체"), QStringLiteral("굴림체"), QStringLiteral("굴림체"),
                                     QStringLiteral("굴림체")};
    std::array<int, 4> fontSizeF{10, 10, 10, 12};
};

inline constexpr int kLayoutCount = 22;

// The 22 layouts with their defaults, in the order of the paper list.
std::vector<PaperLayout> DefaultLayouts();
// The defaults, then each layout's section of KVDM.INI.
std::vector<PaperLayout> LoadLayouts();
// Writes every layout's section; false when the file cannot be written.
[[nodiscard]] xb::Status SaveLayouts(const std::vector<PaperLayout>& layouts);
// PAPERNO of section SET (1 to 22; anything else is 1).
int LoadPaperNo();
[[nodiscard]] xb::Status SavePaperNo(int paperNo);

// The sender block of section DMINFO ("_" for a missing key, "02-xxx-xxxx" for the phone).
struct SenderInfo {
    QString addr1 = QStringLiteral("_");
    QString addr2 = QStringLiteral("_");
    QString addr3 = QStringLiteral("_");
    QString zip = QStringLiteral("_");
    QString phone = QStringLiteral("02-xxx-xxxx");
};
SenderInfo LoadSender();
[[nodiscard]] xb::Status SaveSender(const SenderInfo& sender);

// The printer of section DMPRINT: 1 portrait (any other value landscape), and the
// index in the system's printer list (-1 the default printer).
struct LabelPrinterChoice {
    int orientation = 1;
    int printerIndex = -1;
};
LabelPrinterChoice LoadLabelPrinter();
[[nodiscard]] xb::Status SaveLabelPrinter(const LabelPrinterChoice& choice);

// The field names of the caller's data set; an empty name is not linked.
struct LabelLinks {
    QString choice;
    QString workZip, workAddr1, workAddr2;
    QString workCompany, workDept, workTitle;
    QString name;
    QString info;
    QString homeZip, homeAddr1, homeAddr2;
    QString number;
    QString ceo, contact;
};

// The composed text of one label.
struct PostData {
    QString area, detail, company, dept, title, name, zip;
};

// The label of the current record: kind 1 the first address, 2 the second.
PostData ComposeLabel(const QtTable& table, const LabelLinks& links, const PaperLayout& layout, int kind);

// The address kinds a record's label choice gives, in order. With blankPrints a blank
// choice prints the first address (the current record alone); otherwise it is passed
// over like "0". A choice above "3" is passed over too.
std::vector<int> LabelKinds(const QString& choice, bool hasSecondAddress, bool blankPrints);

// The five printed lines of one slot.
using SlotLines = std::array<QString, 5>;
SlotLines FillSlot(const PostData& post, const PaperLayout& layout);

// The page the page set-up measured.
struct LabelPage {
    int heightPx = 0;
    int widthPx = 0;
    int heightMm = 0;
    int widthMm = 0;
};

// The slot origins and the gaps of one layout on one page, in pixels.
struct LabelGeometry {
    std::vector<int> rowY;
    std::vector<int> colX;
    int lineGap = 0;
    int rowShift = 0;
    int colShift = 0;
    int nameIndent = 0;
    int postIndent = 0;
};
LabelGeometry PlaceSlots(const PaperLayout& layout, const LabelPage& page);

// The four sender lines as printed (the American form reorders them).
std::array<QString, 4> SenderLines(const SenderInfo& sender, bool american);

// One sheet of slots, filled row by row and left to right.
class LabelSheet {
public:
    explicit LabelSheet(const PaperLayout& layout);
    bool full() const { return used_ >= capacity(); }
    bool empty() const { return used_ == 0; }
    int capacity() const;
    // Puts the lines into the next free slot; false when the sheet is full.
    bool put(const SlotLines& lines);
    void clear();
    // Draws every slot, filled or not, on the canvas's current page.
    void draw(PrintCanvas& canvas, const PaperLayout& layout, const LabelGeometry& geometry,
              const std::array<QString, 4>& senderLines) const;

private:
    int columns_;
    int rows_;
    int used_ = 0;
    std::vector<SlotLines> slots_;
};

} // namespace nq
