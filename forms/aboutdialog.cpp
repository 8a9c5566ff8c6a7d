#include "aboutdialog.h"

#include "aboutlinks.h"

#include <QUrl>

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    FillLinks();
}

void AboutDialog::setVersion(const QString &text)
{
    version = text;
    labVersionContent->setText(version);
}

void AboutDialog::setTitle(const QString &text)
{
    labTitle->setText(text);
}

// The form holds each link as a template, "<a href=\"%1\">%2</a>"; the target
// and the visible text are settings of the build.
static void fillLink(QLabel *label, const QUrl &target, const QString &visibleText)
{
    label->setText(label->text().arg(target.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                     visibleText.toHtmlEscaped()));
}

// A site address is shown as people write it, without "https://": the value
// column of the box is narrow.
static QString addressAsWritten(const QUrl &site)
{
    QString address = site.toDisplayString(QUrl::RemoveScheme);
    if (address.startsWith(QLatin1String("//")))
        address.remove(0, 2);
    if (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

void AboutDialog::FillLinks()
{
    const QString mail = QString::fromUtf8(ARTNUM_DEVELOPER_MAIL);
    const QUrl site(QString::fromUtf8(ARTNUM_HOMEPAGE));
    fillLink(labCoderContent, QUrl(QStringLiteral("mailto:") + mail),
             QString::fromUtf8(ARTNUM_DEVELOPER_NAME));
    fillLink(labCoderContent_2, site, addressAsWritten(site));
}
