/*
 * Shows the saved SMS messages of KVSMS.DBF in a grid over table_, with a record counter, a
 * navigator and preview boxes. The preview boxes are filled from previews_, a second cursor on the
 * same table. The first non-spontaneous show of each opening opens both cursors, sets the buttons
 * by rights and loads the grid layout. done saves the layout, copies the current text into
 * SelectedText and closes both cursors, so the next showing reopens from the top. showRecord is
 * the single refresh path after navigation, grid moves, edits and deletes.
 */
#include "messaging/form_kv_sms_message.h"

#include "common/data/sms_tables.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "messaging/form_kv_sms_msg_get.h"
#include "messaging/saved_texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace nq {
namespace {

// Key for the window's placement and for the grid layout that is saved, loaded and reset.
const QString kWindowKey = QStringLiteral("xSMSMessage");

const WindowColumns& kColumns = declareColumns({"FormKVSMSMessage", "KVSMS.DBF", {
    {"SMSGRP", "메시지 그룹", 140}, {"SMSMSG", "메시지 내용", 420}}});

QString field(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

FormKVSMSMessage::FormKVSMSMessage(QWidget* parent) : PlacedDialog(kWindowKey, 120, 12, parent)
{
    setObjectName(QStringLiteral("FormKVSMSMessage"));
    setWindowTitle(QStringLiteral(" 문자메시지 - 이모티콘"));
    auto* layout = new QVBoxLayout(this);
    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridSMS"));
    layout->addWidget(grid_, 2);

    auto* navigation = new QHBoxLayout;
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("LabelRecord"));
    auto* navigator = new QWidget(this);
    navigator->setObjectName(QStringLiteral("DBNavigator"));
    auto* navigatorRow = new QHBoxLayout(navigator);
    navigatorRow->setContentsMargins(0, 0, 0, 0);
    // Each navigator button moves table_ with its own lambda and passes back the table's status.
    const struct {
        const char* name;
        const char16_t* caption;
        std::function<xb::Status(QtTable&)> move;
    } moves[] = {{"NavigatorFirst", u"|◀", [](QtTable& t) { return t.goTop(); }},
                 {"NavigatorPrior", u"◀", [](QtTable& t) { return t.skip(-1); }},
                 {"NavigatorNext", u"▶", [](QtTable& t) { return t.skip(1); }},
                 {"NavigatorLast", u"▶|", [](QtTable& t) { return t.goBottom(); }}};
    for (const auto& move : moves) {
        auto* b = new QToolButton(navigator);
        b->setObjectName(QString::fromLatin1(move.name));
        b->setText(QString::fromUtf16(move.caption));
        connect(b, &QToolButton::clicked, this, [this, step = move.move] {
            // The table is closed before the first showing and after done, so clicks then do
            // nothing.
            if (!table_.isOpen())
                return;
            xb::Status s = step(table_);
            if (s && table_.eof() && table_.recordCount() > 0)
                s = table_.goBottom();   // "next" past the last record stays on the last
            std::ignore = ShowTableError(s);   // shown; the list stays where the table is
            showRecord();
        });
        navigatorRow->addWidget(b);
    }
    navigation->addWidget(label_);
    navigation->addStretch();
    navigation->addWidget(navigator);
    layout->addLayout(navigation);

    auto* previews = new QGridLayout;
    // The kPreviews read-only boxes sit side by side in one row, without line wrapping.
    for (int i = 0; i < kPreviews; ++i) {
        auto* box = new QPlainTextEdit(this);
        box->setObjectName(QStringLiteral("MemoPreview%1").arg(i + 1));
        box->setReadOnly(true);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        previews->addWidget(box, 0, i);
        previewBoxes_.push_back(box);
    }
    layout->addLayout(previews, 1);

    // Wires the five captions to edit(mode), remove and choose. The add, change and delete buttons
    // are returned so that showEvent can set them by rights.
    const SavedTextButtons buttons = addSavedTextButtons(
        this, layout, grid_, {QStringLiteral("신규입력[F2]"), QStringLiteral("자료수정[F3]"), QStringLiteral("자료삭제[F4]"),
                               QStringLiteral("자료선택[F12]"), QStringLiteral("작업완료[Esc]")},
        {[this](const QString& mode) { edit(mode); }, [this] { remove(); }, [this] { choose(); }});
    add_ = buttons.add;
    change_ = buttons.change;
    delete_ = buttons.remove;
    resize(760, 520);
    connect(grid_, &TableGridView::recordChanged, this, [this] { showRecord(); });

    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, [] { ShowTableError(ResetGridLayout(kWindowKey)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });
}

FormKVSMSMessage::~FormKVSMSMessage() = default;

// Spontaneous shows, such as restoring from minimised, and repeated shows before done leave the
// open tables and the current record alone.
void FormKVSMSMessage::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (event->spontaneous() || opened_)
        return;
    opened_ = true;
    applyFormColor(this);
    grid_->setFixedColor(palette().color(QPalette::Window));
    const QString folder = GetDataFolder();
    // Each failure is shown and stops the later steps: previews_ opens only after table_ does, and
    // goTop runs only after both are open.
    if (ShowTableError(OpenTableKVSMS(folder, table_, true, false)) &&
        ShowTableError(OpenTableKVSMS(folder, previews_, true, false)))
        std::ignore = ShowTableError(table_.goTop());   // an unreadable first record shows an empty list
    // Rights are read again at each opening.
    add_->setEnabled(CanAdd());
    change_->setEnabled(CanChange());
    delete_->setEnabled(CanDelete());
    grid_->loadLayout(kWindowKey);
    showRecord();
}

// True when the table is closed, at eof or has no records; remove, choose and done use it so that
// they never read a record that is not there.
bool FormKVSMSMessage::empty()
{
    return !table_.isOpen() || table_.eof() || table_.recordCount() == 0;
}

// Clears every box first, so text from an earlier record never stays behind.
void FormKVSMSMessage::showRecord()
{
    for (QPlainTextEdit* box : previewBoxes_)
        box->clear();
    if (!table_.isOpen()) {
        label_->setText(QStringLiteral("0 / 0"));
        return;
    }
    const bool none = empty();
    // Shows the live record number over the live count, for example "3 / 10", and "0 / 10" when
    // there is no current record.
    label_->setText(QString::number(none ? 0 : table_.liveRecNo()) + QStringLiteral(" / ") +
                    QString::number(table_.liveRecordCount()));
    if (none || !previews_.isOpen())
        return;
    // The grid's record and the ones after it, in the list's order, up to the end.
    xb::Status s = previews_.setOrder(table_.order());
    // previews_ takes table_'s order and record, then fills boxes while stepping forward. On the
    // second-last of ten records, boxes one and two are filled and the rest stay empty.
    if (s)
        s = previews_.go(table_.recNo());
    for (int i = 0; s && i < kPreviews && !previews_.eof(); ++i, s = previews_.skip())
        previewBoxes_[i]->setPlainText(previews_.memo(field(smsmsg::Text)));
    std::ignore = ShowTableError(s);   // the boxes filled so far stay
}

void FormKVSMSMessage::edit(const QString& mode)
{
    EditSavedText<FormKVSMSMsgGet>(this, table_, mode, [this] { showRecord(); });
}

void FormKVSMSMessage::remove()
{
    const bool none = empty();
    // An empty list passes two empty strings instead of reading a record.
    DeleteSavedText(table_, none ? QString() : table_.trimmed(field(smsmsg::Group)),
                    none ? QString() : table_.trimmed(field(smsmsg::Summary)));
    showRecord();
}

void FormKVSMSMessage::choose()
{
    if (empty()) {
        reject();
        return;
    }
    accept();
}

// Closing is ignored while busy. SelectedText is set on every close, Rejected included, so a
// caller goes by the result; the table's memo is read before close() runs.
void FormKVSMSMessage::done(int result)
{
    if (busy())
        return;
    grid_->saveLayout(kWindowKey);
    SelectedText = empty() ? QString() : table_.memo(field(smsmsg::Text));
    table_.close();
    previews_.close();
    opened_ = false;
    PlacedDialog::done(result);
}

} // namespace nq
