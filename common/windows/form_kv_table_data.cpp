/*
 * Edits a pick list on a data set of its own, opened on the code table of the given folder. The
 * value boxes are bound to the list's column or columns and handed, with the buttons, to an entry
 * group that holds the Viewing, New and Change states; stateChanged colours the boxes, and
 * showCurrent fills them from the current record. F2 inserts a blank record and enters New, F3
 * enters Change, F12 saves through the group and steps to the next entry, Esc cancels, and F4
 * deletes after AskDeleteEntry. The two Excel buttons call replaceable hooks that default to
 * exportList and importList.
 */
#include "common/windows/form_kv_table_data.h"

#include "common/settings/messages.h"
#include "common/widgets/code_list_grid.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/field_bindings.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/windows/form_kv_table_import.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

const QString kSettingsKey = QStringLiteral("TableData");

} // namespace

FormKVTableData::FormKVTableData(const QString& folder, const CodeListColumns& columns, QWidget* parent)
    : PlacedDialog(kSettingsKey, 200, 200, parent), columns_(columns)
{
    setWindowTitle(QStringLiteral(" 테이블 등록"));
    // An open error is only shown; construction goes on over the data set as it is.
    ShowTableError(OpenCodeTable(folder, table_, true));
    const QString title = pickerCaption(columns_.name).trimmed();
    grid_ = makeCodeListGrid(table_, columns_, title, this);
    grid_->setObjectName(QStringLiteral("DBGridList"));

    auto* box = new QGroupBox(this);
    value_ = new TxEdit(box);
    value_->setObjectName(QStringLiteral("xEditValue"));
    value_->setMinimumWidth(260);
    auto* values = new QHBoxLayout(box);
    values->addWidget(value_, 1);
    // The list's column is the caller's choice: bound here, checked against the
    // table's layout when bound.
    FieldBindings bindings(QString::fromLatin1(kCodeTableFile));
    bindings.bind(value_, columns_.first);
    // The second box exists only for two-column lists; otherwise value2_ stays null, which is why
    // every loop over the boxes checks for null.
    if (columns_.twoColumns()) {
        value2_ = new TxEdit(box);
        value2_->setObjectName(QStringLiteral("xEditValue2"));
        value2_->setFixedWidth(70);
        values->addWidget(value2_);
        bindings.bind(value2_, columns_.second);
    }

    keys_ = new KeyMap(this, codeListButton);
    auto* insert = keys_->add(Qt::Key_F2, QStringLiteral("빈칸추가[F2]"), [this] { insertBlank(); });
    insert->setToolTip(QStringLiteral("현재위치의 아래에 빈칸을 추가합니다.."));
    auto* change = keys_->add(Qt::Key_F3, QStringLiteral("내용변경[F3]"), [this] { startChange(); });
    auto* remove = keys_->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { deleteEntry(); });
    save_ = keys_->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { saveEntry(); });
    auto* cancel = keys_->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { cancelEntry(); });
    auto* exportButton = codeListButton(QStringLiteral("엑셀저장하기"), this);
    auto* importButton = codeListButton(QStringLiteral("엑셀붙여넣기"), this);
    importButton->setToolTip(QStringLiteral("엑셀파일에서 자료를 불러와서 테이블에 저장합니다. 기존 자료는 지워집니다."));
    auto* done = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { accept(); });

    auto* listButtons = new QHBoxLayout;
    for (QPushButton* b : {insert, change, remove, save_, cancel})
        listButtons->addWidget(b);
    auto* excelButtons = new QHBoxLayout;
    excelButtons->addWidget(exportButton);
    excelButtons->addWidget(importButton);
    excelButtons->addStretch();
    excelButtons->addWidget(done);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(box);
    layout->addLayout(listButtons);
    layout->addLayout(excelButtons);
    resize(480, 560);

    group_ = new EntryGroup(box, this);
    group_->addListButtons({insert, change, remove, exportButton, importButton, done});
    group_->addEntryButtons({save_, cancel});
    // The bindings are moved into the group; from here on they are reached through
    // group_->bindings(), as insertBlank does.
    group_->setBindings(std::move(bindings));
    group_->setAppendsOnNew(false);   // the insert has made the blank entry already
    // Another seat's insert or delete moves the entries to other records.
    group_->setRefusesMovedEntry(QString::fromUtf8(kListChangedNotSaved));
    group_->setTable(table_);
    connect(group_, &EntryGroup::stateChanged, this, &FormKVTableData::stateChanged);
    connect(group_, &EntryGroup::moved, this, &FormKVTableData::showCurrent);

    connect(exportButton, &QPushButton::clicked, this, [this] { onExportToExcel(); });
    connect(importButton, &QPushButton::clicked, this, [this] { onImportFromExcel(); });
    connect(grid_, &TableGridView::recordChanged, this, &FormKVTableData::showCurrent);
    // Enter in a value box saves (the boxes only take keys while an entry is open).
    for (TxEdit* edit : {value_, value2_})
        if (edit)
            edit->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
                // Enter saves only while the save button is enabled; otherwise the key is left
                // untouched.
                if ((key == Qt::Key_Return || key == Qt::Key_Enter) && save_->isEnabled()) {
                    save_->click();
                    key = 0;
                }
            });

    onExportToExcel = [this] { exportList(); };
    onImportFromExcel = [this] { importList(); };
    // stateChanged and showCurrent are called directly, so the first colours and values do not
    // depend on whether setState signals.
    group_->setState(EntryGroup::State::Viewing);
    stateChanged();
    showCurrent();
}

FormKVTableData::~FormKVTableData() = default;

// The value boxes follow the current record while viewing.
void FormKVTableData::showCurrent()
{
    ShowTableError(group_->show(table_));
}

void FormKVTableData::stateChanged()
{
    // The boxes are white while an entry is open and grey (0xEB, 0xEB, 0xEB) while viewing;
    // opening an entry focuses the first box with its text selected.
    const bool editing = group_->editing();
    for (TxEdit* edit : {value_, value2_})
        if (edit)
            edit->setColor(editing ? QColor(Qt::white) : QColor(0xEB, 0xEB, 0xEB));
    if (editing) {
        value_->setFocus();
        value_->selectAll();
    }
}

void FormKVTableData::insertBlank()
{
    // On a failed insert the state stays as it was; on success the record already exists, which is
    // why the group was told not to append on New.
    if (!ShowTableError(insertBlankEntry(table_, columns_)))
        return;
    group_->setState(EntryGroup::State::New);
    group_->bindings().clear();
    value_->setFocus();
}

void FormKVTableData::startChange()
{
    // The current record is shown while still viewing, so the boxes hold its values before the
    // Change state opens them for editing.
    if (!group_->beginChange(table_))
        return;
    showCurrent();
    group_->setState(EntryGroup::State::Change);
    value_->selectAll();
}

void FormKVTableData::saveEntry()
{
    // A refused save leaves the entry open and the record where it was.
    if (!group_->saveBound(table_))
        return;
    // The next entry comes up for the next value (the last entry stays current).
    ShowTableError(stepToNextEntry(table_));
    showCurrent();
}

void FormKVTableData::cancelEntry()
{
    group_->cancelEntry();
    showCurrent();
}

bool AskDeleteEntry(QtTable& table, const QString& question)
{
    // A read error and an empty list both end with false before any question is asked.
    const xb::Result<bool> empty = codeListEmpty(table);
    if (!ShowTableError(empty.status()))
        return false;
    if (*empty) {
        ShowMessageOK(QString::fromUtf8(kNothingToDelete));
        return false;
    }
    return AskYesNo(question);
}

void FormKVTableData::deleteEntry()
{
    if (!AskDeleteEntry(table_, QString::fromUtf8(kAskDelete)))
        return;
    // Delete errors are shown, and the boxes are then refilled from whatever record is current.
    ShowTableError(deleteCurrentEntry(table_, columns_));
    showCurrent();
}

void FormKVTableData::exportList()
{
    FormDBF2Excel excel(this);
    excel.Mode = QStringLiteral("DBF");
    excel.DataSet = &table_;
    const QStringList header = codeListExportHeader(columns_);
    // The first column pairs with header[0]; header[1] is used only for a two-column list.
    excel.ColumnPairs = {{columns_.first, header[0]}};
    if (columns_.twoColumns())
        excel.ColumnPairs.push_back({columns_.second, header[1]});
    excel.FormKey = kSettingsKey;
    excel.exec();
}

void FormKVTableData::importList()
{
    // An empty path, the file dialog closed without a choice, changes nothing.
    const QString path = ChooseListWorkbook(this);
    if (path.isEmpty())
        return;
    {
        // The import window exists only inside this block and runs only when the workbook opens;
        // it is gone before the editor returns to viewing, which happens even when the workbook
        // failed to open.
        FormKVTableImport import(table_, columns_, this);
        if (import.openWorkbook(path))
            import.exec();
    }
    group_->setState(EntryGroup::State::Viewing);
    showCurrent();
}

} // namespace nq
