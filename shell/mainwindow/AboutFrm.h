#pragma once

#include "foundation/ui/kqBaseFrm.h"

#include <memory>

class QLabel;
class QPushButton;
class TkqVersionInfo;

// The about box: product name and version, rights line, web and mail addresses (clicking them
// opens them) and the logo.
class TAboutForm : public TkqBaseForm
{
    Q_OBJECT
public:
    // AVersionFileName names the program file whose version information is shown (the running
    // program when empty). Raises when the logo cannot be loaded.
    explicit TAboutForm(QWidget *AOwner = nullptr, const QString &AVersionFileName = QString());
    ~TAboutForm() override;

    // Modal, owned by AOwner or, without one, by the main window; freed afterwards.
    static void ShowAbout(QWidget *AOwner = nullptr);

    // The rights line for a year and a rights holder.
    static QString GetRightsText(int AYear, const QString &AHolder);
    // The version as the about box shows it, in the program's language: 3.10.0.120 reads
    // "3.1 版（内部版本 120）", the numbers shown as the version check compares them.
    static QString GetVersionText(int AMajor, int AMinor, int ARelease, int ABuild);

    QLabel *imgLogo;
    QLabel *lblProductName;
    QLabel *lblVersion;
    QLabel *lblCopyright;
    QLabel *lblWebsiteCaption;
    QLabel *lblWebsite;
    QLabel *lblEmailCaption;
    QLabel *lblEmail;
    QPushButton *btnOK;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void FillLabels();
    void PlaceVersionLabel();

    std::unique_ptr<TkqVersionInfo> FVersionInfo;
};
