/*
 * Gives print jobs value comparison, a debug form and a readable name, and builds the font they
 * carry. The name takes its first and last number through numbering::numberText with the job's own
 * fill width, so they are padded alike.
 */
#include "printjob.h"

#include <QCoreApplication>

bool operator==(const NumberCopy &a, const NumberCopy &b)
{
    // Angles compare as plain integers: 0 and 360 count as different.
    return a.offsetX == b.offsetX && a.offsetY == b.offsetY && a.angle == b.angle;
}

bool operator!=(const NumberCopy &a, const NumberCopy &b)
{
    return !(a == b);
}

bool operator==(const PrintJob &a, const PrintJob &b)
{
    // A field added to PrintJob has to be added here too, or jobs differing only in it compare
    // equal. The order of the copies counts as well.
    return a.start == b.start && a.grid == b.grid && a.order == b.order &&
           a.fillWidth == b.fillWidth && a.stepX == b.stepX && a.stepY == b.stepY &&
           a.copies == b.copies && a.font == b.font && a.color == b.color &&
           a.orientation == b.orientation && a.output == b.output && a.outputFile == b.outputFile &&
           a.outlines == b.outlines && a.profileName == b.profileName;
}

bool operator!=(const PrintJob &a, const PrintJob &b)
{
    return !(a == b);
}

QDebug operator<<(QDebug debug, const PrintJob &job)
{
    // Restores the caller's spacing on return; nospace() would otherwise stay in force for
    // whatever is streamed next.
    const QDebugStateSaver saver(debug);
    debug.nospace() << "PrintJob(start " << job.start << ", grid " << job.grid.across << 'x'
                    << job.grid.down << 'x' << job.grid.sheets << ", order " << int(job.order)
                    << ", fill " << job.fillWidth << ", steps " << job.stepX << 'x' << job.stepY
                    << ", copies";
    for (const NumberCopy &copy : job.copies)
        debug << ' ' << copy.offsetX << ',' << copy.offsetY << '/' << copy.angle;
    debug << ", " << job.font.toString() << ", " << job.color.name() << ", "
          << (job.orientation == QPageLayout::Portrait ? "portrait" : "landscape") << ", "
          << (job.output == PrintOutput::Native ? "native" : "pdf") << ' ' << job.outputFile
          << (job.outlines ? ", outlines" : "") << ", profile " << job.profileName << ')';
    return debug;
}

QString printJobName(const PrintJob &job)
{
    // Each factor is widened first, so the product is not computed in int.
    const quint64 numbers =
        quint64(job.grid.across) * quint64(job.grid.down) * quint64(job.grid.sheets);
    const QString first = numbering::numberText(job.start, job.fillWidth);
    QString range = first;
    // Start 1 with a 2 x 3 grid on 80 sheets ends at 1 + 479 = 480. A run of one number shows it
    // alone, without a dash.
    if (numbers > 1)
        range += QChar(0x2013) + numbering::numberText(job.start + (numbers - 1), job.fillWidth);
    if (job.profileName.isEmpty())
        return QCoreApplication::translate("PrintJob", "Листомер: %1").arg(range);
    // Both values go into one arg() call: with chained calls, a "%2" inside the profile name would
    // be taken for a placeholder.
    return QCoreApplication::translate("PrintJob", "Листомер: %1, %2").arg(job.profileName, range);
}

QFont numberFont(const QString &family, int pointSize, bool bBold, bool bItalic, bool bUnderline)
{
    // QFont replaces a point size of zero or less with a default.
    QFont font(family, pointSize);
    if (bBold)
        font.setWeight(QFont::Bold);
    if (bItalic)
        font.setItalic(true);
    if (bUnderline)
        font.setUnderline(true);
#ifdef Q_OS_WIN
    // Hinted only up and down, as fontconfig hints on Linux: the digits keep
    // their designed advances, and a job prints the same sheet on both.
    font.setHintingPreference(QFont::PreferVerticalHinting);
#endif
    return font;
}
