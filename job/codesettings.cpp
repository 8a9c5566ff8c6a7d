/*
 * Maps each symbology to its stored name, caption and shape through one table, and fills the
 * number into a content template.
 */
#include "codesettings.h"

#include <QCoreApplication>

namespace codes {

namespace {

struct Definition
{
    const char *name;
    const char *caption;
    bool square;
};

// The rows stand in the order of the Symbology values, because the enum value is the index.
const Definition definitions[symbologyCount] = {
    {"none", "нет", false},     {"code128", "Code 128", false},
    {"qr", "QR", true},         {"datamatrix", "DataMatrix", true},
    {"ean13", "EAN-13", false},
};

const Definition &definition(Symbology symbology)
{
    const int index = int(symbology);
    // A value outside the enum, such as a bad cast, reads as the "none" row instead of running
    // past the table.
    return definitions[index >= 0 && index < symbologyCount ? index : 0];
}

} // namespace

QString name(Symbology symbology)
{
    return QLatin1String(definition(symbology).name);
}

bool fromName(const QString &text, Symbology &symbology)
{
    for (int i = 0; i < symbologyCount; ++i)
        if (text == QLatin1String(definitions[i].name)) {
            symbology = Symbology(i);
            return true;
        }
    return false;
}

QString caption(Symbology symbology)
{
    return QCoreApplication::translate("codes", definition(symbology).caption);
}

bool isSquare(Symbology symbology)
{
    return definition(symbology).square;
}

QString numberPlaceholder()
{
    return QString::fromUtf8("{номер}");
}

QString content(const QString &contentTemplate, const QString &label)
{
    QString text = contentTemplate;
    // Every placeholder is replaced; a template without one gives the same text for each label.
    return text.replace(numberPlaceholder(), label);
}

} // namespace codes
