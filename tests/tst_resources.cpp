// The embedded images and the Windows resources of the program file.
//
// Images are checked from the raw bytes the program carries (size, PNG colour
// type, transparency chunk, storage) and as QImage loads them. The Windows
// resource script is compiled with the cross windres into a .res file, which
// is then read back: version block, icon group and icon bitmap. The script is
// the one the build generates, with the version filled in.

#include "version.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QResource>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVector>
#include <QtEndian>
#include <QtTest>

namespace {

const QString sourceDir = QStringLiteral(ARTNUM_SOURCE_DIR);
const QString binaryDir = QStringLiteral(ARTNUM_BINARY_DIR);
const QString windres = QStringLiteral("x86_64-w64-mingw32-windres");

// Reads past the end give 0, so a malformed file fails the checks instead of crashing.
quint16 word(const QByteArray &bytes, int at)
{
    // The bound is at + 2 <= size, so in a 6-byte array the last readable offset is 4. The Qt call
    // needs no alignment, so odd offsets work too.
    return at >= 0 && at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.constData() + at)
                                             : 0;
}

quint32 dword(const QByteArray &bytes, int at)
{
    return at >= 0 && at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at)
                                             : 0;
}

// Adds 3 and clears the two low bits: 92 stays 92, 93 becomes 96. Offsets count from the start of
// the array, so the array itself must begin on a 4-byte boundary of the format.
int alignedTo4(int offset)
{
    return (offset + 3) & ~3;
}

struct PngFacts
{
    // A colour type of -1 exists in no PNG, so data without the signature cannot match an expected
    // row.
    int width = 0, height = 0, colourType = -1;
    bool hasTransparencyChunk = false;
};

// Walks the chunk list without decoding pixels or checking CRCs. A chunk is a 4-byte length, a
// 4-byte type, the data and a 4-byte CRC, with numbers in big-endian order, unlike the Windows
// formats below.
PngFacts readPngChunks(const QByteArray &png)
{
    PngFacts facts;
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return facts;
    // The first chunk follows the 8-byte signature. 12 bytes is the smallest possible chunk, one
    // with no data.
    for (int at = 8; at + 12 <= png.size();) {
        const int length = int(qFromBigEndian<quint32>(png.constData() + at));
        const QByteArray type = png.mid(at + 4, 4);
        const char *data = png.constData() + at + 8;
        if (type == "IHDR") {
            // IHDR holds width at 0, height at 4, bit depth at 8 and colour type at 9.
            facts.width = int(qFromBigEndian<quint32>(data));
            facts.height = int(qFromBigEndian<quint32>(data + 4));
            facts.colourType = uchar(data[9]);
        } else if (type == "tRNS") {
            facts.hasTransparencyChunk = true;
        }
        // The length counts the data alone, so 12 is added for length, type and CRC: IHDR with 13
        // data bytes takes the walk from 8 to 33.
        at += 12 + length;
    }
    return facts;
}

// Reads a NUL-terminated UTF-16 string and moves `at` past its terminator.
QString readUtf16(const QByteArray &bytes, int &at)
{
    QString text;
    for (; at + 2 <= bytes.size(); at += 2) {
        const quint16 unit = word(bytes, at);
        // The terminator is consumed but not stored, leaving `at` on the next field. Without a
        // terminator the text ends with the array.
        if (unit == 0) {
            at += 2;
            break;
        }
        text.append(QChar(unit));
    }
    return text;
}

// One entry of a compiled .res file. Numeric types and names are written "#<n>".
struct Resource
{
    QString type, name;
    quint16 language = 0;
    QByteArray data;
};

// A first word of 0xFFFF means the next word is a numeric id; anything else starts a UTF-16 name.
// Both paths move `at` past what was read, so type and name can be read one after the other.
QString readNameOrId(const QByteArray &bytes, int &at)
{
    if (word(bytes, at) == 0xFFFF) {
        const QString id = QStringLiteral("#%1").arg(word(bytes, at + 2));
        at += 4;
        return id;
    }
    return readUtf16(bytes, at);
}

// Splits the file into entries, each a header followed by its data. The empty entry that opens a
// 32-bit .res file is kept as well; its type is "#0", so lookups pass it by.
QVector<Resource> readResFile(const QByteArray &bytes)
{
    QVector<Resource> resources;
    for (int at = 0; at + 8 <= bytes.size();) {
        const int dataSize = int(dword(bytes, at)), headerSize = int(dword(bytes, at + 4));
        // A header must at least hold its own two size fields. With both sizes 0 the position
        // would never advance and the loop would not end.
        if (headerSize < 8)
            break;
        int field = at + 8;
        Resource resource;
        resource.type = readNameOrId(bytes, field);
        resource.name = readNameOrId(bytes, field);
        // Type and name vary in length, so the fixed fields start at the next multiple of 4. With
        // two numeric ids in an entry at 0, `field` goes from 16 to 22, where the language is.
        field = alignedTo4(field) + 4 /* data version */ + 2 /* memory flags */;
        resource.language = word(bytes, field);
        // The data is located by the stated header size, so the header fields after the language
        // need not be read.
        resource.data = bytes.mid(at + headerSize, dataSize);
        resources.append(resource);
        // Entries start on 4-byte boundaries: a 32-byte header with 21 data bytes ends at 53, and
        // the next entry starts at 56.
        at = alignedTo4(at + headerSize + dataSize);
    }
    return resources;
}

// A node of the version block: VS_VERSIONINFO, StringFileInfo, a string
// table, one string, VarFileInfo or one Var.
struct VersionNode
{
    // Bytes of the whole node, children included. 0 marks a node that could not be read.
    int length = 0;
    QString key;
    QByteArray value;
    QVector<VersionNode> children;

    // Returns the first direct child with exactly this key, or null. The pointer leads into this
    // node's own list, so the node must outlive it.
    const VersionNode *child(const QString &childKey) const
    {
        for (const VersionNode &node : children)
            if (node.key == childKey)
                return &node;
        return nullptr;
    }
    QString text() const
    {
        int at = 0;
        return readUtf16(value, at);
    }
};

// Reads a node and, recursively, its children. `at` must be an offset into the whole block, not
// into a slice, because padding is counted from the block's start.
VersionNode readVersionNode(const QByteArray &bytes, int at)
{
    VersionNode node;
    node.length = word(bytes, at);
    const int valueLength = word(bytes, at + 2);
    const bool isText = word(bytes, at + 4) == 1;
    int field = at + 6;
    node.key = readUtf16(bytes, field);
    // Padding follows the key. In the root, the key VS_VERSION_INFO takes 32 bytes with its
    // terminator, so it ends at 38 and the value starts at 40; 52 value bytes then put the first
    // child at 92.
    field = alignedTo4(field);
    const int valueBytes = isText ? valueLength * 2 : valueLength; // text counts UTF-16 units
    node.value = bytes.mid(field, valueBytes);
    // Children fill what is left of the node's length. In a leaf the value reaches the end, so the
    // loop does not run and the recursion stops.
    for (field = alignedTo4(field + valueBytes); field < at + node.length;) {
        node.children.append(readVersionNode(bytes, field));
        // A child of length 0 would leave `field` in place and repeat forever.
        if (node.children.last().length == 0)
            break;
        field = alignedTo4(field + node.children.last().length);
    }
    return node;
}

// Language id expected both in the resource headers and in the Translation value.
const quint16 englishUnitedStates = 0x0409;
// Resource types in the "#<n>" form that readNameOrId produces, so they compare directly with
// Resource::type.
const char *const rtIcon = "#3";
const char *const rtGroupIcon = "#14";
const char *const rtVersion = "#16";

} // namespace

// Qt Test runs initTestCase once, before the other slots, and calls each _data slot to supply rows
// for the slot of the same name. The compiled resources are shared by the Windows tests, while
// images() needs none of them.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void images_data();
    void images();

    void fixedVersion_data();
    void fixedVersion();
    void versionStrings_data();
    void versionStrings();
    void versionTranslation();
    void iconGroup();
    void iconBitmap();
    void iconShowsWindowIcon();
    void desktopEntryCarriesFileVersion();

private:
    // Empty when the script was compiled and read back; otherwise the reason, which each test that
    // needs the result reports first.
    QString compileError;
    // Filled once in initTestCase and not changed afterwards, so pointers from windowsResource()
    // stay valid through the tests.
    QVector<Resource> windowsResources;

    const Resource *windowsResource(const QString &type, const QString &name) const;
    VersionNode versionInfo() const;
    QByteArray iconBitmapData() const;
};

// Failures are stored in compileError instead of asserted here: a failed initTestCase would make
// Qt Test skip all tests, the image checks included.
void TestResources::initTestCase()
{
    const QString tool = QStandardPaths::findExecutable(windres);
    if (tool.isEmpty()) {
        compileError = windres + " was not found on PATH (Debian: binutils-mingw-w64-x86-64)";
        return;
    }
    // The directory is deleted when this function returns, so the .res file has to be read into
    // memory before that.
    QTemporaryDir out;
    QStringList arguments{"-i", binaryDir + "/artnum.rc",  "-O", "res",
                          "-o", out.filePath("artnum.res")};
    // windres preprocesses with the cross gcc by default; without it the host
    // preprocessor does as well, since the script includes no system header.
    if (QStandardPaths::findExecutable("x86_64-w64-mingw32-gcc").isEmpty())
        arguments << "--preprocessor=cpp";

    QProcess process;
    // Puts windres's error output into what readAll() returns, so the failure message can show it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    // -1 waits without a time limit. A process that did not start, crashed or returned a non-zero
    // code counts as a failure.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        compileError = windres + " failed: " + QString::fromLocal8Bit(process.readAll());
        return;
    }
    QFile res(out.filePath("artnum.res"));
    if (!res.open(QIODevice::ReadOnly)) {
        compileError = "no .res file written";
        return;
    }
    windowsResources = readResFile(res.readAll());
}

void TestResources::images_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("colourType");
    QTest::addColumn<bool>("transparencyChunk");

    // PNG colour types. A palette image keeps its transparency in a separate tRNS chunk, which the
    // logo is expected not to have.
    const int trueColourAlpha = 6, palette = 3;
    QTest::addRow("calendar") << "view-calendar-workweek.png" << QSize(32, 32) << trueColourAlpha
                              << false;
    QTest::addRow("save") << "save.png" << QSize(32, 32) << trueColourAlpha << false;
    QTest::addRow("stop") << "stop.png" << QSize(32, 32) << palette << true;
    QTest::addRow("print") << "print.png" << QSize(32, 32) << trueColourAlpha << false;
    QTest::addRow("exit") << "exit.png" << QSize(32, 32) << palette << true;
    QTest::addRow("about") << "about_rb.png" << QSize(24, 24) << palette << true;
    QTest::addRow("logo") << "logo_ostrel.png" << QSize(130, 134) << palette << false;
}

void TestResources::images()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, colourType);
    QFETCH(bool, transparencyChunk);
    const QString path = ":/images/images/" + name;

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path + " is not in the resources"));
    const PngFacts png = readPngChunks(file.readAll());
    QCOMPARE(QSize(png.width, png.height), size);
    QCOMPARE(png.colourType, colourType);
    QCOMPARE(png.hasTransparencyChunk, transparencyChunk);

    // QFile unpacks compressed resources unnoticed, so the checks above cannot show how the bytes
    // are stored; this one does.
    QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression);
    // The chunk walk reads only headers. Here the image must also decode, since a failed load
    // gives a null image of size 0 by 0.
    QCOMPARE(QImage(path).size(), size);
}

// Returns the first match in any language, or null; callers check the language themselves.
const Resource *TestResources::windowsResource(const QString &type, const QString &name) const
{
    for (const Resource &resource : windowsResources)
        if (resource.type == type && resource.name == name)
            return &resource;
    return nullptr;
}

// Without a version resource the result is an empty node: its key matches nothing and child()
// returns null, so the tests fail with a message instead of crashing.
VersionNode TestResources::versionInfo() const
{
    const Resource *version = windowsResource(rtVersion, "#1");
    if (!version)
        return {};
    return readVersionNode(version->data, 0);
}

// `field` is an index of 32-bit values within the fixed part of the version block, not a byte
// offset.
void TestResources::fixedVersion_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<quint32>("expected");

    // Two 16-bit numbers share one value, the first in the high half: version 1.2 gives
    // 0x00010002. A patch of 3 gives 0x00030000, its low half being 0.
    const quint32 majorMinor = quint32(ARTNUM_FILE_VERSION_MAJOR) << 16 | ARTNUM_FILE_VERSION_MINOR;
    const quint32 patch = quint32(ARTNUM_FILE_VERSION_PATCH) << 16;
    QTest::addRow("signature") << 0 << 0xFEEF04BDu;
    QTest::addRow("file version major.minor") << 2 << majorMinor;
    QTest::addRow("file version patch.0") << 3 << patch;
    QTest::addRow("product version major.minor") << 4 << majorMinor;
    QTest::addRow("product version patch.0") << 5 << patch;
    QTest::addRow("flags mask") << 6 << 0x3Fu;
    QTest::addRow("flags") << 7 << 0u;
    QTest::addRow("operating system") << 8 << 0x4u;
    QTest::addRow("file type") << 9 << 0x1u;
    QTest::addRow("file subtype") << 10 << 0u;
    QTest::addRow("file date high") << 11 << 0u;
    QTest::addRow("file date low") << 12 << 0u;
}

void TestResources::fixedVersion()
{
    QFETCH(int, field);
    QFETCH(quint32, expected);
    QVERIFY2(compileError.isEmpty(), qPrintable(compileError));

    const VersionNode info = versionInfo();
    QCOMPARE(info.key, QString("VS_VERSION_INFO"));
    // Checked before the field is read, because dword() gives 0 past the end and a short block
    // would pass the rows that expect 0.
    QCOMPARE(info.value.size(), 13 * 4);
    QCOMPARE(dword(info.value, field * 4), expected);
}

void TestResources::versionStrings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // empty: any non-empty text

    QTest::addRow("file version") << "FileVersion" << ARTNUM_FILE_VERSION;
    QTest::addRow("product version") << "ProductVersion" << ARTNUM_FILE_VERSION;
    for (const char *key : {"Comments", "CompanyName", "FileDescription", "InternalName",
                            "LegalCopyright", "OriginalFilename", "ProductName"})
        QTest::addRow("%s", key) << key << QString();
}

void TestResources::versionStrings()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QVERIFY2(compileError.isEmpty(), qPrintable(compileError));

    // `info` has to stay a named local: the pointers below lead into its children and would dangle
    // if taken from a temporary.
    const VersionNode info = versionInfo();
    const VersionNode *strings = info.child("StringFileInfo");
    QVERIFY2(strings, "no StringFileInfo");
    // The key is two hexadecimal numbers, language 0409 and code page 04b0, which is 1200.
    const VersionNode *table = strings->child("040904b0");
    QVERIFY2(table, "no string table 040904b0");
    const VersionNode *entry = table->child(key);
    QVERIFY2(entry, qPrintable("no string " + key));
    if (expected.isEmpty())
        QVERIFY(!entry->text().trimmed().isEmpty());
    else
        QCOMPARE(entry->text(), expected);
}

void TestResources::versionTranslation()
{
    QVERIFY2(compileError.isEmpty(), qPrintable(compileError));

    // Fetched directly rather than through versionInfo(), because the language is in the resource
    // header, outside the version block.
    const Resource *version = windowsResource(rtVersion, "#1");
    QVERIFY2(version, "no version resource 1");
    QCOMPARE(version->language, englishUnitedStates);
    const VersionNode info = readVersionNode(version->data, 0);
    const VersionNode *variables = info.child("VarFileInfo");
    QVERIFY2(variables, "no VarFileInfo");
    const VersionNode *translation = variables->child("Translation");
    QVERIFY2(translation, "no Translation entry");
    // Exactly one pair of language and code page, two bytes each. It has to agree with the string
    // table key 040904b0.
    QCOMPARE(translation->value.size(), 4);
    QCOMPARE(word(translation->value, 0), englishUnitedStates);
    QCOMPARE(word(translation->value, 2), quint16(1200));
}

void TestResources::iconGroup()
{
    QVERIFY2(compileError.isEmpty(), qPrintable(compileError));

    const Resource *group = windowsResource(rtGroupIcon, "IDI_ICON1");
    QVERIFY2(group, "no icon group IDI_ICON1");
    QCOMPARE(group->language, englishUnitedStates);
    const QByteArray &bytes = group->data;
    // A 6-byte header and one 14-byte entry. This also keeps the plain indexing below within the
    // array.
    QCOMPARE(bytes.size(), 6 + 14);
    QCOMPARE(word(bytes, 2), quint16(1)); // icon
    QCOMPARE(word(bytes, 4), quint16(1)); // images in the group

    const int entry = 6;
    QCOMPARE(uchar(bytes[entry]), uchar(32));
    QCOMPARE(uchar(bytes[entry + 1]), uchar(32));
    QCOMPARE(word(bytes, entry + 6), quint16(24));
    // The group entry repeats the size of the bitmap it refers to; a missing bitmap gives 0 here.
    QCOMPARE(dword(bytes, entry + 8), quint32(iconBitmapData().size()));
    // The last word is the id of the icon resource, the "#1" that iconBitmapData() looks up.
    QCOMPARE(word(bytes, entry + 12), quint16(1));
}

QByteArray TestResources::iconBitmapData() const
{
    const Resource *icon = windowsResource(rtIcon, "#1");
    return icon ? icon->data : QByteArray();
}

void TestResources::iconBitmap()
{
    QVERIFY2(compileError.isEmpty(), qPrintable(compileError));

    const Resource *icon = windowsResource(rtIcon, "#1");
    QVERIFY2(icon, "no icon resource 1");
    QCOMPARE(icon->language, englishUnitedStates);
    const QByteArray &bitmap = icon->data;
    QVERIFY2(!bitmap.startsWith("\x89PNG"), "the icon is stored as PNG");
    QCOMPARE(dword(bitmap, 0), quint32(40)); // BITMAPINFOHEADER
    QCOMPARE(dword(bitmap, 4), quint32(32));
    QCOMPARE(dword(bitmap, 8), quint32(64)); // colour rows and mask rows
    QCOMPARE(word(bitmap, 14), quint16(24));
    QCOMPARE(dword(bitmap, 16), quint32(0)); // uncompressed
    // 40 header bytes, 3072 colour bytes and 128 mask bytes, 3240 in all. Rows are padded to 4
    // bytes, but 96 colour bytes and 4 mask bytes already fit, and there is no palette.
    QCOMPARE(bitmap.size(), 40 + 32 * 32 * 3 + 32 * 4);
}

void TestResources::iconShowsWindowIcon()
{
    QVERIFY2(compileError.isEmpty(), qPrintable(compileError));
    const QByteArray bitmap = iconBitmapData();
    // The loops below read through raw pointers, so the size must be exact before they start.
    QCOMPARE(bitmap.size(), 40 + 32 * 32 * 3 + 32 * 4);
    const QImage windowIcon =
        QImage(":/images/images/view-calendar-workweek.png").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(windowIcon.size(), QSize(32, 32));

    const char *colours = bitmap.constData() + 40;
    const char *mask = colours + 32 * 32 * 3;
    int differing = 0;
    for (int y = 0; y < 32; ++y) {
        // Bitmap rows are stored bottom-up: image row 0 is the stored row 31.
        const int row = 31 - y;
        for (int x = 0; x < 32; ++x) {
            const QRgb expected = windowIcon.pixel(x, y);
            if (qAlpha(expected) != 0 && qAlpha(expected) != 255)
                continue; // edges may be thresholded either way
            // A set mask bit means transparent, and the highest bit is the leftmost pixel: x = 10
            // is tested with 0x20 in the row's second byte.
            const bool transparent = (uchar(mask[row * 4 + x / 8]) & (0x80 >> (x % 8))) != 0;
            // Colours are stored as blue, green, red.
            const uchar *bgr = reinterpret_cast<const uchar *>(colours + (row * 32 + x) * 3);
            const bool sameColour = qAbs(bgr[0] - qBlue(expected)) <= 8 &&
                                    qAbs(bgr[1] - qGreen(expected)) <= 8 &&
                                    qAbs(bgr[2] - qRed(expected)) <= 8;
            // The mask must agree with the alpha value. Colour counts only for opaque pixels, as
            // the colour under a transparent one is not shown.
            if (transparent != (qAlpha(expected) == 0) || (!transparent && !sameColour))
                ++differing;
        }
    }
    QCOMPARE(differing, 0);
}

// On Linux the desktop entry stands in for the version block and the icon.
void TestResources::desktopEntryCarriesFileVersion()
{
    QVERIFY2(compileError.isEmpty(), qPrintable(compileError));
    QFile entry(QStringLiteral(ARTNUM_BINARY_DIR "/artnum.desktop"));
    QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), "no artnum.desktop in the build");
    // Splitting into lines makes contains() compare whole lines, so a longer value such as
    // Exec=artnum with arguments would not match.
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral("Exec=artnum")));
    QVERIFY(lines.contains(QStringLiteral("Icon=artnum")));

    const VersionNode info = versionInfo();
    const VersionNode *strings = info.child("StringFileInfo");
    QVERIFY2(strings, "no StringFileInfo");
    const VersionNode *table = strings->child("040904b0");
    QVERIFY2(table && table->child("FileVersion"), "no FileVersion string");
    // Compared with the string read back from the compiled block rather than with the macro, so
    // the two platforms' metadata are checked against each other.
    QVERIFY(lines.contains("X-Artnum-Version=" + table->child("FileVersion")->text()));
}

// Runs without a GUI application object, so no display is needed; QImage works without one.
QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
