#include "artnum.h"
#include "profilejob.h"
#include "returnkey.h"
#include "userguide.h"

#include <QBrush>
#include <QCheckBox>
#include <QDir>
#include <QFontComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>

ArtNum::ArtNum(QWidget *parent) : QDialog(parent), printer(QPrinter::ScreenResolution)
{
    setupUi(this);
    keepReturnInFields(this);

    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QDir::currentPath());
    OpenProfileStore();

    cmbFont->setFontFilters(QFontComboBox::ProportionalFonts);

    sboxKoeffX->setValue(36.0);
    sboxKoeffY->setValue(38.0);

    fontColor = Qt::black;
    SetLabelColor(labFontColorValue, fontColor);

    connect(btnPrint, &QPushButton::clicked, this, &ArtNum::Print);
    connect(btnAbout, &QPushButton::clicked, this, &ArtNum::ShowAbout);
    connect(btnRunSettings, &QPushButton::clicked, this, &ArtNum::ShowRunSettings);
    // A key, not a button: the fixed form has no room, and «?» keeps the About box.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { userguide::open(this); });
    // Last in the chain, so that the form's own order of the fields stays.
    setTabOrder(btnFontColor, btnRunSettings);
    connect(btnSaveProfile, &QPushButton::clicked, this, &ArtNum::SaveProfile);
    connect(btnDeleteProfile, &QPushButton::clicked, this, &ArtNum::DeleteProfile);
    connect(chkPrintDialog, &QCheckBox::toggled, this, &ArtNum::slotControlPrinter);
    connect(chkZeroFill, &QCheckBox::toggled, this, &ArtNum::slotChangeRazr);
    connect(txtStartNum, &QLineEdit::textChanged, this, &ArtNum::slotChangeRazr);

    ConnectPositionChain();
    connect(btnFontColor, &QPushButton::clicked, this, &ArtNum::ShowColorDialog);
    connect(cmbFont, QOverload<int>::of(&QComboBox::activated), this, &ArtNum::WarnIfSymbolFont);
    ConnectProfileList();

    chkList = {chk1, chk2, chk3, chk4, chk5, chk6, chk7, chk8, chk9, chk10, chk11, chk12};
    dispXList = {sboxX1, sboxX2, sboxX3, sboxX4,  sboxX5,  sboxX6,
                 sboxX7, sboxX8, sboxX9, sboxX10, sboxX11, sboxX12};
    dispYList = {sboxY1, sboxY2, sboxY3, sboxY4,  sboxY5,  sboxY6,
                 sboxY7, sboxY8, sboxY9, sboxY10, sboxY11, sboxY12};
    rotList = {cmbRot1, cmbRot2, cmbRot3, cmbRot4,  cmbRot5,  cmbRot6,
               cmbRot7, cmbRot8, cmbRot9, cmbRot10, cmbRot11, cmbRot12};

    RefreshProfileList();
}

ArtNum::~ArtNum()
{
    delete profileStore;
}

void ArtNum::SetLabelColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    const QBrush solid(color, Qt::SolidPattern);
    palette.setBrush(QPalette::All, widget->backgroundRole(), solid);
    palette.setBrush(QPalette::All, widget->foregroundRole(), solid);
    widget->setPalette(palette);
}

// A symbol font stays in the list, where a stored place must keep its
// meaning, but its digits would print as signs.
void ArtNum::WarnIfSymbolFont()
{
    if (!isSymbolFont(cmbFont->currentText()))
        return;
    QMessageBox::warning(this, QString::fromUtf8("Шрифт..."),
                         QString::fromUtf8("Шрифт «%1» — символьный: номера будут напечатаны "
                                           "значками, а не цифрами. Выберите другой шрифт.")
                             .arg(cmbFont->currentText()));
}

// Escape would reject the dialog and close the program with everything
// typed into the form, for example as the second Escape of a user who has
// just cancelled the progress with the first. The window closes by its close
// button and "Выход" only.
void ArtNum::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
