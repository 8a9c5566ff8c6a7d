// makeguide: renders the operator's guide from Markdown into a folder that
// can be read on its own: an HTML page with copies of its pictures beside it,
// and an A4 PDF with the pictures inside.
//
//   makeguide GUIDE.md OUTPUT_FOLDER
//
// Pictures are named in the Markdown relative to the Markdown file (so that
// it reads the same in a repository browser); their copies lie flat in the
// output folder, so two pictures must not share a file name.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextOption>

#include <cstdio>

namespace {

// Widest a picture may be, in pixels of 96 dpi: the width of the text on an
// A4 page with the 2 cm margins of the PDF.
constexpr int widestPicture = 640;
constexpr double pdfPictureScale = 0.7;

int fail(const QString &message)
{
    std::fprintf(stderr, "makeguide: %s\n", qPrintable(message));
    return 1;
}

struct Picture
{
    int position = 0;
    int length = 0;
    QTextImageFormat format;
};

QList<Picture> pictures(const QTextDocument &document)
{
    QList<Picture> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isImageFormat())
                found.append({fragment.fragment().position(), fragment.fragment().length(),
                              fragment.fragment().charFormat().toImageFormat()});
    return found;
}

// Copies every picture into the output folder, points the document at the
// copy and holds it back to the widest the page takes.
bool takePictures(QTextDocument &document, const QDir &source, const QDir &output, QString &error)
{
    QSet<QString> copied;
    for (Picture picture : pictures(document)) {
        const QString path = source.absoluteFilePath(picture.format.name());
        const QString name = QFileInfo(path).fileName();
        QImage image(path);
        if (image.isNull()) {
            error = QStringLiteral("cannot read the picture %1").arg(path);
            return false;
        }
        if (!copied.contains(name)) {
            const QString copy = output.filePath(name);
            QFile::remove(copy);
            if (!QFile::copy(path, copy)) {
                error = QStringLiteral("cannot copy %1 to %2").arg(path, copy);
                return false;
            }
            copied.insert(name);
        } else if (QFileInfo(output.filePath(name)).size() != QFileInfo(path).size()) {
            error = QStringLiteral("two pictures are named %1").arg(name);
            return false;
        }
        picture.format.setName(name);
        if (image.width() > widestPicture) {
            picture.format.setWidth(widestPicture);
            picture.format.setHeight(image.height() * widestPicture / image.width());
        }
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
    return true;
}

// Qt's Markdown reader sets code in the system's fixed font, which a platform
// without a desktop answers with a proportional one.
void setCodeFont(QTextDocument &document)
{
    const QString systemFixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QTextCharFormat code;
    code.setFontFamily(QStringLiteral("Liberation Mono"));
    code.setFontFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                          QStringLiteral("Courier New")});
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().fontFamily() == systemFixed) {
                QTextCursor cursor(&document);
                cursor.setPosition(fragment.fragment().position());
                cursor.setPosition(fragment.fragment().position() + fragment.fragment().length(),
                                   QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(code);
            }
}

// A code block's line is copied from the PDF as it stands: set small enough
// for the longest of them to fit the width of an A4 page, and a line of text
// breaks only between words.
void keepCodeLinesWhole(QTextDocument &document)
{
    QTextOption wrapping = document.defaultTextOption();
    wrapping.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(wrapping);
    QTextCharFormat small;
    small.setFontPointSize(8);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().hasProperty(QTextFormat::BlockCodeFence))
            continue;
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(small);
    }
}

void shrinkPictures(QTextDocument &document, double scale)
{
    for (Picture picture : pictures(document)) {
        const QImage image =
            document.resource(QTextDocument::ImageResource, QUrl(picture.format.name()))
                .value<QImage>();
        const double width = picture.format.width() > 0 ? picture.format.width() : image.width();
        const double height =
            picture.format.height() > 0 ? picture.format.height() : image.height();
        picture.format.setWidth(width * scale);
        picture.format.setHeight(height * scale);
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
}

QString firstHeading(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() > 0)
            return block.text();
    return QString();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size() && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    // No window is shown; fonts are all it needs of a platform.
#ifdef Q_OS_WIN
    qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 3)
        return fail(QStringLiteral("usage: makeguide GUIDE.md OUTPUT_FOLDER"));
    const QFileInfo markdownFile(arguments.at(1));
    const QDir output(arguments.at(2));

    QFile markdown(markdownFile.absoluteFilePath());
    if (!markdown.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(markdown.fileName()));
    if (!output.exists() && !QDir().mkpath(output.path()))
        return fail(QStringLiteral("cannot make %1").arg(output.path()));

    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    document.setMarkdown(QString::fromUtf8(markdown.readAll()),
                         QTextDocument::MarkdownDialectGitHub);
    document.setMetaInformation(QTextDocument::DocumentUrl,
                                QUrl::fromLocalFile(output.absolutePath() + '/').toString());
    setCodeFont(document);
    keepCodeLinesWhole(document);
    const QString title = firstHeading(document);
    document.setMetaInformation(QTextDocument::DocumentTitle, title);

    QString error;
    if (!takePictures(document, markdownFile.absoluteDir(), output, error))
        return fail(error);

    const QString html = output.filePath(QStringLiteral("guide.html"));
    if (!writeFile(html, document.toHtml("utf-8").toUtf8()))
        return fail(QStringLiteral("cannot write %1").arg(html));

    // On paper the pictures are smaller than on screen, so that the first
    // picture still fits the first page below the contents.
    shrinkPictures(document, pdfPictureScale);
    const QString pdfFile = output.filePath(QStringLiteral("guide.pdf"));
    {
        QPdfWriter pdf(pdfFile);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("makeguide"));
        document.print(&pdf);
    }
    // The writer reports no failure of its own: an empty or missing file is one.
    if (QFileInfo(pdfFile).size() == 0)
        return fail(QStringLiteral("cannot write %1").arg(pdfFile));
    return 0;
}
