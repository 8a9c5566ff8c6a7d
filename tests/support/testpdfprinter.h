#ifndef TESTPDFPRINTER_H
#define TESTPDFPRINTER_H

#include <QPrinter>
#include <QString>

// A printer writing a PDF to `path` as the print run sets up its printer:
// at screen resolution, the full page paintable.
class TestPdfPrinter : public QPrinter
{
public:
    explicit TestPdfPrinter(const QString &path) : QPrinter(QPrinter::ScreenResolution)
    {
        setFullPage(true);
        setOutputFormat(QPrinter::PdfFormat);
        setOutputFileName(path);
    }
};

#endif // TESTPDFPRINTER_H
