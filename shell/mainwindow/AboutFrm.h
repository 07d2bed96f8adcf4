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
