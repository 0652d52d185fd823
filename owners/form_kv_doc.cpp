/*
 * Keeps an owner's attached documents: rows of a description and a stored file name, each with
 * view, attach and clear buttons, held in the owner's one row of the KVDOC table. At the first
 * showing the row is read once and its rows are remembered in shownRows_. Attaching copies the
 * chosen file into the document folder at once, but the table changes only on confirm. Confirm
 * reads the row again inside WriteForOwner, lays this dialog's edits onto what is stored now,
 * closes up the used slots and writes only the slots that differ. FormKVDocPath edits the document
 * folder that both dialogs read.
 */
#include "owners/form_kv_doc.h"

#include "owners/documents.h"
#include "owners/side_records.h"

#include "common/data/list_edits.h"
#include "common/data/locked_write.h"
#include "common/data/side_record_tables.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "platform/shell_service.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// The folder of the last document attached in this run of the program (empty: none yet).
QString& lastAttachFolder()
{
    // A function-local static: it is created on first use and keeps its value until the program
    // ends.
    static QString folder;
    return folder;
}

const QString kAllDocuments = QStringLiteral("모든문서 (*)");
// All-documents comes last in the filter list and is also the filter the picker opens with.
const QString kFilter =
    QStringLiteral("엑셀문서 (*.xls);;파워포인트문서 (*.ppt);;한글워드문서 (*.hwp);;MS워드문서 (*.doc);;텍스트문서 (*.txt);;")
    + kAllDocuments;

QString slotField(int slot, int part)
{
    // The slot number comes first, then the part (1 description, 2 stored name): slotField(3, 2)
    // gives "KVDOC32".
    return QStringLiteral("KVDOC%1%2").arg(slot).arg(part);
}

void paintRow(const FormKVDoc::Row& row, const QColor& color)
{
    // Colours the text of both boxes of a row; red marks a stored name whose file was not found.
    for (QLineEdit* e : {row.description, row.fileName}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Text, color);
        e->setPalette(p);
    }
}

// A row without a stored name holds no document; a document is known by its stored
// name, which no other row of any owner is given.
bool noDocument(const FormKVDoc::Entry& e)
{
    return e.second.isEmpty();
}

bool sameDocument(const FormKVDoc::Entry& stored, const FormKVDoc::Entry& shown)
{
    // Only the stored name is compared, so a row whose description was edited is still the same
    // document.
    return stored.second == shown.second;
}

QLabel* redLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
    return label;
}

} // namespace

FormKVDoc::FormKVDoc(QWidget* parent) : PlacedDialog(QStringLiteral("KVDoc"), 120, 300, parent)
{
    setObjectName(QStringLiteral("FormKVDoc"));
    setWindowTitle(QStringLiteral(" 문서관리"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("설     명"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("파 일 명"), this), 0, 2);
    for (int n = 1; n <= kRows; ++n) {
        // Rows are numbered from 1, like the slots; rows_ holds row n at index n - 1.
        Row& r = rows_[std::size_t(n - 1)];
        r.description = new QLineEdit(this);
        r.description->setObjectName(QStringLiteral("EditDescription%1").arg(n));
        r.description->setMaxLength(docs::DescriptionWidth);
        r.fileName = new QLineEdit(this);
        r.fileName->setObjectName(QStringLiteral("EditFileName%1").arg(n));
        // The stored name can't be typed; only attach fills it and only clear empties it.
        r.fileName->setReadOnly(true);
        r.open = new QPushButton(QStringLiteral("보기"), this);
        r.open->setObjectName(QStringLiteral("ButtonOpen%1").arg(n));
        r.attach = new QPushButton(QStringLiteral("첨부"), this);
        r.attach->setObjectName(QStringLiteral("ButtonAttach%1").arg(n));
        r.clear = new QPushButton(QStringLiteral("삭제"), this);
        r.clear->setObjectName(QStringLiteral("ButtonClear%1").arg(n));
        grid->addWidget(new QLabel(QString::number(n), this), n, 0);
        grid->addWidget(r.description, n, 1);
        grid->addWidget(r.fileName, n, 2);
        grid->addWidget(r.open, n, 3);
        grid->addWidget(r.attach, n, 4);
        grid->addWidget(r.clear, n, 5);
        connect(r.open, &QPushButton::clicked, this, [this, n] { openDocument(n); });
        connect(r.attach, &QPushButton::clicked, this, [this, n] { attach(n); });
        // The row is taken by reference into rows_, which lives as long as the dialog. Clearing
        // empties the boxes only; the table changes on confirm.
        connect(r.clear, &QPushButton::clicked, this, [&r] {
            r.description->clear();
            r.fileName->clear();
        });
    }
    folderLabel_ = redLabel(QString(), this);
    folderLabel_->setObjectName(QStringLiteral("LabelDocPath"));
    settings_ = new QPushButton(QStringLiteral("환경설정"), this);
    settings_->setToolTip(QStringLiteral("사용자 업무환경에 맞게끔 조정합니다."));
    auto* check = new QPushButton(QStringLiteral("상태검사"), this);
    check->setToolTip(QStringLiteral("문서파일이 정상적인 상태인지 검사합니다"));
    auto* keys = new KeyMap(this);
    // F12 saves through confirm and Esc rejects; confirm closes the dialog only after a successful
    // save.
    auto* save = keys->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { confirm(); });
    auto* cancel = keys->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("문서파일이 저장되는 경로는 아래와 같습니다."), this));
    layout->addWidget(folderLabel_);
    for (const char* note : {"문서파일이 보관되는 위치는 환경설정에서 지정하셔야 합니다.",
                             "네크워크 버전의 경우 서버의 공유폴더에 문서파일이 보관됩니다.",
                             "빨간색으로 표시된 내용은 문서파일이 존재하지 않는 경우입니다.",
                             "클라이언트에서는 [ 상태검사]를 해야 확인됩니다."})
        layout->addWidget(new QLabel(QString::fromUtf8(note), this));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {settings_, check, save, cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // The dialog is one entry: new or change is known only when it is saved.
    group_ = new EntryGroup(nullptr, this);
    group_->setAsksOnClose(false);   // its cancel closes it too, without a question
    group_->addEntryButtons({save, cancel});
    // The entry buttons are live from the start; confirm sets New or Change by whether the owner
    // has a row when it saves.
    group_->setState(EntryGroup::State::Change);

    connect(check, &QPushButton::clicked, this, &FormKVDoc::CheckState);
    connect(settings_, &QPushButton::clicked, this, [this] {
        // After new folder settings are accepted, the folder is read again and every row is
        // rechecked against it.
        FormKVDocPath dialog(this);
        if (dialog.exec() == QDialog::Accepted) {
            readFolder();
            CheckState();
        }
    });
}

FormKVDoc::~FormKVDoc() = default;

void FormKVDoc::readFolder()
{
    folder_ = DocumentFolder();
    folderLabel_->setText(QDir::toNativeSeparators(folder_));
}

void FormKVDoc::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // The row is read at the first non-spontaneous showing only, so a later showing keeps the
    // user's edits.
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    PinOwner(RecordOwner);
    readFolder();
    settings_->setEnabled(CanAdmin());
    if (!ShowTableError(OpenTableKVDOC(GetDataFolder(), table_, true, false)) ||
        !ShowTableError(table_.setOrder(QStringLiteral("KVDOC01"))))
        return;
    // A seek can stop on another owner's row; the rows are filled only when the key found is
    // exactly this owner's.
    const xb::Result<bool> found = table_.seek(RecordOwner.key());
    if (!ShowTableError(found.status()))
        return;
    const bool own = *found && !table_.eof() && table_.text(QStringLiteral("KVDOC01")) == RecordOwner.key();
    for (int n = 1; n <= kRows; ++n) {
        rows_[std::size_t(n - 1)].description->setText(own ? table_.trimmed(slotField(n, 1)) : QString());
        rows_[std::size_t(n - 1)].fileName->setText(own ? table_.trimmed(slotField(n, 2)) : QString());
    }
    // The rows as loaded are the base that confirm compares the edited rows against.
    shownRows_ = entries();
    const QString data = GetDataFolder();
    // A data folder on a network share path skips the automatic check; there the user presses
    // 상태검사, as the notes say.
    if (!data.startsWith(QLatin1String("\\\\")) && !data.startsWith(QLatin1String("//")))
        CheckState();
}

void FormKVDoc::CheckState()
{
    // Rows without a stored name keep their colour and button state as they were.
    WaitCursor hourglass;
    for (const Row& r : rows_) {
        const QString name = r.fileName->text().trimmed();
        if (name.isEmpty())
            continue;
        // A row counts as present when DocumentToOpen can resolve its stored name in the current
        // folder.
        const bool there = DocumentToOpen(folder_, name).ok();
        paintRow(r, there ? QColor(Qt::black) : QColor(Qt::red));
        r.open->setEnabled(there);
    }
}

void FormKVDoc::attach(int n)
{
    const Row& r = rows_[std::size_t(n - 1)];
    FileRequest request;
    // The user's documents lie where the user keeps them, not in the program's copies.
    request.proposal = QFileInfo(lastAttachFolder()).isDir() ? lastAttachFolder() : QDir::homePath();
    request.filter = kFilter;
    request.openFilter = kAllDocuments;   // a document may be of any kind
    const QString chosen = PickFile(this, request);
    if (chosen.isEmpty())
        return;
    // AttachDocument copies the file into the document folder and returns the name it was stored
    // under, which is what the row keeps.
    const xb::Result<QString> stored = AttachDocument(chosen, OwnerName, folder_);
    if (!stored) {
        // The row stays as it was: nothing was copied.
        ShowMessageOK(messageOf(stored.status()));
        return;
    }
    r.fileName->setText(*stored);
    // The folder is remembered only after a successful attach.
    lastAttachFolder() = QFileInfo(chosen).path();
    paintRow(r, Qt::black);
    r.open->setEnabled(true);
    const QString own = QFileInfo(chosen).fileName();
    // An empty description takes the file's name up to its first dot: "plan.v2.xls" gives "plan".
    if (own.contains(QLatin1Char('.')) && r.description->text().trimmed().isEmpty())
        r.description->setText(own.left(own.indexOf(QLatin1Char('.'))));
    r.description->setFocus();
}

void FormKVDoc::openDocument(int n)
{
    // The stored name is resolved against the folder read last; a failure is shown with its
    // message.
    const xb::Result<QString> path = DocumentToOpen(folder_, rows_[std::size_t(n - 1)].fileName->text());
    if (!path) {
        ShowMessageOK(messageOf(path.status()));
        return;
    }
    if (!shellService().openDocument(*path))
        ShowMessageOK(QStringLiteral("문서파일을 열 수 없습니다.\r\r") + QDir::toNativeSeparators(*path));
}

void FormKVDoc::confirm()
{
    // Without the table opened at showing, confirm does nothing and the dialog stays.
    if (!table_.isOpen())
        return;
    bool saved = false;
    const xb::Status s = WriteForOwner(RecordOwner, [&]() -> xb::Status {
        const QString key = RecordOwner.key();
        const xb::Result<bool> found = table_.seek(key);
        if (!found)
            return found.status();
        const bool own = *found && !table_.eof() && table_.text(QStringLiteral("KVDOC01")) == key;
        // The owner's row is looked up again under the owner lock, because another seat may have
        // created or changed it since the showing.
        group_->setState(own ? EntryGroup::State::Change : EntryGroup::State::New);
        // The rows changed here laid onto the slots as stored now (read again under
        // the lock); the used slots close up, the slots after them are emptied.
        saved = group_->saveWith(table_, [this, key, own](QtTable& t) {
            QVector<Entry> stored;
            for (int n = 1; n <= kRows; ++n)
                stored.append(own ? Entry{t.trimmed(slotField(n, 1)), t.trimmed(slotField(n, 2))} : Entry{});
            // The differences between the loaded and the edited rows are applied onto the stored
            // slots, with documents matched by stored name. For example, if another seat added a
            // document meanwhile, that document stays.
            ApplyListEdits(shownRows_, entries(), stored, sameDocument, noDocument);
            // Empty rows are dropped, so the documents close up: documents in slots 1 and 3 end up
            // in slots 1 and 2, and slot 3 is written empty.
            stored.removeIf(noDocument);
            if (stored.size() > kRows)
                return xb::Status::failure(xb::ErrorKind::BadInput, kTooManyDocuments);
            xb::Status w = t.setText(QStringLiteral("KVDOC01"), key);
            for (int slot = 1; w && slot <= kRows; ++slot) {
                const Entry e = slot <= stored.size() ? stored[slot - 1] : Entry{};
                // A slot already holding exactly this entry is left unwritten.
                if (own && Entry{t.trimmed(slotField(slot, 1)), t.trimmed(slotField(slot, 2))} == e)
                    continue;   // as stored: its bytes stay
                w = t.setText(slotField(slot, 1), e.first);
                if (w)
                    w = t.setText(slotField(slot, 2), e.second);
            }
            // KVDOC02 holds the number of documents after closing up.
            return w ? t.setInteger(QStringLiteral("KVDOC02"), stored.size()) : w;
        });
        // A failed saveWith is reported through saved, not through the returned status.
        return {};
    });
    if (!s) {
        // A missing owner (NotFound) is shown with the owner-gone text; other failures with their
        // own message.
        ShowMessageOK(s.kind() == xb::ErrorKind::NotFound ? QString::fromUtf8(kOwnerGone) : messageOf(s));
        return;
    }
    // After a failed save the dialog stays open in Change for another try.
    if (saved)
        accept();
    else
        group_->setState(EntryGroup::State::Change);   // the user may try again
}

QVector<FormKVDoc::Entry> FormKVDoc::entries() const
{
    QVector<Entry> shown;
    // Entries are trimmed and in row order, the same shape as those read from the slots, so both
    // sides compare alike.
    for (const Row& r : rows_)
        shown.append({r.description->text().trimmed(), r.fileName->text().trimmed()});
    return shown;
}

void FormKVDoc::done(int result)
{
    // The table is closed on every way out, accepted or rejected.
    table_.close();
    PlacedDialog::done(result);
}

// ---- the folder settings ----

FormKVDocPath::FormKVDocPath(QWidget* parent) : PlacedDialog(QStringLiteral("KVDocPath"), 160, 120, parent)
{
    setObjectName(QStringLiteral("FormKVDocPath"));
    setWindowTitle(QStringLiteral(" 환경설정"));
    const QString data = GetDataFolder();
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("EditPath"));
    // An empty or missing PATH entry in KVDOC.INI shows the folder proposed for the data folder
    // instead.
    const QString stored =
        IniFile(settingsFile(QStringLiteral("KVDOC.INI"))).readString(QStringLiteral("KVDOC"), QStringLiteral("PATH"), QString()).trimmed();
    path_->setText(stored.isEmpty() ? ProposedDocumentFolder(data) : stored);
    auto* change = new QPushButton(QStringLiteral("위치변경"), this);
    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("확인[F12]"), QStringLiteral("작업취소[Esc]"), [this] { confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral(" 문서파일 경로설정 "), this));
    layout->addWidget(new QLabel(QStringLiteral("{ 환경정보-서버지정 }에서 지정된 데이타베이스의 경로위치는 아래와 같습니다."), this));
    layout->addWidget(new QLabel(QStringLiteral("→ ") + data, this));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("경로명"), this));
    row->addWidget(path_);
    row->addWidget(change);
    layout->addLayout(row);
    for (const char* note : {"개인용버전을 사용하는 경우 사용자가 원하는 위치로 지정이 가능합니다.",
                             "네트워크버전을 사용하는 경우 문서파일의 보관위치는 서버컴퓨터로 한정되며",
                             "폴더위치는 사용자가 원하는 위치로 지정이 가능합니다.",
                             "문서파일경로는 고객자료가 저장되는 위치와 다르게 지정하시고",
                             "백업이나 관리를 관리자가 직접 하셔야 합니다."})
        layout->addWidget(new QLabel(QString::fromUtf8(note), this));
    layout->addLayout(buttons.row);
    // The folder of the file picked becomes the path; a cancelled pick leaves it as it was.
    connect(change, &QPushButton::clicked, this, [this] {
        FileRequest request;
        request.proposal = path_->text();
        const QString chosen = PickFile(this, request);
        if (!chosen.isEmpty())
            path_->setText(QDir::toNativeSeparators(QFileInfo(chosen).path()));
    });
}

void FormKVDocPath::confirm()
{
    // If the folder cannot be stored, the message is shown and the dialog stays open.
    if (const xb::Status saved = SetDocumentFolder(path_->text().trimmed()); !saved) {
        ShowMessageOK(QStringLiteral("설정을 저장하지 못했습니다.\r\r") + messageOf(saved));
        return;
    }
    accept();
}

} // namespace nq
