/*
 * Turns the plain values of a profile into the job that is printed. printJobFromProfile first
 * settles the values against the caller's font list, then converts centimetres to device units
 * with the profile's own coefficients. jobRefusal settles nothing itself, so it needs values that
 * are already settled.
 */
#include "profilejob.h"

#include <QCoreApplication>
#include <QFontDatabase>

QStringList proportionalFontFamilies()
{
    const QFontDatabase fonts;
    QStringList families;
    for (const QString &family : fonts.families())
        if (!fonts.isPrivateFamily(family) && !fonts.isFixedPitch(family))
            families << family;
    return families;
}

bool isSymbolFont(const QString &family)
{
    // A family can list several writing systems; one Symbol entry among them is enough.
    return QFontDatabase().writingSystems(family).contains(QFontDatabase::Symbol);
}

PrintJob printJobFromProfile(const ProfileSettings &stored, const QStringList &fontFamilies)
{
    // Everything below reads s, not stored: only there are numbers within their ranges and
    // fontFamily the name of the font at the settled index.
    const ProfileSettings s = profileformat::settledInForm(stored, fontFamilies);
    PrintJob job;
    job.start = s.startNumber.toULongLong(nullptr, 10);
    job.grid = {s.across, s.down, s.sheets};
    job.order = numbering::orderFromIndex(s.order);
    job.production = s.production;
    job.fillWidth = numbering::fillWidth(s.zeroFill, s.digits);
    job.unitsPerCmX = s.coefficientX;
    job.unitsPerCmY = s.coefficientY;
    job.stepX = numbering::toDeviceUnits(s.sizeX, s.coefficientX);
    job.stepY = numbering::toDeviceUnits(s.sizeY, s.coefficientY);
    // Disabled positions are skipped, so an index in copies is not a position number.
    for (const PositionSettings &position : s.positions)
        if (position.enabled)
            job.copies.append({numbering::toDeviceUnits(position.offsetX, s.coefficientX),
                               numbering::toDeviceUnits(position.offsetY, s.coefficientY),
                               profileformat::rotationAngle(position.rotation)});
    // Each code carries its position number counted from 1, since positions without one are
    // skipped: a lone code at index 2 becomes the only entry, numbered 3. Offsets are converted to
    // device units, the size is passed on as stored.
    for (int p = 0; p < codes::positionCount; ++p) {
        const CodeSettings &code = s.production.codes[size_t(p)];
        if (code.symbology != codes::Symbology::None)
            job.codes.append({p + 1, code.symbology,
                              numbering::toDeviceUnits(code.offsetX, s.coefficientX),
                              numbering::toDeviceUnits(code.offsetY, s.coefficientY), code.angle,
                              code.size, code.contentTemplate});
    }
    job.font = numberFont(s.fontFamily, s.fontSize, s.bold, s.italic, s.underline);
    job.color = s.color.isValid() ? s.color : QColor(Qt::black);
    job.orientation = s.orientation == profileformat::portraitCaption() ? QPageLayout::Portrait
                                                                        : QPageLayout::Landscape;
    const bool native = s.driver == profileformat::nativeDriverCaption();
    job.output = native ? PrintOutput::Native : PrintOutput::Pdf;
    job.outputFile = native ? QString() : dialogPdfFileName();
    return job;
}

QString jobRefusal(const ProfileSettings &settings)
{
    // Both sides are in centimetres and equality passes: with sizeX 5, an offsetX of 5 is accepted
    // and 5.01 refused.
    const PositionSettings &first = settings.positions.front();
    if (first.offsetX > settings.sizeX || first.offsetY > settings.sizeY)
        return QCoreApplication::translate("PrintJob", "Смещение в объекте больше самого объекта!");
    return QString();
}
