/*
 * Sets up the e-mail account list page: a grid of the account's fields sorted by address, with
 * most server settings hidden at first, and a band header above it. The header groups the columns
 * under an icon band and three captioned bands. The constructor defines the columns first and only
 * then the bands, because bands are assigned by column name. Afterwards every band move runs
 * BandMoved, which puts the icon band back in front.
 */
#include "shell/simplekinds/EmailAccountViewFrm.h"

#include "foundation/app/kqCommandGuard.h"

#include "platform/widgets/GridBands.h"
#include "model/records/ImagesStore.h"
#include "model/records/PasswordUtils.h"

#include <QBoxLayout>

TEmailAccountViewForm::TEmailAccountViewForm(QWidget *AOwner) : TInfoViewBaseForm(AOwner)
{
    setObjectName(QStringLiteral("EmailAccountViewForm"));
    using U = TSimpleKindViewUtils;
    // Must equal the name TSimpleKindViewUtils::IconColumn gives the icon column (the view's
    // object name plus Icon), so that SetColumnBand below finds that column.
    const QString iconName = grdListMainView->objectName() + QStringLiteral("Icon");
    TGridColumnDef authentication = U::Column(QStringLiteral("C_OutgoingAuthenticationType"),
                                              QStringLiteral("登录验证类型"), 110, TColumnDisplay::cdDefault, false);
    // Turns the stored value into display text. A value that is not an integer, or an integer that
    // IsValidOutgoingAuthenticationType rejects, shows as an empty cell rather than a number; for
    // example the text abc fails toInt, ok stays false and the result is an empty string.
    authentication.Text = [](const QVariant &AValue) {
        bool ok = false;
        const int value = AValue.toInt(&ok);
        return ok && TPasswordUtils::IsValidOutgoingAuthenticationType(value)
                   ? TPasswordUtils::AuthenticationToText(value)
                   : QString();
    };
    // Columns given false as the last argument start hidden. Both password columns are cdMasked,
    // which Column also makes read-only. The list sorts ascending by C_EmailAddress.
    U::SetupGrid(
        grdListMainView,
        {U::IconColumn(grdListMainView, TImagesStore::GetEmailAccountImageIndex()),
         U::Column(QStringLiteral("C_EmailAddress"), QStringLiteral("邮件地址"), 160),
         U::Column(QStringLiteral("C_WebmailURL"), QStringLiteral("Webmail网址"), 160),
         U::Column(QStringLiteral("C_IncomingHost"), QStringLiteral("服务器地址"), 120),
         U::Column(QStringLiteral("C_IncomingPort"), QStringLiteral("端口号"), 60, TColumnDisplay::cdDefault, false),
         U::Column(QStringLiteral("C_IncomingUserName"), QStringLiteral("帐户名"), 100),
         U::Column(QStringLiteral("C_IncomingPassword"), QStringLiteral("密码"), 80, TColumnDisplay::cdMasked),
         U::Column(QStringLiteral("C_IncomingUseSecurePasswordAuth"), QStringLiteral("安全密码验证登录"), 110,
                   TColumnDisplay::cdDefault, false),
         U::Column(QStringLiteral("C_IncomingRequireSSL"), QStringLiteral("要求安全连接"), 90,
                   TColumnDisplay::cdDefault, false),
         U::Column(QStringLiteral("C_OutgoingHost"), QStringLiteral("服务器地址"), 120),
         U::Column(QStringLiteral("C_OutgoingPort"), QStringLiteral("端口号"), 60, TColumnDisplay::cdDefault, false),
         authentication,
         U::Column(QStringLiteral("C_OutgoingSameAsIncoming"), QStringLiteral("登录使用与接收服务器相同设置"), 170,
                   TColumnDisplay::cdDefault, false),
         U::Column(QStringLiteral("C_OutgoingUserName"), QStringLiteral("帐户名"), 100, TColumnDisplay::cdDefault,
                   false),
         U::Column(QStringLiteral("C_OutgoingPassword"), QStringLiteral("密码"), 80, TColumnDisplay::cdMasked, false),
         U::Column(QStringLiteral("C_OutgoingUseSecurePasswordAuth"), QStringLiteral("安全密码验证登录"), 110,
                   TColumnDisplay::cdDefault, false),
         U::Column(QStringLiteral("C_OutgoingRequireSSL"), QStringLiteral("要求安全连接"), 90,
                   TColumnDisplay::cdDefault, false)},
        QStringLiteral("C_EmailAddress"), false);

    // The bands are built after SetupGrid because SetColumnBand looks columns up by the names
    // given there. The band indexes returned by AddBand are kept in the members so BandMoved can
    // find the icon band later.
    grdListBands = new TGridBands(grdListMainView, pnlList);
    grdListBands->setObjectName(QStringLiteral("grdListBands"));
    bndIcon = grdListBands->AddBand(QString(), false);
    bndGeneral = grdListBands->AddBand(QStringLiteral("通用"));
    bndIncoming = grdListBands->AddBand(QStringLiteral("接收邮件服务器"));
    bndOutgoing = grdListBands->AddBand(QStringLiteral("发送邮件服务器"));
    grdListBands->SetColumnBand(iconName, bndIcon);
    for (const QString &name : {QStringLiteral("C_EmailAddress"), QStringLiteral("C_WebmailURL")})
        grdListBands->SetColumnBand(name, bndGeneral);
    for (const QString &name :
         {QStringLiteral("C_IncomingHost"), QStringLiteral("C_IncomingPort"), QStringLiteral("C_IncomingUserName"),
          QStringLiteral("C_IncomingPassword"), QStringLiteral("C_IncomingUseSecurePasswordAuth"),
          QStringLiteral("C_IncomingRequireSSL")})
        grdListBands->SetColumnBand(name, bndIncoming);
    for (const QString &name :
         {QStringLiteral("C_OutgoingHost"), QStringLiteral("C_OutgoingPort"),
          QStringLiteral("C_OutgoingAuthenticationType"), QStringLiteral("C_OutgoingSameAsIncoming"),
          QStringLiteral("C_OutgoingUserName"), QStringLiteral("C_OutgoingPassword"),
          QStringLiteral("C_OutgoingUseSecurePasswordAuth"), QStringLiteral("C_OutgoingRequireSSL")})
        grdListBands->SetColumnBand(name, bndOutgoing);
    // The icon band is neither movable nor sizable: its one column has a fixed width.
    if (auto *layout = qobject_cast<QBoxLayout *>(pnlList->layout()))
        layout->insertWidget(qMax(0, layout->indexOf(grdListMainView)), grdListBands);
    // Every BandMoved signal from the band header is routed to BandMoved, which restores the icon
    // band to the front.
    ConnectCommand(grdListBands, &TGridBands::BandMoved, this, [this](int ABand) { BandMoved(ABand); });
}

void TEmailAccountViewForm::BandMoved(int ABand)
{
    Q_UNUSED(ABand);
    // The moved band is ignored and the whole order is checked instead, so any move that pushed
    // the icon band out of first place is undone. QList::value gives a default value rather than
    // failing when the order is empty. If moving the icon band raises BandMoved again, that call
    // finds it first and does nothing.
    if (grdListBands->BandOrder().value(0) != bndIcon)
        grdListBands->MoveBand(bndIcon, 0);
}

void RegisterEmailAccountViewFrmUnit()
{
    // Adds this form to the registered list-page view classes.
    TInfoViewBaseForm::RegisterViewClass(TInfoViewClass::Of<TEmailAccountViewForm>());
}
