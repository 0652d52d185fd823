/*
 * Lets the user pick an entry from the caller's open code-list table. The constructor builds a
 * grid over the field's columns, a search row, a navigator, a help line and key-bound buttons.
 * Enter chooses from the grid, or from the search box when that box is blank; otherwise the search
 * box searches from the first record, and the find-next button searches from after the current
 * one. choose stores the current value, or under MultiSelect the accumulated selection, in
 * SelectionText and accepts. F5 checks that the list's columns belong to this program, runs
 * onOpenEditor, then rereads the table.
 */
#include "common/windows/form_kv_table.h"

#include "common/settings/messages.h"
#include "common/widgets/code_list_grid.h"
#include "common/widgets/field_bindings.h"
#include "common/widgets/key_map.h"
#include "common/settings/data_folder.h"
#include "common/windows/form_kv_table_data.h"
#include "common/data/qt_table.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

// Serves both as the dialog's place key and as the settings section that holds the NOSEEK flag.
const QString kSettingsKey = QStringLiteral("KVTable");
const QString kNoSeekKey = QStringLiteral("NOSEEK");

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

FormKVTable::FormKVTable(QtTable& table, const QString& fieldName, QWidget* parent)
    : PlacedDialog(kSettingsKey, 200, 200, parent), table_(table), columns_(codeListColumns(fieldName))
{
    setWindowTitle(pickerCaption(fieldName));
    grid_ = makeCodeListGrid(table_, columns_, pickerCaption(fieldName).trimmed(), this);
    grid_->setObjectName(QStringLiteral("DBGridList"));

    auto* searchLabel = new QLabel(QStringLiteral("자료찾기[F8]"), this);
    search_ = new TxEdit(this);
    search_->setObjectName(QStringLiteral("xEditSearch"));
    searchLabel->setBuddy(search_);
    search_->KeyEnter = false;
    search_->KeyArrow = false;
    search_->setMinimumWidth(180);
    auto* findNext = codeListButton(QStringLiteral("▷"), this);
    findNext->setToolTip(QStringLiteral("단어를 입력하거나  /번호를 치면 해당 자료로 이동합니다"));
    noSeek_ = new QCheckBox(QStringLiteral("중간문자검색을 하지 않습니다"), this);

    auto* navigator = new TableNavigator(table_, this);

    help_ = new QLabel(this);
    help_->setObjectName(QStringLiteral("LabelHelp"));
    keys_ = new KeyMap(this, codeListButton);
    auto* manage = keys_->add(Qt::Key_F5, QStringLiteral("자료관리[F5]"), [this] { openEditor(); });
    auto* chooseButton = codeListButton(QStringLiteral("자료선택[Ent]"), this);
    auto* cancel = keys_->add(Qt::Key_Escape, QStringLiteral("선택취소[Esc]"), [this] { reject(); });

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_);
    searchRow->addWidget(findNext);
    searchRow->addWidget(noSeek_);
    searchRow->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(manage);
    buttonRow->addStretch();
    buttonRow->addWidget(chooseButton);
    buttonRow->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(searchRow);
    layout->addWidget(navigator);
    layout->addWidget(help_);
    layout->addLayout(buttonRow);
    resize(480, 520);

    keys_->bind(Qt::Key_F8, [this] { focusSearch(); });

    connect(findNext, &QPushButton::clicked, this, [this] { search(SearchStart::AfterCurrent); });
    connect(chooseButton, &QPushButton::clicked, this, &FormKVTable::choose);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &FormKVTable::choose);
    grid_->installEventFilter(this);
    // Example: showEvent puts a single space in the box, so Enter right after opening trims to
    // empty and chooses the current entry without searching.
    search_->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (isEnter(key)) {
            if (search_->text().trimmed().isEmpty())
                choose();
            else
                search(SearchStart::First);
            key = 0;
        }
    });

    // The default editor opens its own data set on the data folder and runs modally; openEditor
    // rereads the picker's table after it returns.
    onOpenEditor = [this](const CodeListColumns& columns) {
        FormKVTableData editor(GetDataFolder(), columns, this);
        editor.exec();
    };
}

void FormKVTable::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The hint is chosen at each showing, so MultiSelect has to be set before show.
    help_->setText(QString::fromUtf8(MultiSelect ? kMultiSelectHelp : kManageHelp));
    // Only a stored "Y" checks the box; a missing value defaults to "N" and leaves it unchecked.
    noSeek_->setChecked(ReadStringSetting(kSettingsKey, kNoSeekKey, QStringLiteral("N")) == QStringLiteral("Y"));
    // The space is selected by focusSearch, so the first typed character replaces it.
    search_->setText(QStringLiteral(" "));
    focusSearch();
}

void FormKVTable::done(int result)
{
    // Remembered for the next showing; unkept, the box is as it was before.
    std::ignore = WriteStringSetting(kSettingsKey, kNoSeekKey, noSeek_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    PlacedDialog::done(result);
}

// The arrow keys step the table's current record one record up or down, show any stepping error
// and move the focus to the grid.
void FormKVTable::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Outside the grid the arrows still walk the list.
        ShowTableError(StepTable(table_, event->key() == Qt::Key_Up ? TableStep::Prior : TableStep::Next));
        grid_->setFocus();
        return;
    default: break;
    }
    if (isEnter(event->key()))
        return;   // no default button: Enter chooses only from the grid or the empty search box
    PlacedDialog::keyPressEvent(event);
}

bool FormKVTable::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the grid from handling Enter, and Space under MultiSelect, on its own;
    // all other keys and watched objects go to the base filter.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (isEnter(key)) {
            choose();
            return true;
        }
        if (key == Qt::Key_Space && MultiSelect) {
            toggleCurrent();
            return true;
        }
    }
    return PlacedDialog::eventFilter(watched, event);
}

void FormKVTable::focusSearch()
{
    search_->setFocus();
    search_->selectAll();
}

QString FormKVTable::currentValue() const
{
    // At end of table the value is empty, so a single-select choice there leaves SelectionText
    // empty.
    return table_.eof() ? QString() : table_.text(columns_.first);
}

void FormKVTable::search(SearchStart start)
{
    // On a failed search the error is shown and the focus stays in the search box.
    if (!ShowTableError(searchCodeList(table_, columns_.first, search_->text(), start, noSeek_->isChecked())))
        return;
    grid_->setFocus();
}

void FormKVTable::choose()
{
    SelectionText = MultiSelect ? selection_.choose(currentValue()) : currentValue();
    accept();
}

void FormKVTable::toggleCurrent()
{
    selection_.toggle(currentValue());
    // After each toggle the help line shows the selection text in place of the hint.
    help_->setText(selection_.text());
}

void FormKVTable::openEditor()
{
    // The editor binds the list's column(s) to its value boxes: a list this program
    // does not keep (another program's column) is not edited here.
    for (const QString& field : {columns_.first, columns_.second})
        if (!field.isEmpty() && !fieldProblem(QString::fromLatin1(kCodeTableFile), field).isEmpty()) {
            ShowMessageOK(QStringLiteral("테이블(%1)의 %2 항목은 이 프로그램에서 관리하지 않습니다.")
                              .arg(QString::fromLatin1(kCodeTableFile), field));
            return;
        }
    if (onOpenEditor)
        onOpenEditor(columns_);
    // The editor wrote through a data set of its own: read the list again.
    ShowTableError(table_.reread());
}

} // namespace nq
