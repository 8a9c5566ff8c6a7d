/*
 * Prints the numbered sheets straight from the form's widgets. Print checks the input, asks for
 * confirmation, prepares the member printer and opens a painter on it; PrintSheets then walks the
 * grid sheet by sheet and passes each number to DrawNumber, which draws it once per enabled
 * position. CalcOffsets must run before DrawNumber: it fills the offset lists and the member
 * copyAngles, which DrawNumber reads by the same index.
 */
#include "artnum.h"
#include "numbering.h"
#include "printresolution.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressDialog>

namespace {

// A partially checked box counts as off.
bool isOn(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

numbering::Order orderAt(int index)
{
    // The cases follow the order of the entries in the form's list. Any other index, including -1
    // for no selection, falls back to across then down.
    switch (index) {
    case 1:
        return numbering::Order::DownThenAcross;
    case 2:
        return numbering::Order::DownThroughStack;
    default:
        return numbering::Order::AcrossThenDown;
    }
}

// Qt lays text out in 26.6 fixed point, which holds positions only up to 2^25
// device units; a copy anchored beyond that (the largest grids allow it) keeps
// its place through the painter's transform instead.
constexpr int textLayoutLimit = 1 << 25;

} // namespace

void ArtNum::Print()
{
    if (PositionOneOutsideObject()) {
        ShowPrintError(tr("Смещение в объекте больше самого объекта!"));
        return;
    }
    // Checked before anything is asked or opened: a start number that does
    // not convert must not cost a blank sheet or overwrite print.pdf.
    bool converted = false;
    // Conversion also fails for an empty field and for a number above 18446744073709551615.
    const quint64 start = txtStartNum->text().toULongLong(&converted, 10);
    if (!converted) {
        ShowPrintError(tr("Начальный номер содержит недопустимые символы!"));
        return;
    }
    if (QMessageBox::question(this, tr("Печать..."), tr("Начать печать?"),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Yes) != QMessageBox::Yes)
        return;
    if (!PreparePrinter())
        return;

    // Opened before the progress dialog exists, so that a refused printer
    // leaves no progress dialog behind its error box.
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowPrintError(PrinterOpenFailure());
        return;
    }
    // Font and pen are set after begin(), which resets the painter to its defaults; the pen gives
    // the text its colour.
    painter.setFont(NumberFont());
    painter.setPen(fontColor);
    PrintSheets(painter, start);
    // A cancelled run gets here too, so the sheets drawn before the cancel still go out as a
    // shorter job.
    painter.end();
}

bool ArtNum::PositionOneOutsideObject() const
{
    // Both sides are in the form's units, so no coefficient is needed. An offset equal to the size
    // passes.
    return sboxX1->value() > sboxSizeX->value() || sboxY1->value() > sboxSizeY->value();
}

void ArtNum::ShowPrintError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, tr("Ошибка..."), text, QMessageBox::Ok, this);
    box.exec();
}

bool ArtNum::PreparePrinter()
{
    if (isOn(chkPrintDialog)) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Orientation and output stay as the user chose them in the dialog; only the full-page
        // origin and the scale are set again.
        printer.setFullPage(true);
        usePrintResolution(printer);
        return true;
    }
    SetupPrinter(printer);
    return true;
}

void ArtNum::SetupPrinter(QPrinter &target)
{
    target.setPageOrientation(rbPortrait->isChecked() ? QPageLayout::Portrait
                                                      : QPageLayout::Landscape);
    target.setFullPage(true);
    target.setOutputFormat(rbNative->isChecked() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
    // The printer object is reused between runs, so native output needs an empty name to clear a
    // file name left by an earlier one.
    target.setOutputFileName(rbPdf->isChecked() ? QStringLiteral("print.pdf") : QString());
    // Comes after setOutputFormat, which may replace the engine and lose the resolution.
    usePrintResolution(target);
}

QString ArtNum::PrinterOpenFailure() const
{
    // The file is checked first, because a printer name may be set even when the output goes to a
    // file.
    if (!printer.outputFileName().isEmpty())
        return tr("Не удалось открыть для записи файл «%1». Ничего не напечатано.")
            .arg(QDir::toNativeSeparators(printer.outputFileName()));
    if (!printer.printerName().isEmpty())
        return tr("Не удалось открыть принтер «%1». Ничего не напечатано.")
            .arg(printer.printerName());
    return tr("Не удалось открыть принтер: в системе не установлен ни один принтер. "
              "Ничего не напечатано.");
}

QFont ArtNum::NumberFont() const
{
    QFont font(cmbFont->currentText(), sboxFontSize->value());
    if (isOn(chkBold))
        font.setWeight(QFont::Bold);
    if (isOn(chkItalic))
        font.setItalic(true);
    if (isOn(chkUnderline))
        font.setUnderline(true);
    return font;
}

void ArtNum::PrintSheets(QPainter &painter, quint64 start)
{
    const numbering::Grid grid{sboxNumWidth->value(), sboxNumHeigth->value(),
                               sboxNumLists->value()};
    const numbering::Order order = orderAt(cmbOrder->currentIndex());
    const int width = numbering::fillWidth(isOn(chkZeroFill), sboxRazr->value());
    // Steps become whole device units before they are multiplied by column and row, so objects are
    // evenly spaced: with a step of 200, column 2 begins at 400.
    const int stepX = numbering::toDeviceUnits(sboxSizeX->value(), sboxKoeffX->value());
    const int stepY = numbering::toDeviceUnits(sboxSizeY->value(), sboxKoeffY->value());
    QList<int> offsetX;
    QList<int> offsetY;
    CalcOffsets(offsetX, offsetY);

    QProgressDialog progress(tr("Идет печать..."), tr("Отмена печати"), 0, grid.sheets, this);
    progress.setWindowModality(Qt::WindowModal);
    // Reaching the last value would otherwise reset the dialog and forget a
    // cancel pressed just then, and the last sheet would still be printed.
    progress.setAutoReset(false);

    quint64 running = start;
    QString text;
    for (int sheet = 1; sheet <= grid.sheets; ++sheet) {
        // Updated before the sheet is drawn; the events handled next let a press of the cancel
        // button be seen before this sheet starts.
        progress.setValue(sheet);
        QCoreApplication::processEvents();
        if (progress.wasCanceled())
            break;
        // begin() has already opened the first page, so 3 sheets need 2 calls. Coming after the
        // cancel check, it adds no blank page to a cancelled run.
        if (sheet > 1)
            printer.newPage();
        numbering::walkSheet(order, grid, running, [&](int row, int column, quint64 number) {
            numbering::formatNumber(number, width, text);
            DrawNumber(text, painter, column * stepX, row * stepY, offsetX, offsetY);
        });
    }
    progress.setValue(grid.sheets);
}

void ArtNum::CalcOffsets(QList<int> &offsetX, QList<int> &offsetY)
{
    // A member that outlives the run: angles left from the last one would shift the pairing with
    // the offsets. The two offset lists are not cleared here, so the caller passes them empty.
    copyAngles.clear();
    for (int position = 0; position < chkList.size(); ++position) {
        // Skipped positions leave no gap: with the first and third enabled, their values land at
        // indexes 0 and 1 of all three lists.
        if (!isOn(chkList[position]))
            continue;
        offsetX.append(numbering::toDeviceUnits(dispXList[position]->value(), sboxKoeffX->value()));
        offsetY.append(numbering::toDeviceUnits(dispYList[position]->value(), sboxKoeffY->value()));
        const QComboBox *rotation = rotList[position];
        // The first entry, or no selection, means unrotated; the text of the others is read as
        // whole degrees, and gives 0 if it is not a number.
        copyAngles.append(rotation->currentIndex() > 0 ? rotation->currentText().toInt() : 0);
    }
}

void ArtNum::DrawNumber(const QString &text, QPainter &painter, int x0, int y0,
                        const QList<int> &offsetX, const QList<int> &offsetY)
{
    for (int copy = 0; copy < offsetX.size(); ++copy) {
        const int x = x0 + offsetX[copy];
        const int y = y0 + offsetY[copy];
        const int angle = copyAngles[copy];
        // The direct way serves unrotated copies below 33554432 units on both axes; the rest go
        // through the transform.
        if (angle == 0 && x < textLayoutLimit && y < textLayoutLimit) {
            painter.drawText(x, y, text);
            continue;
        }
        // Moves the origin to the copy's anchor before turning. Rotating first would swing the
        // anchor itself around the paper's corner.
        painter.translate(x, y);
        // QPainter turns clockwise for positive angles, while the form's angles are
        // counter-clockwise, so 90 becomes -90.
        if (angle != 0)
            painter.rotate(-angle);
        painter.drawText(0, 0, text);
        // Without this the next copy would be placed relative to this one instead of the paper's
        // corner.
        painter.resetTransform();
    }
}
