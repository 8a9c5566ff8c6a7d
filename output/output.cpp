/*
 * Answers every question about a kind of output from one table: a function finds the row by its
 * kind or journal word, then translates that row's text or calls its maker. A text is translated
 * at each call, so it follows the translator installed at that moment.
 */
#include "output.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Output", text);
}

} // namespace

const std::vector<OutputKind> &outputKinds()
{
    // Built once, on the first call, and never changed, so references and pointers to rows stay
    // valid. QT_TRANSLATE_NOOP only marks the texts for translation; tr looks them up later.
    static const std::vector<OutputKind> kinds = {
        {PrintOutput::Pdf, QT_TRANSLATE_NOOP("Output", "файл"),
         QT_TRANSLATE_NOOP("Output", "файл «%1»"), QT_TRANSLATE_NOOP("Output", "в файл «%1»"),
         QT_TRANSLATE_NOOP("Output", "Не удалось открыть для записи файл «%1»."), true,
         makePdfFileOutput},
        {PrintOutput::Native, QT_TRANSLATE_NOOP("Output", "принтер"),
         QT_TRANSLATE_NOOP("Output", "принтер «%1»"),
         QT_TRANSLATE_NOOP("Output", "на принтер «%1»"),
         QT_TRANSLATE_NOOP("Output", "Не удалось открыть принтер «%1»."), false, makePrinterOutput},
    };
    return kinds;
}

const OutputKind &outputKind(PrintOutput kind)
{
    for (const OutputKind &row : outputKinds())
        if (row.kind == kind)
            return row;
    // Reaching this point is undefined behaviour, so a PrintOutput value must have its row before
    // it is used.
    Q_UNREACHABLE();
}

const OutputKind *outputKindOfWord(const QString &word)
{
    // Compares whole words, case included, in the current translation: the reverse of outputWord
    // while the language stays the same.
    for (const OutputKind &row : outputKinds())
        if (word == tr(row.journalWord))
            return &row;
    return nullptr;
}

std::unique_ptr<Output> makeOutput(PrintOutput kind, const OutputTarget &target)
{
    return outputKind(kind).make(target);
}

QString outputWord(PrintOutput kind)
{
    return tr(outputKind(kind).journalWord);
}

QVector<QPair<QString, PrintOutput>> outputWords()
{
    QVector<QPair<QString, PrintOutput>> words;
    for (const OutputKind &row : outputKinds())
        words.append({tr(row.journalWord), row.kind});
    return words;
}

namespace {

QString shown(const OutputKind &row, const QString &destination)
{
    // On Windows C:/out/a.pdf is shown as C:\out\a.pdf; a printer's name keeps its slashes.
    return row.isFile ? QDir::toNativeSeparators(destination) : destination;
}

} // namespace

QString destinationText(PrintOutput kind, const QString &destination)
{
    const OutputKind &row = outputKind(kind);
    return tr(row.toText).arg(shown(row, destination));
}

QString placeText(PrintOutput kind, const QString &destination)
{
    const OutputKind &row = outputKind(kind);
    return tr(row.placeText).arg(shown(row, destination));
}

QString notOpenedText(PrintOutput kind, const QString &destination)
{
    const OutputKind &row = outputKind(kind);
    return tr(row.notOpenedText).arg(shown(row, destination));
}
