#include "sheetpainter.h"

#include "codepainter.h"
#include "culling.h"
#include "cutmarks.h"
#include "design.h"
#include "numberglyphs.h"
#include "sheetcheck.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPaintEngine>
#include <QPainter>

namespace {

// Qt lays text out in 26.6 fixed point, which holds positions only up to 2^25
// device units; a copy anchored beyond that (the largest grids allow it) keeps
// its place through the painter's transform instead.
constexpr int textLayoutLimit = 1 << 25;

// One copy of `text` at (x, y): through `glyphs` when given (set to the same
// text), else through drawText.
void drawCopy(QPainter &painter, const QString &text, const NumberGlyphs *glyphs, int x, int y,
              int angle)
{
    if (angle == 0 && x < textLayoutLimit && y < textLayoutLimit) {
        if (glyphs)
            glyphs->draw(painter, QPointF(x, y));
        else
            painter.drawText(x, y, text);
        return;
    }
    const QTransform base = painter.worldTransform();
    painter.translate(x, y);
    if (angle != 0)
        painter.rotate(-angle);
    if (glyphs)
        glyphs->draw(painter, QPointF(0, 0));
    else
        painter.drawText(0, 0, text);
    painter.setWorldTransform(base);
}

// Characters of the longest text a copy prints.
int longestLabelLength(const PrintJob &job)
{
    return longestNumberLength(job) +
           int(job.production.prefix.size() + job.production.suffix.size());
}

// For each copy of the job, the objects whose copy can reach `paper`.
QVector<culling::Reach> copyReaches(const PrintJob &job, const QFont &font, QPaintDevice *device,
                                    const QRectF &paper)
{
    const QRectF ink = culling::labelInkRect(font, device, job);
    QVector<culling::Reach> reaches;
    for (const NumberCopy &copy : job.copies)
        reaches.append(culling::copyReach(ink, copy.offsetX, copy.offsetY, copy.angle, job.stepX,
                                          job.stepY, job.grid, paper));
    return reaches;
}

// For each code of the job, the objects whose code can reach `paper`. A
// code prints only inside its object (others are refused), so the object
// is its ink.
QVector<culling::Reach> codeReaches(const PrintJob &job, const QRectF &paper)
{
    QVector<culling::Reach> reaches;
    for (const CodeCopy &code : job.codes) {
        const QRectF object(-code.offsetX - 1, -code.offsetY - 1, job.stepX + 2, job.stepY + 2);
        reaches.append(culling::copyReach(object, code.offsetX, code.offsetY, 0, job.stepX,
                                          job.stepY, job.grid, paper));
    }
    return reaches;
}

} // namespace

// How the sheets of the job come out on one device, in one font and one
// transform of the painter.
struct SheetPainter::Layout
{
    const QPaintDevice *device = nullptr;
    QFont font;
    QTransform transform;
    QVector<culling::Reach> reaches;      // one per copy
    QVector<culling::Reach> codeReaches;  // one per code
    culling::Reach objects;               // every object that has a copy to draw
    std::unique_ptr<NumberGlyphs> glyphs; // none: drawText
};

SheetPainter::SheetPainter(const PrintJob &painted) : job(painted), run(numberRun(painted))
{
}

SheetPainter::~SheetPainter() = default;

void SheetPainter::preparePainter(QPainter &painter) const
{
    painter.setFont(job.font);
    painter.setPen(job.color);
}

// None when `giveUp` said yes while the font was checked.
const SheetPainter::Layout *SheetPainter::layoutFor(QPainter &painter,
                                                    const std::function<bool()> &giveUp)
{
    QPaintDevice *device = painter.device();
    const QTransform transform = painter.combinedTransform();
    if (layout && layout->device == device && layout->font == painter.font() &&
        layout->transform == transform)
        return layout.get();

    layout = std::make_unique<Layout>();
    layout->device = device;
    layout->font = painter.font();
    layout->transform = transform;
    bool invertible = false;
    const QTransform toSheet = transform.inverted(&invertible);
    if (invertible) {
        const QRectF paper = toSheet.mapRect(QRectF(0, 0, device->width(), device->height()));
        layout->reaches = copyReaches(job, painter.font(), device, paper);
        layout->codeReaches = codeReaches(job, paper);
    } else {
        const culling::Span rows{0, job.grid.down - 1};
        const culling::Span columns{0, job.grid.across - 1};
        layout->reaches.fill(culling::Reach{rows, columns}, job.copies.size());
        layout->codeReaches.fill(culling::Reach{rows, columns}, job.codes.size());
    }
    layout->objects = culling::spanning(layout->reaches + layout->codeReaches);
    // Glyph runs are proven equal to drawText on Qt's PDF writer alone.
    if (painter.paintEngine()->type() == QPaintEngine::Pdf &&
        painter.backgroundMode() == Qt::TransparentMode) {
        auto glyphs = std::make_unique<NumberGlyphs>(painter.font(), device, giveUp,
                                                     job.production.prefix, job.production.suffix);
        if (glyphs->wasStopped()) {
            layout.reset();
            return nullptr;
        }
        if (glyphs->isUsable())
            layout->glyphs = std::move(glyphs);
    }
    return layout.get();
}

bool SheetPainter::paintSheet(QPainter &painter, int sheetOfJob,
                              const std::function<bool()> &giveUp)
{
    const Layout *layoutOfSheet = layoutFor(painter, giveUp);
    if (!layoutOfSheet)
        return false;
    const Layout &sheet = *layoutOfSheet;
    if (!job.production.design.isEmpty()) {
        if (!designPicture)
            designPicture = std::make_unique<design::Picture>(
                job, painter.device()->logicalDpiX(),
                painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf);
        designPicture->draw(painter);
    }
    // Often enough to answer within a fraction of a second on the biggest
    // sheets, rarely enough to cost nothing on the others.
    constexpr unsigned askEvery = 256;
    unsigned untilAsked = askEvery;
    bool gaveUp = false;
    culling::walkReach(numbering::sheetNumbers(run, sheetOfJob), sheet.objects,
                       [&](int row, int column, quint64 number) {
                           if (giveUp && --untilAsked == 0) {
                               untilAsked = askEvery;
                               if (giveUp()) {
                                   gaveUp = true;
                                   return false;
                               }
                           }
                           formatLabel(job, number, text);
                           NumberGlyphs *glyphs = sheet.glyphs.get();
                           if (glyphs && !glyphs->setText(text))
                               glyphs = nullptr;
                           const int x0 = column * job.stepX;
                           const int y0 = row * job.stepY;
                           for (int i = 0; i < job.copies.size(); ++i) {
                               if (!sheet.reaches[i].contains(row, column))
                                   continue;
                               const NumberCopy &copy = job.copies[i];
                               drawCopy(painter, text, glyphs, x0 + copy.offsetX, y0 + copy.offsetY,
                                        copy.angle);
                           }
                           drawCodes(painter, sheet, row, column);
                           return true;
                       });
    if (gaveUp)
        return false;
    if (job.production.cutMarks)
        cutmarks::draw(painter, job);
    if (job.outlines)
        drawObjectOutlines(painter, job);
    if (job.rulers)
        drawRulers(painter, job);
    return true;
}

void SheetPainter::drawCodes(QPainter &painter, const Layout &sheet, int row, int column) const
{
    for (int i = 0; i < job.codes.size(); ++i) {
        if (!sheet.codeReaches[i].contains(row, column))
            continue;
        const CodeCopy &code = job.codes[i];
        const codepainter::Shape shape = codepainter::shape(
            code.symbology, codes::content(code.contentTemplate, text), code.size);
        codepainter::draw(painter, shape,
                          codepainter::toSheet(job, code, column * job.stepX, row * job.stepY));
    }
}

void SheetPainter::drawCopies(QPainter &painter, const QString &text, int x0, int y0,
                              const QVector<NumberCopy> &copies)
{
    for (const NumberCopy &copy : copies)
        drawCopy(painter, text, nullptr, x0 + copy.offsetX, y0 + copy.offsetY, copy.angle);
}

// The codes are left out of the count: a code must fit its object, so a page
// holds at most a few thousand of them, some tens of megabytes at the most.
SheetLoad sheetLoad(const PrintJob &job, QPaintDevice *device)
{
    const QFont font(job.font, device);
    const QRectF paper(0, 0, device->width(), device->height());
    SheetLoad load;
    load.copies = culling::copiesOnPaper(copyReaches(job, font, device, paper));
    load.fitsOnePage = culling::fitsOnePage(load.copies, longestLabelLength(job),
                                            culling::glyphWritesPerDigit(font, device));
    return load;
}

QString sheetTooBigReason(const PrintJob &job, QPaintDevice *device)
{
    const SheetLoad load = sheetLoad(job, device);
    if (load.fitsOnePage)
        return QString();
    return QCoreApplication::translate("SheetPainter",
                                       "Копий номеров на одном листе: %1. Это больше, чем "
                                       "вмещает одна страница. Ничего не напечатано.")
        .arg(QLocale(QLocale::Russian).toString(load.copies));
}
