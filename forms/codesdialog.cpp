/*
 * Builds a grid with one row of controls per code position, fills it from the settings it is given
 * and reads the controls back on request. The constructor lays out the headings and calls addRow()
 * for each position, which keeps the row's widgets in `rows`; positions() later walks the same
 * array. Edited values live only in the widgets, so the caller's settings stay untouched until it
 * asks for positions().
 */
#include "codesdialog.h"

#include "decimalspinbox.h"
#include "profileformat.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Decimals come first because QDoubleSpinBox rounds its limits and its value to them, and the
// range precedes the value because setValue() clamps to it. A value beyond the range is therefore
// changed on being shown, and positions() returns the changed one.
DecimalSpinBox *lengthBox(const profileformat::Range &range, const QString &name, double value)
{
    auto *box = new DecimalSpinBox;
    box->setObjectName(name);
    box->setDecimals(range.decimals);
    box->setRange(range.minimum, range.maximum);
    box->setSingleStep(0.1);
    box->setSuffix(QObject::tr(" см"));
    box->setValue(value);
    return box;
}

} // namespace

CodesDialog::CodesDialog(const CodePositions &shown, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CodesDialog"));
    setWindowTitle(tr("Штрихкоды и QR-коды номера"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Must stay the first item of the dialog's layout: addRow() finds the grid again as item 0.
    layout->addLayout(grid);
    const QStringList titles{tr("Код"),    tr("Вид"),     tr("X от угла"), tr("Y от угла"),
                             tr("Размер"), tr("Поворот"), tr("Содержимое")};
    for (int column = 0; column < titles.size(); ++column)
        grid->addWidget(new QLabel(titles[column]), 0, column);
    for (int p = 0; p < codes::positionCount; ++p)
        addRow(p, shown[size_t(p)]);
    auto *hint = new QLabel(
        tr("Код печатается в каждом объекте: X и Y — угол кода вместе с полями тишины от угла "
           "объекта, поворот против часовой стрелки вокруг этого угла, как у номеров. Размер — "
           "сторона QR и DataMatrix или высота штрихов Code 128 и EAN-13 (EAN-13 — для номеров "
           "из 12 цифр). Содержимое — номер, как он напечатан, с текстом и контрольной цифрой: "
           "{номер}, или адрес вида https://example.org/t/{номер}. Код, который не помещается "
           "в объект или чей штрих тоньше 0,25 мм, не печатается: задание останавливается до "
           "печати."));
    hint->setObjectName(QStringLiteral("labCodesHint"));
    hint->setWordWrap(true);
    hint->setMinimumWidth(fontMetrics().averageCharWidth() * 70);
    layout->addWidget(hint);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CodesDialog::addRow(int position, const CodeSettings &shown)
{
    auto *grid = static_cast<QGridLayout *>(layout()->itemAt(0)->layout());
    const QString n = QString::number(position + 1);
    const int line = position + 1;
    Row &row = rows[size_t(position)];
    row.symbology = new QComboBox;
    row.symbology->setObjectName(QStringLiteral("cmbCode") + n);
    // Added in enum order, so the list index is the Symbology value; positions() casts it back.
    for (int s = 0; s < codes::symbologyCount; ++s)
        row.symbology->addItem(codes::caption(codes::Symbology(s)));
    row.symbology->setCurrentIndex(int(shown.symbology));
    namespace range = profileformat::range;
    row.offsetX = lengthBox(range::offset, QStringLiteral("sboxCodeX") + n, shown.offsetX);
    row.offsetY = lengthBox(range::offset, QStringLiteral("sboxCodeY") + n, shown.offsetY);
    row.size = lengthBox(range::codeSize, QStringLiteral("sboxCodeSize") + n, shown.size);
    row.angle = new QComboBox;
    row.angle->setObjectName(QStringLiteral("cmbCodeRot") + n);
    for (const int angle : {0, 90, 180, 270})
        row.angle->addItem(QStringLiteral("%1°").arg(angle));
    // 270 / 90 picks index 3, and positions() turns 3 back into 270. The division drops a
    // remainder, so 100 would show as 90°.
    row.angle->setCurrentIndex(shown.angle / 90);
    row.content = new QLineEdit(shown.contentTemplate);
    row.content->setObjectName(QStringLiteral("txtCodeContent") + n);
    QWidget *const widgets[] = {row.symbology, row.offsetX, row.offsetY,
                                row.size,      row.angle,   row.content};
    grid->addWidget(new QLabel(n), line, 0);
    // Column 0 holds the row number, so `widgets` must follow the headings from the second one on.
    for (int column = 0; column < 6; ++column)
        grid->addWidget(widgets[column], line, column + 1);
    // Capturing `row` copies only its pointers. Disabled fields keep their contents, so choosing
    // None and then a code again brings the old values back.
    const auto showEnabled = [row](int symbology) {
        for (QWidget *widget : std::initializer_list<QWidget *>{row.offsetX, row.offsetY, row.size,
                                                                row.angle, row.content})
            widget->setEnabled(symbology != int(codes::Symbology::None));
    };
    connect(row.symbology, QOverload<int>::of(&QComboBox::currentIndexChanged), this, showEnabled);
    // The index was set before the signal was connected, so the first state is applied by hand.
    showEnabled(row.symbology->currentIndex());
}

// Rows set to None are read in full too, so their offsets, size, turn and text are not lost.
CodePositions CodesDialog::positions() const
{
    CodePositions chosen;
    for (int p = 0; p < codes::positionCount; ++p) {
        const Row &row = rows[size_t(p)];
        CodeSettings &code = chosen[size_t(p)];
        code.symbology = codes::Symbology(row.symbology->currentIndex());
        code.offsetX = row.offsetX->value();
        code.offsetY = row.offsetY->value();
        code.size = row.size->value();
        code.angle = row.angle->currentIndex() * 90;
        code.contentTemplate = row.content->text();
    }
    return chosen;
}
