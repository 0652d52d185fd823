// FormKVDM: prints address labels, strips, envelopes and postcards for the records of
// a caller's data set, drawing every line on the print seam's canvas. The caller sets
// the data set, the selection filter and the field names to print (an empty name is
// not linked), shows the window modally and frees it. Layouts, margins, options and
// line fonts stay per PC in LOG/KVDM.INI (see dm_labels.h).
//
//     FormKVDM labels;
//     labels.DataSet = &customers;  labels.SelectFilter = "KVM99 = \"1234\"";
//     labels.DMChoiceField = "KVM39";  labels.WorkZipField = "KVM31"; ...
//     labels.exec();
#pragma once

#include "common/module_hooks.h"
#include "messaging/dm_labels.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace nq {

class FormPrtStat;
class KeyMap;
class PrintCanvas;
class QtTable;
class TxEdit;

class FormKVDM : public QDialog {
public:
    explicit FormKVDM(QWidget* parent = nullptr);
    ~FormKVDM() override;

    QtTable* DataSet = nullptr;
    QString SelectFilter;
    QString DMChoiceField;
    QString WorkZipField, WorkAddr1Field, WorkAddr2Field;
    QString WorkCompanyField, WorkDeptField, WorkTitleField;
    QString NameField;
    QString InfoField;
    QString HomeZipField, HomeAddr1Field, HomeAddr2Field;
    QString NumberField;
    QString CEOField, ContactField;

    // Where a print run goes, as the page set-up answered.
    struct PrintTarget {
        QString printerName;
        bool landscape = false;
        LabelPage page;
    };
    // The page set-up shown before a run, with its caption; false when not "OK".
    std::function<bool(const QString& caption, PrintTarget& target)> onPageSetUp;
    // The sender dialog; true when it saved.
    std::function<bool()> onSenderSettings;
    // The font dialog for a line of the sample label; true with the choice.
    std::function<bool(const QString& sample, QString& fontName, int& fontSize)> onChooseFont;

    // The operations of the window, by the keys that start them.
    PostData ComposeLabel(int kind) const;
    bool PreparePrint();
    void PrintCurrent();   // F7
    void PrintToEnd();     // F8
    void PrintSelected();  // F9

    // The layout in use (1 to 22) and the layouts as the window holds them.
    int paperNo() const { return paper_; }
    const std::vector<PaperLayout>& layouts() const { return layouts_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    LabelLinks links() const;
    PaperLayout& current() { return layouts_[static_cast<size_t>(paper_ - 1)]; }
    void storeScreen();
    void putOnScreen();
    void changePaper(int index);
    void chooseFont(int line);
    void openSenderSettings();
    void walkToEnd();
    bool place(const SlotLines& lines);
    void startDocument();
    bool PrintSheet(bool newPage);
    void endDocument();

    std::vector<PaperLayout> layouts_ = DefaultLayouts();
    int paper_ = 1;
    SenderInfo sender_;

    // One print run.
    PrintTarget target_;
    LabelGeometry geometry_;
    std::optional<LabelSheet> sheet_;
    std::unique_ptr<PrintCanvas> canvas_;
    FormPrtStat* status_ = nullptr;
    int pageCount_ = 0;
    bool failed_ = false;

    QComboBox* paperBox_;
    std::array<QLabel*, 4> recipientSample_{};
    std::array<QLabel*, 4> senderSample_{};
    QWidget* senderPanel_;
    TxEdit* topMargin_;
    TxEdit* leftMargin_;
    TxEdit* crowMargin_;
    TxEdit* rowMargin_;
    TxEdit* colMargin_;
    TxEdit* nameColMargin_;
    TxEdit* postColMargin_;
    TxEdit* pcolMargin_;
    TxEdit* toIs_;
    TxEdit* fromIs_;
    std::array<QCheckBox*, 8> options_{};
    QPushButton* printCurrent_;
    QPushButton* printToEnd_;
    QPushButton* printSelected_;
    QPushButton* settings_;
    QPushButton* close_;
    KeyMap* keys_;
};

// The label window for a caller's request, shown modally and freed (what the module
// hooks' printLabels does).
void ShowLabelWindow(const LabelRequest& request, QWidget* parent = nullptr);

} // namespace nq
