/*
 * A search dialog driven entirely by QuickSearchSetup. It has mode radio buttons with Alt+digit
 * shortcuts, a search box, option check boxes, a message line and a grid over the dialog's own
 * table_. The table is opened on the first show that is not spontaneous; the base filter, grid
 * layout, remembered mode and options are applied there, and done writes them back. runSearch
 * calls setup_.search and moves the focus according to the outcome. choose notes the current
 * record, puts the base filter back and accepts.
 */
#include "common/windows/quick_search_dialog.h"

#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace nq {
namespace {

bool isEnter(int key)
{
    // Both the main Return key and the keypad Enter count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QString yesNo(bool on)
{
    // The same "Y"/"N" form that showEvent compares against when it reads the options back.
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

QuickSearchDialog::QuickSearchDialog(QuickSearchSetup setup, QWidget* parent)
    : PlacedDialog(setup.placeKey, setup.top, setup.left, parent), setup_(std::move(setup))
{
    // layoutKey falls back to placeKey, so two setups with the same place key share a grid layout
    // unless one of them sets its own.
    if (setup_.layoutKey.isEmpty())
        setup_.layoutKey = setup_.placeKey;
    setWindowTitle(setup_.caption);
    auto* layout = new QVBoxLayout(this);

    if (!setup_.modes.isEmpty()) {
        auto* group = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
        auto* rows = new QVBoxLayout(group);
        modes_ = new QButtonGroup(this);
        for (int i = 0; i < setup_.modes.size(); ++i) {
            auto* button = new QRadioButton(setup_.modes[i], group);
            modes_->addButton(button, i);
            rows->addWidget(button);
            // Only the first nine modes get shortcuts, Alt+1 to Alt+9; a tenth mode can only be
            // clicked.
            if (i < 9) {
                auto* alt = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), this);
                connect(alt, &QShortcut::activated, this, [this, i] {
                    setMode(i);
                    showPrompt();
                });
            }
        }
        // Clicking a mode only brings back the prompt and the box's focus; it does not search
        // again.
        connect(modes_, &QButtonGroup::idClicked, this, [this] { showPrompt(); });
        layout->addWidget(group);
    }

    auto* boxGroup = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
    auto* boxRows = new QVBoxLayout(boxGroup);
    auto* boxRow = new QHBoxLayout;
    search_ = new TxEdit(boxGroup);
    search_->setObjectName(QStringLiteral("xEditSearch"));
    search_->KeyEnter = false;
    search_->KeyArrow = false;
    search_->setMinimumWidth(220);
    boxRow->addWidget(search_, 1);
    if (setup_.findButton) {
        auto* find = new QPushButton(QStringLiteral("▷"), boxGroup);
        find->setAutoDefault(false);
        connect(find, &QPushButton::clicked, this, &QuickSearchDialog::runSearch);
        boxRow->addWidget(find);
    }
    boxRows->addLayout(boxRow);
    for (int i = 0; i < setup_.options.size(); ++i) {
        SearchOption& option = setup_.options[i];
        // The fallback section is written into setup_, so done writes the option where showEvent
        // read it.
        if (option.section.isEmpty())
            option.section = setup_.placeKey;
        auto* box = new QCheckBox(option.caption, boxGroup);
        options_.push_back(box);
        boxRows->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            // This also runs when showEvent restores a checked box, since setChecked emits toggled
            // when the state changes.
            if (setup_.options[i].toggled)
                setup_.options[i].toggled(*this, on);
        });
    }
    message_ = new QLabel(boxGroup);
    message_->setObjectName(QStringLiteral("LabelMessage"));
    boxRows->addWidget(message_);
    layout->addWidget(boxGroup);

    // table_ is still closed here; it is opened in showEvent.
    grid_ = new TableGridView(table_, setup_.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridSeek"));
    // The filter lets Enter in the grid choose, because the dialog's keyPressEvent ignores Enter.
    grid_->installEventFilter(this);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &QuickSearchDialog::choose);
    if (setup_.gridMenu) {
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                        [this] { grid_->chooseFont(); });
        menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                        this, [this] { ShowTableError(ResetGridLayout(setup_.layoutKey)); });
        grid_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid_, &QWidget::customContextMenuRequested, this,
                [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });
    }
    layout->addWidget(grid_, 1);

    keys_ = new KeyMap(this);
    const DialogButtons buttons =
        makeDialogButtons(this, *keys_, setup_.chooseCaption, setup_.cancelCaption, [this] { choose(); });
    layout->addLayout(buttons.row);
    keys_->bind(Qt::Key_F8, [this] { showPrompt(); });

    search_->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (isEnter(key)) {
            // Setting the key to 0 consumes the keystroke before the search runs.
            key = 0;
            runSearch();
        }
    });
    resize(720, 460);
}

QuickSearchDialog::~QuickSearchDialog()
{
    table_.close();
}

void QuickSearchDialog::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Spontaneous shows and any show after the first skip the setup, so the table is opened and
    // the choices are read only once.
    if (event->spontaneous() || opened_)
        return;
    opened_ = true;
    // Without an opener, or when opening fails, the rest is skipped; runSearch and choose then do
    // nothing on the closed table.
    if (!setup_.open || !ShowTableError(setup_.open(table_)))
        return;
    if (!setup_.baseFilter.trimmed().isEmpty())
        ShowTableError(table_.setFilter(setup_.baseFilter));
    ShowTableError(table_.goTop());
    grid_->loadLayout(setup_.layoutKey);
    // As wide as the grid's columns (the work area bounds it when the window is
    // placed again on showing): a list that scrolls sideways hides what tells rows apart.
    const QMargins margins = layout()->contentsMargins();
    // For example, columns 600 px wide, a frame of 1, a scroll bar of 17 and margins of 9 + 9 need
    // 600 + 2 + 17 + 18 = 637; the window only ever grows.
    const int needed = grid_->horizontalHeader()->length() + 2 * grid_->frameWidth()
                       + grid_->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right();
    resize(std::max(width(), needed), height());
    if (modes_)
        setMode(setup_.modeKey.isEmpty() ? 0 : ReadFoundChoice(setup_.modeKey));
    for (int i = 0; i < options_.size(); ++i)
        options_[i]->setChecked(ReadStringSetting(setup_.options[i].section, setup_.options[i].key,
                                                  QStringLiteral("N")) == QStringLiteral("Y"));
    // A single space fills the box, and showPrompt selects it, so typing replaces it.
    setSearchText(QStringLiteral(" "));
    if (setup_.shown)
        setup_.shown(*this);
    showPrompt();
}

void QuickSearchDialog::done(int result)
{
    // A dialog closed before its first show writes nothing, since nothing was read.
    if (opened_) {
        // A cancel undoes the filter the last search left; on accept, choose has already put the
        // base filter back.
        if (result != QDialog::Accepted)
            restoreBaseFilter();
        if (setup_.closing)
            setup_.closing(*this);
        if (table_.isOpen())
            grid_->saveLayout(setup_.layoutKey);
        // Remembered for the next search; unkept, the next one offers the earlier choices.
        if (modes_ && !setup_.modeKey.isEmpty())
            std::ignore = WriteFoundChoice(setup_.modeKey, mode());
        for (int i = 0; i < options_.size(); ++i)
            std::ignore =
                WriteStringSetting(setup_.options[i].section, setup_.options[i].key, yesNo(options_[i]->isChecked()));
    }
    PlacedDialog::done(result);
}

int QuickSearchDialog::mode() const
{
    // checkedId is -1 when no button is checked, and that reads as mode 0.
    return modes_ ? std::max(0, modes_->checkedId()) : 0;
}

void QuickSearchDialog::setMode(int mode)
{
    if (!modes_)
        return;
    // Clamped: mode 5 with three modes selects index 2, and a negative mode selects 0.
    if (QAbstractButton* button = modes_->button(std::clamp(mode, 0, int(setup_.modes.size()) - 1)))
        button->setChecked(true);
}

bool QuickSearchDialog::option(int index) const
{
    // An index out of range reads as unchecked.
    return index >= 0 && index < options_.size() && options_[index]->isChecked();
}

QString QuickSearchDialog::searchText() const
{
    return search_->text();
}

void QuickSearchDialog::setSearchText(const QString& text)
{
    search_->setText(text);
}

QString QuickSearchDialog::message() const
{
    return message_->text();
}

void QuickSearchDialog::setMessage(const QString& text)
{
    message_->setText(text);
}

void QuickSearchDialog::showPrompt()
{
    setMessage(setup_.prompt);
    search_->setFocus();
    search_->selectAll();
}

void QuickSearchDialog::runSearch()
{
    if (!table_.isOpen() || !setup_.search)
        return;
    // The blank check runs only when blankMessage is set; otherwise blank text goes to the search
    // step like any other text.
    if (!setup_.blankMessage.isEmpty() && searchText().trimmed().isEmpty()) {
        setMessage(setup_.blankMessage);
        search_->setFocus();
        search_->selectAll();
        return;
    }
    SearchOutcome r;
    {
        // The wait cursor ends with this scope, so any error box below appears with the normal
        // cursor.
        WaitCursor wait;
        if (setup_.showMessages)
            setMessage(QString());
        r = setup_.search(*this, mode(), searchText());
    }
    // A failed search always shows its message, even with showMessages off.
    if (!r.status) {
        setMessage(r.message);
        ShowTableError(r.status);
        return;
    }
    if (setup_.showMessages && !r.message.isEmpty())
        setMessage(r.message);
    switch (r.outcome) {
    case SearchOutcome::None:
        search_->setFocus();
        search_->selectAll();
        break;
    case SearchOutcome::One:
        if (setup_.chooseSingleHit)
            choose();
        else
            grid_->setFocus();
        break;
    case SearchOutcome::Many:
        grid_->setFocus();
        break;
    }
}

void QuickSearchDialog::restoreBaseFilter()
{
    if (!table_.isOpen())
        return;
    if (setup_.baseFilter.trimmed().isEmpty())
        table_.clearFilter();
    else
        ShowTableError(table_.setFilter(setup_.baseFilter));
}

void QuickSearchDialog::choose()
{
    if (!table_.isOpen() || table_.eof())
        return;   // nothing to choose: an empty result keeps the dialog open
    // The record number is taken before the base filter is restored, and go returns to it after
    // the restore.
    chosen_ = table_.recNo();
    restoreBaseFilter();
    ShowTableError(table_.go(chosen_));
    accept();
}

void QuickSearchDialog::moveOne(int direction)
{
    if (!table_.isOpen())
        return;
    xb::Status s = table_.skip(direction);
    // A skip past either end is pulled back to the last or first record, so the arrows never leave
    // the table at eof and choose still has a record.
    if (s && table_.eof())
        s = table_.goBottom();
    else if (s && table_.bof())
        s = table_.goTop();
    ShowTableError(s);
}

void QuickSearchDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Outside the grid the arrows walk the list and hand it the focus.
        moveOne(event->key() == Qt::Key_Up ? -1 : 1);
        grid_->setFocus();
        return;
    }
    if (isEnter(event->key()))
        return;   // Enter chooses only from the grid, and searches only from the box
    PlacedDialog::keyPressEvent(event);
}

bool QuickSearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses sent to the grid itself are caught; Enter there chooses and is consumed.
    if (watched == grid_ && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event)->key())) {
        choose();
        return true;
    }
    return PlacedDialog::eventFilter(watched, event);
}

} // namespace nq
