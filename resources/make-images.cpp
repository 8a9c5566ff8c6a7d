// Draws the program's images and its Windows icon.
// Built and run by resources/make-images; the output is committed.
//
// Every picture is drawn from paths only (no fonts), so the result depends on
// nothing but Qt's raster painter. Images stored as palette PNGs are drawn in
// true colour first and then mapped onto the exact set of colours they use.

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

// Selects how savePng stores a picture. TrueColourAlpha is written as drawn, while the other two
// both pass through toPalette and so must stay within 256 colours.
enum class PngKind
{
    TrueColourAlpha,
    PaletteWithTransparency,
    Palette
};

// The fill is needed because a new QImage holds uninitialised memory. Format_ARGB32 keeps one QRgb
// per pixel, the layout toPalette reads directly.
QImage canvas(int width, int height, const QColor &background = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(background);
    return image;
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Laid out for a 32 x 32 canvas. All edges lie on whole pixels, so antialiasing leaves no blurred
// borders.
void drawCalendar(QPainter &p)
{
    // Page with a dark header and two binding rings; below it a 5 x 4 grid of
    // cells whose third row has its three middle cells marked.
    const QColor frame(0x55, 0x5d, 0x66);
    const QColor header(0x2a, 0x5d, 0x9f);
    const QColor cell(0xf4, 0xf6, 0xf8);
    const QColor marked(0xf5, 0x8a, 0x1f);

    p.fillRect(QRect(3, 4, 26, 27), frame);
    p.fillRect(QRect(4, 5, 24, 5), header);
    // Each ring starts two pixels above the frame, so it seems to grip the page. The lighter strip
    // is narrower and shorter, which leaves a dark edge at the right and bottom.
    for (int x : {9, 21}) {
        p.fillRect(QRect(x, 2, 2, 5), QColor(0x33, 0x33, 0x33));
        p.fillRect(QRect(x, 2, 1, 4), QColor(0xbb, 0xbb, 0xbb));
    }
    // A step one larger than the cell size leaves a one-pixel gap where the frame colour shows
    // through as grid lines. The columns start at x = 4, 9, 14, 19 and 24, and the last ends
    // inside the frame.
    const int left = 4, top = 11, size = 4, step = 5;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 5; ++column) {
            const bool isMarked = row == 2 && column >= 1 && column <= 3;
            p.fillRect(QRect(left + column * step, top + row * step, size, size),
                       isMarked ? marked : cell);
        }
    }
}

void drawFloppy(QPainter &p)
{
    // Runs clockwise from the top left. The line from (25, 3) to (29, 7) cuts the top right
    // corner, and the quadTo calls round the other three by one unit.
    QPainterPath body;
    body.moveTo(4, 3);
    body.lineTo(25, 3);
    body.lineTo(29, 7);
    body.lineTo(29, 28);
    body.quadTo(29, 29, 28, 29);
    body.lineTo(4, 29);
    body.quadTo(3, 29, 3, 28);
    body.lineTo(3, 4);
    body.quadTo(3, 3, 4, 3);
    body.closeSubpath();
    QLinearGradient blue(0, 3, 0, 29);
    blue.setColorAt(0, QColor(0x3b, 0x6f, 0xc4));
    blue.setColorAt(1, QColor(0x1d, 0x3f, 0x7a));
    p.setPen(QPen(QColor(0x12, 0x2a, 0x55), 1));
    p.setBrush(blue);
    p.drawPath(body);

    // Metal shutter with its window.
    p.setPen(Qt::NoPen);
    // With the pen off, the shutter, label and lines that follow are plain fills, without the dark
    // outline of the body.
    p.setBrush(QColor(0xc9, 0xce, 0xd6));
    p.drawRect(QRectF(9, 3.5, 14, 9));
    p.setBrush(QColor(0x4a, 0x52, 0x5e));
    p.drawRect(QRectF(18, 5, 3, 6));

    // Paper label with writing lines.
    p.setBrush(QColor(0xfa, 0xfa, 0xf5));
    p.drawPath(roundedRect(QRectF(7, 16, 18, 12), 1));
    p.setBrush(QColor(0x9a, 0xa8, 0xbd));
    for (int y : {19, 22, 25})
        p.drawRect(QRectF(9, y, 14, 1));
}

void drawStopButton(QPainter &p)
{
    // The gradient's centre lies up and left of the disc's centre (16, 16), which makes the
    // highlight. The picture is stored with a palette, so every extra shade here counts towards
    // the limit of 256.
    QRadialGradient red(QPointF(13, 11), 17);
    red.setColorAt(0, QColor(0xff, 0x6b, 0x5b));
    red.setColorAt(1, QColor(0xc0, 0x15, 0x10));
    p.setPen(QPen(QColor(0x8a, 0x0d, 0x0a), 1.2));
    p.setBrush(red);
    // The outer edge is 14.2 plus half the pen, 14.8 from the centre, so the rim stays inside the
    // 32-pixel canvas.
    p.drawEllipse(QPointF(16, 16), 14.2, 14.2);

    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

// Painted from back to front: the body covers the foot of the rear sheet, and the front sheet then
// covers part of the body and its slot. Outlined shapes sit on half coordinates, so that a
// one-unit pen fills exactly one row or column of pixels.
void drawPrinter(QPainter &p)
{
    // Sheet waiting at the back.
    p.setPen(QPen(QColor(0x88, 0x88, 0x88), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 2.5, 15, 11));

    // Body.
    QLinearGradient grey(0, 11, 0, 25);
    grey.setColorAt(0, QColor(0xd8, 0xdb, 0xe0));
    grey.setColorAt(1, QColor(0x8e, 0x94, 0x9c));
    p.setPen(QPen(QColor(0x4b, 0x50, 0x57), 1));
    p.setBrush(grey);
    p.drawPath(roundedRect(QRectF(2.5, 11.5, 27, 13), 2));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0x40, 0x46));
    p.drawRect(QRectF(6, 20, 20, 2));
    p.setBrush(QColor(0x3c, 0xc8, 0x3c));
    p.drawEllipse(QPointF(25, 15.5), 1.3, 1.3);

    // Printed sheet coming out at the front.
    p.setPen(QPen(QColor(0x88, 0x88, 0x88), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 21.5, 15, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x55, 0x55, 0x55));
    for (int y : {24, 26})
        p.drawRect(QRectF(10.5, y, 11, 1));
}

void drawExitBadge(QPainter &p)
{
    QLinearGradient orange(0, 2, 0, 30);
    orange.setColorAt(0, QColor(0xff, 0x7a, 0x3d));
    orange.setColorAt(1, QColor(0xd8, 0x32, 0x12));
    p.setPen(QPen(QColor(0x9c, 0x22, 0x0a), 1));
    p.setBrush(orange);
    p.drawPath(roundedRect(QRectF(2.5, 2.5, 27, 27), 5));

    // Power symbol: a ring open at the top with a bar through the gap.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
    // from 125 to 415 degrees, that is 55, and leaves a gap of 70 degrees centred on the top,
    // where the bar goes.
    p.drawArc(QRectF(8.5, 9.5, 15, 15), 125 * 16, 290 * 16);
    p.drawLine(QPointF(16, 7.5), QPointF(16, 16));
}

// Laid out for a 24 x 24 canvas, unlike the other buttons, with the same off-centre highlight as
// drawStopButton.
void drawHelpButton(QPainter &p)
{
    QRadialGradient blue(QPointF(10, 8), 13);
    blue.setColorAt(0, QColor(0x6d, 0xa8, 0xf2));
    blue.setColorAt(1, QColor(0x16, 0x4f, 0xb0));
    p.setPen(QPen(QColor(0x0e, 0x35, 0x7a), 1));
    p.setBrush(blue);
    p.drawEllipse(QPointF(12, 12), 10.8, 10.8);

    // Question mark: a hook ending in a short stem, and a dot.
    QPainterPath hook;
    // The stem ends at y = 14.2 and its round cap reaches 15.4; the dot starts at 16.1, so the two
    // stay apart.
    hook.moveTo(8.6, 9.2);
    hook.cubicTo(8.6, 5.0, 15.4, 5.0, 15.4, 9.0);
    hook.cubicTo(15.4, 11.4, 12.0, 11.6, 12.0, 14.2);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath fills open paths too, so the brush is taken off to leave only the stroke.
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 17.6), 1.5, 1.5);
}

void drawLogo(QPainter &p)
{
    // An arrow striking through a ring over a stack of sheets, and three bars
    // standing in for a name plate.
    const QColor navy(0x1f, 0x3a, 0x68);
    const QColor accent(0xe0, 0x6a, 0x1b);

    p.setPen(QPen(navy, 7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(65, 56), 48, 48);

    p.setPen(QPen(navy, 2));
    p.setBrush(Qt::white);
    // Counts down so that the front sheet, at (44, 34), is painted last and overlaps the two
    // behind it.
    for (int i = 2; i >= 0; --i)
        p.drawRect(QRectF(44 + i * 5, 34 + i * 5, 32, 40));

    // Shaft, tip and feather roots all lie on the diagonal x + y = 118. The shaft ends at (90,
    // 28), just past the middle of the head's base at (88, 30), so the head hides its flat end.
    QPainterPath arrow;
    arrow.moveTo(26, 92);
    arrow.lineTo(90, 28);
    p.setPen(QPen(accent, 6, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arrow);
    QPainterPath head;
    head.moveTo(104, 14);
    head.lineTo(98, 40);
    head.lineTo(78, 20);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawPath(head);
    // Feathers: pairs of short strokes pointing back from the tail.
    p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap));
    for (int step : {0, 6, 12}) {
        const QPointF root(30 + step, 88 - step);
        p.drawLine(root, root + QPointF(-10, 0));
        p.drawLine(root, root + QPointF(0, 10));
    }

    p.setPen(Qt::NoPen);
    p.setBrush(navy);
    // The wide bar and the pair below it are both centred on x = 65, as is the ring.
    p.drawRect(QRect(15, 114, 100, 8));
    p.drawRect(QRect(30, 126, 32, 4));
    p.drawRect(QRect(68, 126, 32, 4));
}

// Each picture gets a new painter, so pens and brushes left set by one drawing function cannot
// reach the next. Nothing is scaled: the size must suit the coordinates in the function.
QImage draw(int width, int height, const QColor &background,
            const std::function<void(QPainter &)> &picture)
{
    QImage image = canvas(width, height, background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    picture(painter);
    painter.end();
    return image;
}

// Maps a true-colour image onto a palette of exactly the colours it uses, so
// nothing is dithered. Fully transparent pixels share one palette entry.
QImage toPalette(const QImage &image)
{
    // The conversion guarantees 32-bit pixels, which the cast of the scan lines to QRgb below
    // relies on.
    QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage indexed(source.size(), QImage::Format_Indexed8);
    QVector<QRgb> palette;
    // Gives each colour's position in the palette. Entries are numbered in order of first
    // appearance, row by row, so the same image gives the same palette.
    QHash<QRgb, int> indexOf;
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        // Fetched for each row because rows are padded to a multiple of four bytes: 130 pixels
        // take 132.
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            const QRgb colour = qAlpha(line[x]) == 0 ? qRgba(0, 0, 0, 0) : line[x];
            auto found = indexOf.constFind(colour);
            if (found == indexOf.constEnd()) {
                // An index is one byte, so 256 colours fit as 0 to 255. The next new one gives a
                // null image, which savePng reports.
                if (palette.size() == 256)
                    return {};
                // The index is the palette's size before the append, so the first colour gets 0.
                // Swapping the two steps would shift every index by one.
                found = indexOf.insert(colour, palette.size());
                palette.append(colour);
            }
            out[x] = uchar(*found);
        }
    }
    indexed.setColorTable(palette);
    return indexed;
}

// Packs pairs of value and width in bytes, without padding. Any width but 1 or 2 writes four
// bytes, and a value too large for its width loses its high bits. {22, 4} gives 16 00 00 00 in
// hexadecimal.
QByteArray littleEndian(std::initializer_list<std::pair<quint32, int>> fields)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream is big-endian by default, so this must come before the first write.
    out.setByteOrder(QDataStream::LittleEndian);
    for (const auto &[value, width] : fields) {
        if (width == 1)
            out << quint8(value);
        else if (width == 2)
            out << quint16(value);
        else
            out << quint32(value);
    }
    return bytes;
}

// A Windows icon with one 24-bit device-independent bitmap and a 1-bit mask.
// Pixels below half opacity become transparent; the rest are drawn over black.
QByteArray toIcon24(const QImage &image)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    const int w = source.width(), h = source.height();
    // Rows of both bitmaps are padded to four bytes. A width of 32 gives 96 and 4 bytes; a width
    // of 33 would give 100 and 8.
    const int colourRow = (w * 3 + 3) / 4 * 4, maskRow = (w + 31) / 32 * 4;

    // The zeros matter: a masked pixel must stay black in the colour bitmap for the background to
    // show unchanged, and a clear mask bit means opaque.
    QByteArray colours(colourRow * h, '\0'), mask(maskRow * h, '\0');
    for (int y = 0; y < h; ++y) {
        const int row = h - 1 - y; // bitmaps are stored bottom-up
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = source.pixel(x, y);
            if (qAlpha(pixel) < 128) {
                // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1.
                mask[row * maskRow + x / 8] = char(mask[row * maskRow + x / 8] | (0x80 >> (x % 8)));
                continue;
            }
            char *bgr = colours.data() + row * colourRow + x * 3;
            bgr[0] = char(qBlue(pixel));
            bgr[1] = char(qGreen(pixel));
            bgr[2] = char(qRed(pixel));
        }
    }

    // The fields add up to 40 bytes, the size given first. The height is doubled because it counts
    // the colour and mask rows together: a 32-pixel image gives 64, with 3072 + 128 bytes of data.
    const QByteArray header = littleEndian({{40, 4},
                                            {quint32(w), 4},
                                            {quint32(2 * h), 4},
                                            {1, 2},
                                            {24, 2},
                                            {0, 4},
                                            {quint32(colours.size() + mask.size()), 4},
                                            {0, 4},
                                            {0, 4},
                                            {0, 4},
                                            {0, 4}});
    const QByteArray bitmap = header + colours + mask;
    // Six bytes of file header and one 16-byte entry, hence the bitmap's offset of 22. Width and
    // height have one byte each, so 256 is written as 0, which the format reads as 256.
    const QByteArray directory = littleEndian({{0, 2},
                                               {1, 2},
                                               {1, 2},
                                               {quint32(w), 1},
                                               {quint32(h), 1},
                                               {0, 1},
                                               {0, 1},
                                               {1, 2},
                                               {24, 2},
                                               {quint32(bitmap.size()), 4},
                                               {22, 4}});
    return directory + bitmap;
}

// Replaces an existing file, and is true only if it opened and the write accepted every byte. The
// folder must already exist.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool savePng(const QImage &image, PngKind kind, const QString &path)
{
    const QImage stored = kind == PngKind::TrueColourAlpha ? image : toPalette(image);
    if (stored.isNull()) {
        std::fprintf(stderr, "%s: more than 256 colours\n", qPrintable(path));
        return false;
    }
    return stored.save(path, "PNG");
}

} // namespace

// Needs no application object, since it paints only paths and fills on QImage. Returns 2 for wrong
// arguments and 1 if any output failed.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const QDir resources(QString::fromLocal8Bit(argv[1]));

    struct Picture
    {
        const char *name;
        int width, height;
        PngKind kind;
        QColor background;
        // A plain function pointer, so that the loop below can compare it with drawCalendar; a
        // std::function could not be compared so.
        void (*draw)(QPainter &);
    };
    const Picture pictures[] = {
        {"view-calendar-workweek", 32, 32, PngKind::TrueColourAlpha, Qt::transparent, drawCalendar},
        {"save", 32, 32, PngKind::TrueColourAlpha, Qt::transparent, drawFloppy},
        {"stop", 32, 32, PngKind::PaletteWithTransparency, Qt::transparent, drawStopButton},
        {"print", 32, 32, PngKind::TrueColourAlpha, Qt::transparent, drawPrinter},
        {"exit", 32, 32, PngKind::PaletteWithTransparency, Qt::transparent, drawExitBadge},
        {"about_rb", 24, 24, PngKind::PaletteWithTransparency, Qt::transparent, drawHelpButton},
        {"logo_ostrel", 130, 134, PngKind::Palette, Qt::white, drawLogo},
    };

    bool ok = true;
    for (const Picture &picture : pictures) {
        const QImage image = draw(picture.width, picture.height, picture.background, picture.draw);
        const QString path = resources.filePath(QStringLiteral("images/%1.png").arg(picture.name));
        // savePng stands before ok, so the remaining pictures are still written after a failure;
        // the other order would skip them.
        ok = savePng(image, picture.kind, path) && ok;
        // The icon is made from the calendar image already drawn, so the two show the same
        // picture.
        if (picture.draw == drawCalendar)
            ok = writeFile(resources.filePath("artnum.ico"), toIcon24(image)) && ok;
    }
    return ok ? 0 : 1;
}
