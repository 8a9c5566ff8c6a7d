/*
 * Lets the user pick a from–to range of a job's sheets and describes what that range prints. Two
 * spin boxes bounded by the job's sheets push each other along when one passes the other, and
 * their changes rebuild the description from a copy of the job. The caller reads the choice back
 * through firstSheet() and lastSheet().
 */
#include "sheetrangedialog.h"

#include "returnkey.h"
#include "runsummary.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

SheetRangeDialog::SheetRangeDialog(const PrintJob &shownJob, int first, int last, QWidget *parent)
    : QDialog(parent), job(shownJob)
{
    keepReturnInFields(this);
    setWindowTitle(tr("Печать листов"));
    const auto sheetField = [this](const char *name, int value) {
        auto *field = new QSpinBox(this);
        field->setObjectName(QLatin1String(name));
        // The range is set before the value: a new spin box ends at 99, so a start value of 250
        // would be cut to 99.
        field->setRange(firstPrintedSheet(job), lastPrintedSheet(job));
        field->setValue(value);
        // Applied when typed in full (Return, Tab), so that the other end
        // does not follow the first digit.
        field->setKeyboardTracking(false);
        // Connected after setValue(), because showPlan() needs both fields and the label, which do
        // not exist yet.
        connect(field, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &SheetRangeDialog::showPlan);
        return field;
    };
    from = sheetField("sboxReprintFirst", first);
    to = sheetField("sboxReprintLast", last);
    // The range never turns round: the other end follows.
    connect(from, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int sheet) {
        // With 3–5 in the fields, entering 8 here moves the other end to 8; its handler then finds
        // 8 not above 8, and the chain stops.
        if (to->value() < sheet)
            to->setValue(sheet);
    });
    connect(to, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int sheet) {
        if (from->value() > sheet)
            from->setValue(sheet);
    });
    plan = new QLabel(this);
    plan->setObjectName(QStringLiteral("labReprintPlan"));
    plan->setWordWrap(true);
    plan->setMinimumWidth(fontMetrics().averageCharWidth() * 50);

    auto *fields = new QFormLayout;
    fields->addRow(tr("С &листа:"), from);
    fields->addRow(tr("&По лист:"), to);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *print = buttons->addButton(tr("Печать"), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("btnReprintPrint"));
    buttons->addButton(tr("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnReprintCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(plan);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The start values were set before the connections, so no signal has filled the label yet.
    showPlan();
}

int SheetRangeDialog::firstSheet() const
{
    return from->value();
}

int SheetRangeDialog::lastSheet() const
{
    return to->value();
}

void SheetRangeDialog::showPlan()
{
    // The chosen range goes into a copy, so job keeps the range it was given.
    PrintJob part = job;
    part.firstSheet = firstSheet();
    part.lastSheet = lastSheet();
    plan->setText(runSummary(part));
}
