// FormLogoVer: the about box of the main menu's "제작자 정보 (&About)" and the tool
// button "기술지원". It shows the three texts its opener gives it and a link to the
// maker's web site (the setting MakerSite, common/settings/routines_files.h); the link
// opens nothing while no site is set. Esc or "    확인 [Esc]" ends it with OK.
//
//     FormLogoVer about(this);
//     prepareAboutBox(about);
//     about.exec();
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace nq {

class FormLogoVer : public QDialog {
public:
    explicit FormLogoVer(QWidget* parent = nullptr);

    QString Description;
    QString ProgramName;
    QString VersionText;

    // The link's text colour follows the mouse: red over the link, blue elsewhere.
    QColor linkColor() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLinkColor(const QColor& color);
    void openMakerSite();

    QLabel* description_;
    QLabel* program_;
    QLabel* version_;
    QLabel* link_;
};

// The main window's three texts.
void prepareAboutBox(FormLogoVer& about);

} // namespace nq
