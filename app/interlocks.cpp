#include "artnum.h"
#include "checkstate.h"

#include <QColorDialog>

#include <iterator>

// Positions 3 to 12 form a chain: each position's check box is offered only
// while the position before it is on. Switching a position off therefore
// clears the next one, whose own toggled(false) carries on down the chain; the
// form itself enables and disables each position's offset and rotation fields.
void ArtNum::ConnectPositionChain()
{
    using PositionSlot = void (ArtNum::*)(bool);
    const QCheckBox *const previousPosition[] = {chk2, chk3, chk4, chk5,  chk6,
                                                 chk7, chk8, chk9, chk10, chk11};
    const PositionSlot nextPositionSlot[] = {&ArtNum::slotControlChk3,  &ArtNum::slotControlChk4,
                                             &ArtNum::slotControlChk5,  &ArtNum::slotControlChk6,
                                             &ArtNum::slotControlChk7,  &ArtNum::slotControlChk8,
                                             &ArtNum::slotControlChk9,  &ArtNum::slotControlChk10,
                                             &ArtNum::slotControlChk11, &ArtNum::slotControlChk12};
    static_assert(std::size(previousPosition) == std::size(nextPositionSlot));

    for (std::size_t i = 0; i < std::size(previousPosition); ++i)
        connect(previousPosition[i], &QCheckBox::toggled, this, nextPositionSlot[i]);
}

void ArtNum::SetPositionAvailable(int position, bool bEnable)
{
    QCheckBox *check = chkList.at(position - 1);
    if (!bEnable)
        check->setCheckState(Qt::Unchecked);
    check->setEnabled(bEnable);
}

void ArtNum::slotControlPrinter(bool bEnable)
{
    // The print dialog chooses output and orientation itself when it is shown.
    grpDriver->setEnabled(!bEnable);
    grpOrient->setEnabled(!bEnable);
}

void ArtNum::slotControlChk3(bool bEnable)
{
    SetPositionAvailable(3, bEnable);
}

void ArtNum::slotControlChk4(bool bEnable)
{
    SetPositionAvailable(4, bEnable);
}

void ArtNum::slotControlChk5(bool bEnable)
{
    SetPositionAvailable(5, bEnable);
}

void ArtNum::slotControlChk6(bool bEnable)
{
    SetPositionAvailable(6, bEnable);
}

void ArtNum::slotControlChk7(bool bEnable)
{
    SetPositionAvailable(7, bEnable);
}

void ArtNum::slotControlChk8(bool bEnable)
{
    SetPositionAvailable(8, bEnable);
}

void ArtNum::slotControlChk9(bool bEnable)
{
    SetPositionAvailable(9, bEnable);
}

void ArtNum::slotControlChk10(bool bEnable)
{
    SetPositionAvailable(10, bEnable);
}

void ArtNum::slotControlChk11(bool bEnable)
{
    SetPositionAvailable(11, bEnable);
}

void ArtNum::slotControlChk12(bool bEnable)
{
    SetPositionAvailable(12, bEnable);
}

// With zero fill on, the digit count grows to fit the start number; it is
// never lowered, so a count the user raised on purpose survives.
void ArtNum::slotChangeRazr()
{
    if (!isOn(chkZeroFill))
        return;
    const int startNumberLength = txtStartNum->text().length();
    if (sboxRazr->value() < startNumberLength)
        sboxRazr->setValue(startNumberLength);
}

void ArtNum::ShowColorDialog()
{
    const QColor chosen = QColorDialog::getColor(fontColor, nullptr, QString());
    // A cancelled dialog returns an invalid colour; the user's colour stays.
    if (!chosen.isValid())
        return;
    fontColor = chosen;
    SetLabelColor(labFontColorValue, fontColor);
}
