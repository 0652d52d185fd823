// FormPrtBoard: the preview of a report run to the screen. It shows the page file
// that the run wrote, one page at a time, as fixed-pitch text.
#pragma once

#include "platform/scoped_install.h"
#include <QDialog>
#include <QFile>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace nq {

class FormPrtBoard : public QDialog {
    Q_OBJECT
public:
    FormPrtBoard(const QString& pageFile, int pageCount, QWidget* parent = nullptr);

    void ShowPage(int page);
    int CurrentPage() const;
    QString PageText() const;
    QString PageLabel() const;

    QPushButton* firstButton() const { return first_; }
    QPushButton* lastButton() const { return last_; }
    QScrollBar* pageBar() const { return pageBar_; }
    QPlainTextEdit* textArea() const { return text_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setTextSize(int points);

    QFile file_; // kept open while the preview is shown
    int pageCount_ = 1;
    QPlainTextEdit* text_ = nullptr;
    QLabel* label_ = nullptr;
    QScrollBar* pageBar_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* last_ = nullptr;
};

// Shows the preview of a page file modally. Tests install a replacement.
using PreviewRunner = std::function<void(const QString& pageFile, int pageCount)>;
void ShowPreview(const QString& pageFile, int pageCount);
// Test seam: the runner shows every preview while the guard lives.
class ScopedPreviewRunner : public ScopedInstall<PreviewRunner> {
public:
    explicit ScopedPreviewRunner(PreviewRunner runner);
};

} // namespace nq
