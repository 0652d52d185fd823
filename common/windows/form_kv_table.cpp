#include "common/windows/form_kv_table.h"

#include "common/widgets/code_list_grid.h"
#include "common/settings/data_folder.h"
#include "common/windows/form_kv_table_data.h"
#include "common/data/qt_table.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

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

    auto* searchLabel = new QLabel(QStringLiteral("자료찾기[F8]"), this);
    search_ = new TxEdit(this);
    search_->KeyEnter = false;
    search_->KeyArrow = false;
    search_->setMinimumWidth(180);
    findNext_ = codeListButton(QStringLiteral("▷"), this);
    findNext_->setToolTip(QStringLiteral("단어를 입력하거나  /번호를 치면 해당 자료로 이동합니다"));
    noSeek_ = new QCheckBox(QStringLiteral("중간문자검색을 하지 않습니다"), this);

    const QString glyphs[] = {QStringLiteral("|◀"), QStringLiteral("◀"), QStringLiteral("▶"), QStringLiteral("▶|"),
                              QStringLiteral("↻")};
    auto* navigatorRow = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        navigator_[i] = codeListButton(glyphs[i], this);
        navigator_[i]->setFixedWidth(36);
        navigatorRow->addWidget(navigator_[i]);
        connect(navigator_[i], &QPushButton::clicked, this, [this, i] { navigate(static_cast<Navigate>(i)); });
    }
    navigatorRow->addStretch();

    help_ = new QLabel(this);
    manage_ = codeListButton(QStringLiteral("자료관리[F5]"), this);
    choose_ = codeListButton(QStringLiteral("자료선택[Ent]"), this);
    cancel_ = codeListButton(QStringLiteral("선택취소[Esc]"), this);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_);
    searchRow->addWidget(findNext_);
    searchRow->addWidget(noSeek_);
    searchRow->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(manage_);
    buttonRow->addStretch();
    buttonRow->addWidget(choose_);
    buttonRow->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(searchRow);
    layout->addLayout(navigatorRow);
    layout->addWidget(help_);
    layout->addLayout(buttonRow);
    resize(480, 520);

    connect(findNext_, &QPushButton::clicked, this, [this] { search(SearchStart::AfterCurrent); });
    connect(manage_, &QPushButton::clicked, this, &FormKVTable::openEditor);
    connect(choose_, &QPushButton::clicked, this, &FormKVTable::choose);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &FormKVTable::choose);
    grid_->installEventFilter(this);
    search_->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (isEnter(key)) {
            if (search_->text().trimmed().isEmpty())
                choose();
            else
                search(SearchStart::First);
            key = 0;
        }
    });

    OpenEditor = [this](const CodeListColumns& columns) {
        FormKVTableData editor(GetDataFolder(), columns, this);
        editor.exec();
    };
}

void FormKVTable::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (event->spontaneous())
        return;
    help_->setText(QString::fromUtf8(MultiSelect ? kMultiSelectHelp : kManageHelp));
    noSeek_->setChecked(ReadStringSetting(kSettingsKey, kNoSeekKey, QStringLiteral("N")) == QStringLiteral("Y"));
    search_->setText(QStringLiteral(" "));
    focusSearch();
}

void FormKVTable::done(int result)
{
    WriteStringSetting(kSettingsKey, kNoSeekKey, noSeek_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    PlacedDialog::done(result);
}

void FormKVTable::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_F5:
        if (manage_->isEnabled())
            manage_->click();
        return;
    case Qt::Key_F8: focusSearch(); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Outside the grid the arrows still walk the list.
        navigate(event->key() == Qt::Key_Up ? Prior : Next);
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
    return table_.eof() ? QString() : table_.text(columns_.first);
}

void FormKVTable::search(SearchStart start)
{
    grid_->gridModel()->syncNow();
    if (!ShowTableError(searchCodeList(table_, columns_.first, search_->text(), start, noSeek_->isChecked())))
        return;
    grid_->setFocus();
}

void FormKVTable::choose()
{
    grid_->gridModel()->syncNow();
    SelectionText = MultiSelect ? selection_.choose(currentValue()) : currentValue();
    accept();
}

void FormKVTable::toggleCurrent()
{
    selection_.toggle(currentValue());
    help_->setText(selection_.text());
}

void FormKVTable::navigate(Navigate which)
{
    grid_->gridModel()->syncNow();
    xb::Status status;
    switch (which) {
    case First: status = table_.goTop(); break;
    case Prior:
        status = table_.skip(-1);
        if (status && table_.bof())
            status = table_.goTop();
        break;
    case Next:
        status = table_.skip(1);
        if (status && table_.eof())
            status = table_.goBottom();
        break;
    case Last: status = table_.goBottom(); break;
    case Refresh: grid_->gridModel()->refresh(); break;
    }
    ShowTableError(status);
}

void FormKVTable::openEditor()
{
    if (OpenEditor)
        OpenEditor(columns_);
    grid_->gridModel()->refresh();
}

} // namespace nq
