/*
 * A dialog that picks one of the paper layouts, edits its margins, words, eight options and
 * sample-line fonts, and prints labels for the records of DataSet. The widgets show only the
 * current layout: putOnScreen copies current() into them and storeScreen copies them back, so
 * every step that reads or switches the layout calls storeScreen first. A print run goes
 * PreparePrint (page set-up, slot geometry, a fresh sheet), then startDocument, place and
 * PrintSheet for each filled sheet, then endDocument, and the printer canvas is opened only when
 * the first sheet is drawn. Layouts and the paper number are loaded when exec shows the window and
 * saved in done.
 */
#include "messaging/form_kv_dm.h"

#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/data/table_walk.h"
#include "common/settings/messages.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/form_font_change.h"
#include "common/widgets/key_map.h"
#include "common/widgets/placed_dialog.h"
#include "common/widgets/tx_edit.h"
#include "messaging/form_kv_dm_page_set_up.h"
#include "messaging/form_kv_dm_set.h"
#include "print/form_prt_stat.h"
#include "print/print_canvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace nq {

namespace {

// Shown by PrintSelected when the selection filter leaves no record to walk.
const QString kNothingSelected = QStringLiteral(
    "인쇄로 선택된 자료가 하나도 없으므로\r라벨을 인쇄할 수 없습니다.\r\r확인후 다시 작업하십시요.!");
// Shown once per run, when the canvas cannot begin; failed_ then refuses every later sheet.
const QString kNoPrinter = QStringLiteral("프린터를 사용할 수 없습니다");

// Caption i belongs to the check box options_[i], which optionsOf binds to the flag at the same
// index.
const char* const kOptionCaptions[8] = {
    "1.관리번호(고객번호)를 출력합니다",     "2.보내는곳(발 신 자)을 출력합니다",
    "3.직장상호, 부서명을 출력합니다",       "4.고객명+직책명+호칭순으로 출력합니다",
    "5.대표자명 대신 담당자명을 출력합니다", "6.고객성명 대신 고객정보를 출력합니다",
    "7.고객성명 앞에 고객정보를 출력합니다", "8.미국식 주소형태로 라벨을 출력합니다.",
};

// The options of a layout in the order of their check boxes.
std::array<bool*, 8> optionsOf(PaperLayout& l)
{
    // This order ties each check box to a layout flag, and putOnScreen and storeScreen both index
    // through it; showEvent and putOnScreen also enable boxes by these positions, so reordering
    // changes which flag a box stores.
    return {&l.seqOk, &l.sendOk, &l.compOk, &l.reveOk, &l.damdangOk, &l.chanInfoOk, &l.infoOk, &l.airOk};
}

// The custom context-menu policy makes a right-click emit customContextMenuRequested, which the
// constructor connects to chooseFont.
QLabel* sampleLine(const QString& hint, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(hint, parent);
    label->setObjectName(name);
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    return label;
}

// On cancel the target is left as passed in; on OK it gets the printer name, the orientation and
// the measured page.
bool runPageSetUp(QWidget* parent, const QString& caption, FormKVDM::PrintTarget& target)
{
    FormKVDMPageSetUp dialog(parent);
    dialog.setWindowTitle(caption);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    target = {dialog.PrinterName, dialog.landscape(), dialog.Page};
    return true;
}

} // namespace

FormKVDM::FormKVDM(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" D.M'출력"));
    // The hooks are public members a caller may replace; these defaults open the real dialogs.
    onPageSetUp = [this](const QString& caption, PrintTarget& target) { return runPageSetUp(this, caption, target); };
    onSenderSettings = [this] {
        FormKVDMSet dialog(this);
        return dialog.exec() == QDialog::Accepted;
    };
    // The size goes to the dialog as text and comes back through toInt, so text that is not a
    // number gives 0; putOnScreen raises such a size to 1 for the sample.
    onChooseFont = [this](const QString& sample, QString& fontName, int& fontSize) {
        FormFontChange dialog(this);
        dialog.FontName = fontName;
        dialog.FontSize = QString::number(fontSize);
        dialog.Title = sample;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        fontName = dialog.FontName;
        fontSize = dialog.FontSize.toInt();
        return true;
    };

    auto* layout = new QVBoxLayout(this);
    paperBox_ = new QComboBox(this);
    paperBox_->setObjectName(QStringLiteral("ComboBoxSelPaper"));
    // layouts_ still holds DefaultLayouts() here, so the items carry the default captions; combo
    // index i always stands for paper_ = i + 1.
    for (const PaperLayout& l : layouts_)
        paperBox_->addItem(l.caption);
    layout->addWidget(paperBox_);

    // The sample label: right-clicking a line chooses its font.
    auto* sample = new QGroupBox(this);
    auto* sampleLayout = new QVBoxLayout(sample);
    senderPanel_ = new QWidget(sample);
    auto* senderLayout = new QVBoxLayout(senderPanel_);
    const QString senderHints[4] = {QStringLiteral("주소(행정구역)"), QStringLiteral("주소(통반번지)"),
                                    QStringLiteral("주소(기타)"), QStringLiteral("우편번호")};
    for (int i = 0; i < 4; ++i) {
        senderSample_[i] = sampleLine(senderHints[i], QStringLiteral("LabelF%1").arg(i + 1), senderPanel_);
        senderLayout->addWidget(senderSample_[i]);
        // Sender lines are passed to chooseFont as 4 to 7, recipient lines as 0 to 3.
        connect(senderSample_[i], &QWidget::customContextMenuRequested, this, [this, i] { chooseFont(4 + i); });
    }
    sampleLayout->addWidget(senderPanel_);
    const QString hints[4] = {QStringLiteral("주소(행정구역)"), QStringLiteral("주소(통반번지)"),
                              QStringLiteral("수신자명"), QStringLiteral("우편번호")};
    for (int i = 0; i < 4; ++i) {
        recipientSample_[i] = sampleLine(hints[i], QStringLiteral("LabelT%1").arg(i + 1), sample);
        sampleLayout->addWidget(recipientSample_[i]);
        connect(recipientSample_[i], &QWidget::customContextMenuRequested, this, [this, i] { chooseFont(i); });
    }
    sampleLayout->addWidget(new QLabel(QStringLiteral("위의 출력형태에 보이는 주소, 성명, 우편번호등에서 마우스의 오른쪽 "), sample));
    sampleLayout->addWidget(new QLabel(QStringLiteral("버튼을 클릭하면 글자체 및 글자크기 등을 변경할 수 있습니다."), sample));
    // Two columns (the sample and its note beside the margins, the words and the
    // options): one column of everything is taller than a desktop with a task bar.
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->addWidget(sample);
    left->addStretch();
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    layout->addLayout(columns);

    auto* margins = new QGroupBox(QStringLiteral("기본여백 + 추가여백(mm)"), this);
    auto* marginGrid = new QGridLayout(margins);
    // Two caption/edit pairs per grid row: the third box (place 2) goes to row 1, columns 0 and 1;
    // the fourth (place 3) to row 1, columns 2 and 3.
    int place = 0;
    const auto marginBox = [&](const QString& caption, const char* key) {
        auto* edit = new TxEdit(margins);
        edit->setObjectName(QStringLiteral("xEdit") + QLatin1String(key));
        marginGrid->addWidget(new QLabel(caption, margins), place / 2, (place % 2) * 2);
        marginGrid->addWidget(edit, place / 2, (place % 2) * 2 + 1);
        ++place;
        return edit;
    };
    topMargin_ = marginBox(QStringLiteral("상단여백"), "TOPMARGIN");
    leftMargin_ = marginBox(QStringLiteral("좌측여백"), "LEFTMARGIN");
    crowMargin_ = marginBox(QStringLiteral("글자간의 상하여백"), "CROWMARGIN");
    rowMargin_ = marginBox(QStringLiteral("라벨간의 상하여백"), "ROWMARGIN");
    colMargin_ = marginBox(QStringLiteral("라벨간의 좌우여백"), "COLMARGIN");
    nameColMargin_ = marginBox(QStringLiteral("고객성명 좌측여백"), "NAMECOLMARGIN");
    postColMargin_ = marginBox(QStringLiteral("우편번호 좌측여백"), "POSTCOLMARGIN");
    pcolMargin_ = marginBox(QStringLiteral("용지간의 좌우여백"), "PCOLMARGIN");
    right->addWidget(margins);

    auto* words = new QHBoxLayout;
    toIs_ = new TxEdit(this);
    toIs_->setObjectName(QStringLiteral("xEditTOIS"));
    toIs_->setMaxLength(30);
    fromIs_ = new TxEdit(this);
    fromIs_->setObjectName(QStringLiteral("xEditFROMIS"));
    words->addWidget(toIs_);
    words->addWidget(fromIs_);
    right->addLayout(words);

    auto* choices = new QGroupBox(QStringLiteral("선택사양"), this);
    auto* choiceLayout = new QVBoxLayout(choices);
    for (int i = 0; i < 8; ++i) {
        options_[i] = new QCheckBox(QString::fromUtf8(kOptionCaptions[i]), choices);
        choiceLayout->addWidget(options_[i]);
    }
    right->addWidget(choices);
    right->addStretch();

    // Buttons without auto-default, so Return in an edit does not press a print button.
    keys_ = new KeyMap(this, [](const QString& caption, QWidget* parent) {
        auto* b = new QPushButton(caption, parent);
        b->setAutoDefault(false);
        return b;
    });
    printCurrent_ = keys_->add(Qt::Key_F7, QStringLiteral("현재위치 하나만 인쇄[F7]"), [this] { PrintCurrent(); });
    printToEnd_ = keys_->add(Qt::Key_F8, QStringLiteral("현재위치 밑으로 인쇄[F8]"), [this] { PrintToEnd(); });
    printSelected_ = keys_->add(Qt::Key_F9, QStringLiteral("선택된 자료만 인쇄[F9]"), [this] { PrintSelected(); });
    settings_ = keys_->add(Qt::Key_F10, QStringLiteral("환경설정[F10]"), [this] { openSenderSettings(); });
    // Esc closes through accept, and thus through done, which keeps the layouts.
    close_ = keys_->add(Qt::Key_Escape, QStringLiteral("완료[Esc]"), [this] { accept(); });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {printCurrent_, printToEnd_, printSelected_, settings_, close_})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // Connected after the items were added, so the index change that the first addItem causes does
    // not run changePaper over widgets not yet filled.
    connect(paperBox_, &QComboBox::currentIndexChanged, this, [this](int index) { changePaper(index); });
}

FormKVDM::~FormKVDM() = default;

// The names go into LabelLinks by position, so their order must follow its members.
LabelLinks FormKVDM::links() const
{
    return {DMChoiceField, WorkZipField,  WorkAddr1Field, WorkAddr2Field, WorkCompanyField,
            WorkDeptField, WorkTitleField, NameField,     InfoField,      HomeZipField,
            HomeAddr1Field, HomeAddr2Field, NumberField,  CEOField,       ContactField};
}

void FormKVDM::showEvent(QShowEvent* event)
{
    // Only the show caused by exec reloads; a spontaneous show from the window system (such as a
    // restore) keeps what the user has edited.
    if (!event->spontaneous()) {
        applyFormColor(this);
        paper_ = LoadPaperNo();
        layouts_ = LoadLayouts();
        // Options 4 to 7 need their fields linked; disabling a box does not uncheck it.
        options_[3]->setEnabled(!WorkTitleField.isEmpty());
        options_[4]->setEnabled(!ContactField.isEmpty());
        options_[5]->setEnabled(!InfoField.isEmpty());
        options_[6]->setEnabled(!InfoField.isEmpty());
        {
            // Blocked so that the index change does not run changePaper, whose storeScreen would
            // write the old widgets into the freshly loaded layout.
            const QSignalBlocker blocker(paperBox_);
            paperBox_->setCurrentIndex(paper_ - 1);
        }
        putOnScreen();
        sender_ = LoadSender();
    }
    QDialog::showEvent(event);
}

// Every way of closing reaches done: the caption check runs first, and a word that fails keeps the
// window open with nothing saved.
void FormKVDM::done(int result)
{
    // The words are kept with the layout in a code page 949 file: one that would come
    // back with '?' keeps the window open with it, nothing kept.
    for (const auto& [caption, box] : {std::pair{QStringLiteral("수신자 호칭"), toIs_}, std::pair{QStringLiteral("보내는 분 문구"), fromIs_}})
        if (!FitsCodePageOrSay(caption, box->text(), QStringLiteral("보관"))) {
            box->setFocus();
            return;
        }
    // The edits of the current layout go into layouts_ before it is written.
    storeScreen();
    {
        WaitCursor wait;
        // A LOG folder that cannot be written keeps the settings of the last run.
        std::ignore = SaveLayouts(layouts_);
        std::ignore = SavePaperNo(paper_);
    }
    QDialog::done(result);
}

// Besides the values, the layout decides which widgets work: the sender words, option 2 and the
// sender sample only with hasSender, and the strip margin only with stripGap. Font sizes below 1
// are shown as 1.
void FormKVDM::putOnScreen()
{
    PaperLayout& l = current();
    topMargin_->setText(l.topMargin);
    leftMargin_->setText(l.leftMargin);
    crowMargin_->setText(l.crowMargin);
    rowMargin_->setText(l.rowMargin);
    colMargin_->setText(l.colMargin);
    nameColMargin_->setText(l.nameColMargin);
    postColMargin_->setText(l.postColMargin);
    pcolMargin_->setText(l.pcolMargin);
    toIs_->setText(l.toIs);
    fromIs_->setText(l.fromIs);
    const std::array<bool*, 8> options = optionsOf(l);
    for (int i = 0; i < 8; ++i)
        options_[i]->setChecked(*options[i]);
    fromIs_->setEnabled(l.hasSender);
    options_[1]->setEnabled(l.hasSender);
    pcolMargin_->setEnabled(l.stripGap);
    senderPanel_->setVisible(l.hasSender);
    for (int i = 0; i < 4; ++i) {
        recipientSample_[i]->setFont(QFont(PrintFontFamily(l.fontNameT[i]), std::max(1, l.fontSizeT[i])));
        senderSample_[i]->setFont(QFont(PrintFontFamily(l.fontNameF[i]), std::max(1, l.fontSizeF[i])));
    }
}

// Margins and words are kept as typed text, unparsed; fonts are not touched here, since chooseFont
// writes them into the layout directly.
void FormKVDM::storeScreen()
{
    PaperLayout& l = current();
    l.topMargin = topMargin_->text();
    l.leftMargin = leftMargin_->text();
    l.crowMargin = crowMargin_->text();
    l.rowMargin = rowMargin_->text();
    l.colMargin = colMargin_->text();
    l.nameColMargin = nameColMargin_->text();
    l.postColMargin = postColMargin_->text();
    l.pcolMargin = pcolMargin_->text();
    l.toIs = toIs_->text();
    l.fromIs = fromIs_->text();
    const std::array<bool*, 8> options = optionsOf(l);
    for (int i = 0; i < 8; ++i)
        *options[i] = options_[i]->isChecked();
}

void FormKVDM::changePaper(int index)
{
    // Ignores -1 (no current item) and any index past the layouts.
    if (index < 0 || index >= kLayoutCount)
        return;
    // The old layout takes the screen's edits before paper_ moves; without this they would be
    // lost.
    storeScreen();
    paper_ = index + 1;
    putOnScreen();
}

void FormKVDM::chooseFont(int line)
{
    storeScreen();
    PaperLayout& l = current();
    const bool sender = line >= 4;
    const int n = line % 4;
    QString& name = sender ? l.fontNameF[n] : l.fontNameT[n];
    int& size = sender ? l.fontSizeF[n] : l.fontSizeT[n];
    // Copies, so that a cancelled dialog leaves the layout unchanged.
    QString chosenName = name;
    int chosenSize = size;
    const QLabel* sample = sender ? senderSample_[n] : recipientSample_[n];
    if (!onChooseFont(sample->text(), chosenName, chosenSize))
        return;
    name = chosenName;
    size = chosenSize;
    putOnScreen();
}

void FormKVDM::openSenderSettings()
{
    // The sender is read again only when the dialog reports that it saved.
    if (onSenderSettings())
        sender_ = LoadSender();
}

PostData FormKVDM::ComposeLabel(int kind) const
{
    // Picks the layout by paper_ as current() does, usable from a const method.
    return nq::ComposeLabel(*DataSet, links(), layouts_[static_cast<size_t>(paper_ - 1)], kind);
}

// target_ is cleared first, so a cancelled set-up leaves no printer from an earlier run. The
// geometry and a new sheet are made only after OK.
bool FormKVDM::PreparePrint()
{
    const PaperLayout& l = current();
    target_ = {};
    if (!onPageSetUp(QStringLiteral(" 인쇄작업") + QStringLiteral(" ( ") + l.key + QStringLiteral(" )"), target_))
        return false;
    geometry_ = PlaceSlots(l, target_.page);
    sheet_.emplace(l);
    return true;
}

// Resets the counters and the canvas, so that the first PrintSheet of the run opens a new
// document.
void FormKVDM::startDocument()
{
    pageCount_ = 0;
    failed_ = false;
    canvas_.reset();
    status_ = new FormPrtStat(QStringLiteral("DM"), this);
    status_->show();
}

// The printer's document begins with the first sheet, so a run that finds no label
// sends the printer nothing.
bool FormKVDM::PrintSheet(bool newPage)
{
    // After a failed begin, every later sheet of the run is refused, so place returns false.
    if (failed_)
        return false;
    if (!canvas_) {
        canvas_ = Printers().open(target_.printerName, target_.landscape);
        if (!canvas_->begin(QStringLiteral("DM"))) {
            canvas_.reset();
            failed_ = true;
            ShowMessageOK(kNoPrinter);
            return false;
        }
    }
    ++pageCount_;
    status_->SetStatusText(QStringLiteral("현재 인쇄중인 페이지 : ") + QString::number(pageCount_));
    sheet_->draw(*canvas_, current(), geometry_, SenderLines(sender_, current().airOk));
    // Only sheets followed by another get a new page, so the last sheet adds no blank page.
    if (newPage)
        canvas_->newPage();
    return true;
}

// Works whether or not a document was opened; the status window is hidden at once and deleted from
// the event loop.
void FormKVDM::endDocument()
{
    if (canvas_) {
        canvas_->end();
        canvas_.reset();
    }
    if (status_) {
        status_->hide();
        status_->deleteLater();
        status_ = nullptr;
    }
}

// A full sheet is printed only when another label needs room, so the last, partial sheet is left
// for the caller. False means the printer failed or put refused the label.
bool FormKVDM::place(const SlotLines& lines)
{
    if (sheet_->full()) {
        if (!PrintSheet(true))
            return false;
        sheet_->clear();
    }
    return sheet_->put(lines);
}

void FormKVDM::PrintCurrent()
{
    storeScreen();
    // Needs an open data set standing on a record; these checks come before the set-up dialog is
    // shown.
    if (!DataSet || !DataSet->isOpen() || DataSet->eof() || !PreparePrint())
        return;
    // blankPrints is true here, unlike in walkToEnd; when no kind comes back, nothing is printed.
    const std::vector<int> kinds =
        LabelKinds(DataSet->text(DMChoiceField), !HomeZipField.isEmpty(), /*blankPrints=*/true);
    if (kinds.empty())
        return;
    startDocument();
    // Every slot of the single sheet takes the current record, cycling through its kinds: kinds
    // {a, b} on five slots give a, b, a, b, a.
    for (size_t i = 0; !sheet_->full(); ++i)
        std::ignore = sheet_->put(FillSlot(ComposeLabel(kinds[i % kinds.size()]), current()));
    PrintSheet(false);
    endDocument();
}

// Walks from the current record until eof, a failed skip, a cancel in the status window or a
// printer failure.
void FormKVDM::walkToEnd()
{
    startDocument();
    sheet_->clear();
    const bool hasHome = !HomeZipField.isEmpty();
    xb::Status s;
    for (; s && !DataSet->eof(); s = DataSet->skip()) {
        if (status_->Cancelled || failed_)
            break;
        // A false from place leaves only this record's kinds; when a printer failure caused it,
        // failed_ ends the walk at the next record.
        for (int kind : LabelKinds(DataSet->text(DMChoiceField), hasHome, /*blankPrints=*/false))
            if (!place(FillSlot(ComposeLabel(kind), current())))
                break;
    }
    // When no label was placed, no document was ever opened, so the printer gets nothing.
    if (!sheet_->empty())
        PrintSheet(false);
    endDocument();
    // What was read before a record failed is printed; the failure is then told.
    ShowTableError(s);
}

void FormKVDM::PrintToEnd()
{
    storeScreen();
    // There is no eof check: at eof the walk places nothing and opens no document.
    if (!DataSet || !DataSet->isOpen() || !PreparePrint())
        return;
    // The labels are read from the current record on, the list staying still; it
    // stands afterwards on the first record not printed, where a stopped run goes on.
    TableWalk walk(*DataSet, AfterWalk::StayThere);
    walkToEnd();
    std::ignore = walk.end();   // staying where it ended, the walk has nothing to fail at
}

void FormKVDM::PrintSelected()
{
    storeScreen();
    // The page set-up is answered before the marked-run question.
    if (!DataSet || !DataSet->isOpen() || !PreparePrint() || !ConfirmMarkedRun())
        return;
    // The list gets its filter and record back afterwards.
    TableWalk walk(*DataSet);
    // Each step runs only if the one before it succeeded, and walk.end gets the status reached so
    // far.
    xb::Status s = DataSet->setFilter(SelectFilter);
    if (s)
        s = DataSet->goTop();
    if (s && !DataSet->eof())
        walkToEnd();
    else if (s)
        ShowMessageOK(kNothingSelected);
    ShowTableError(walk.end(s));
}

// The request is copied into the window's members before exec; the window lives on the stack and
// is freed on return.
void ShowLabelWindow(const LabelRequest& r, QWidget* parent)
{
    FormKVDM w(parent);
    w.DataSet = r.dataSet;
    w.SelectFilter = r.selectFilter;
    w.DMChoiceField = r.choiceField;
    w.WorkZipField = r.workZipField;
    w.WorkAddr1Field = r.workAddr1Field;
    w.WorkAddr2Field = r.workAddr2Field;
    w.WorkCompanyField = r.workCompanyField;
    w.WorkDeptField = r.workDeptField;
    w.WorkTitleField = r.workTitleField;
    w.NameField = r.nameField;
    w.InfoField = r.infoField;
    w.HomeZipField = r.homeZipField;
    w.HomeAddr1Field = r.homeAddr1Field;
    w.HomeAddr2Field = r.homeAddr2Field;
    w.NumberField = r.numberField;
    w.CEOField = r.ceoField;
    w.ContactField = r.contactField;
    w.exec();
}

} // namespace nq
