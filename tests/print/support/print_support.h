// Shared pieces of the print tests: a program folder of their own, records in
// memory, and a print job dialog that answers from a script.
#pragma once

#include "print/print_settings.h"
#include "print/prt_on.h"
#include "print/record_cursor.h"

#include "support/temp_program_folder.h"

#include <QList>
#include <QString>

namespace nq::test {

// Points the data folder (ServerName of the program's KVUSER.INI) at a folder.
void SetDataFolder(const QString& folder);

// Records 1..count in memory.
class VectorCursor : public RecordCursor {
public:
    explicit VectorCursor(int count) : count_(count) {}
    xb::Status goTop() override
    {
        current_ = count_ > 0 ? 1 : 0;
        return {};
    }
    xb::Status skip() override
    {
        current_ = (current_ == 0 || current_ >= count_) ? 0 : current_ + 1;
        return {};
    }
    bool eof() const override { return current_ == 0; }
    std::uint32_t recNo() const override { return static_cast<std::uint32_t>(current_); }
    xb::Status goTo(std::uint32_t recNo) override
    {
        current_ = recNo <= static_cast<std::uint32_t>(count_) ? int(recNo) : 0;
        return {};
    }
    int current_ = 1;

private:
    int count_;
};

// One answer of the scripted dialog.
struct DialogAnswer {
    QString target;
    QString range = QStringLiteral("처음부터");
    int copies = 1;
    QString repeat = QStringLiteral("N");
    QString textFile;
};

// Answers the print job dialog from a list (then "EXIT"), with the given settings
// and the page of a PC without printers; counts how often it was shown.
class ScriptedDialog {
public:
    explicit ScriptedDialog(QList<DialogAnswer> answers, PrintSettings settings = {});
    ~ScriptedDialog();
    int shown = 0;
    bool excelOffered = false; // what the last job offered
    PrintSettings settings;

private:
    QList<DialogAnswer> answers_;
};

} // namespace nq::test
