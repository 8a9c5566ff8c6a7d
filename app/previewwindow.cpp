/*
 * Shows a limited stretch of a job's sheets in a print preview widget and lets the user print the
 * job, a range or a test sheet. Every move goes through showFrom, which sets `firstShown`, brings
 * the title, button and sheet field into line with it and asks the widget for an update. The
 * widget answers with paintRequested, and paintSheets draws the stretch, adds up the faults in
 * `found` and passes them to the labels. Nothing is printed from here: the dialog closes as
 * accepted and leaves the choice in `chosenFirst`, `chosenLast` and `testSheet`, which
 * ArtNum::ShowPreview reads afterwards.
 */
#include "previewwindow.h"

#include "design.h"
#include "returnkey.h"
#include "runengine.h"
#include "sheetpainter.h"
#include "sheetrangedialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

PreviewWindow::PreviewWindow(const PrintJob &shownJob, QPrinter *printer,
                             const Backdrop &shownBackdrop, QWidget *parent)
    : QDialog(parent), job(shownJob), backdrop(shownBackdrop),
      firstShown(firstPrintedSheet(shownJob))
{
    // Return in the sheet field shows that sheet and stays.
    keepReturnInFields(this);
    preview = new QPrintPreviewWidget(printer, this);
    preview->setObjectName(QStringLiteral("preview"));
    offPaper = new QLabel(this);
    offPaper->setObjectName(QStringLiteral("labOffPaper"));
    offObject = new QLabel(this);
    offObject->setObjectName(QStringLiteral("labOffObject"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *print = buttons->addButton(tr("Печать"), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("btnPreviewPrint"));
    // The text is left empty because showFrom writes it for the sheets on view. The action role
    // does not close the dialog, so askSheetsToPrint can still return to the preview.
    printShown = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    printShown->setObjectName(QStringLiteral("btnPreviewPrintShown"));
    connect(printShown, &QPushButton::clicked, this, &PreviewWindow::askSheetsToPrint);
    QPushButton *close = buttons->addButton(tr("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnPreviewClose"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *counts = new QVBoxLayout;
    counts->addWidget(offPaper);
    counts->addWidget(offObject);
    // Checked once here, not on each repaint, since it depends on the job and the resolution and
    // not on the sheets shown.
    if (design::runsOffObject(job, printer->resolution())) {
        auto *designOff = new QLabel(tr("Макет больше объекта: выходит за свой объект."), this);
        designOff->setObjectName(QStringLiteral("labDesignOffObject"));
        designOff->setStyleSheet(QStringLiteral("color: #e60000"));
        counts->addWidget(designOff);
    }
    if (!backdrop.problem.isEmpty()) {
        auto *problem = new QLabel(backdrop.problem, this);
        problem->setObjectName(QStringLiteral("labBackdropProblem"));
        counts->addWidget(problem);
    }
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(9, 0, 9, 0);
    bottom->addLayout(counts, 1);
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 9);
    // Both bars are made before the first showFrom: it writes to the sheet field, and the painting
    // it sets off reads the state of the outlines action.
    layout->addWidget(makeToolBar());
    layout->addWidget(makeNavigation());
    layout->addWidget(preview, 1);
    layout->addLayout(bottom);

    // Connected ahead of showFrom, whose update would otherwise find nobody to draw the pages.
    connect(preview, &QPrintPreviewWidget::paintRequested, this, &PreviewWindow::paintSheets);
    preview->fitInView();
    showFrom(firstShown);
    // A screen of 1366 × 768, or of 1920 × 1080 at 144 dpi (720 pixels of
    // the window's tall), holds it with its title bar and a task bar; a
    // smaller screen holds it too.
    QSize size(720, 600);
    // Width and height are capped separately at nine tenths of the free area: 800 × 560 gives 720
    // × 504. Without a screen the size stays as it is.
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() * 0.9);
    resize(size);
}

// For a job of sheets 1 to 45, a start at 1 gives 20 and a start at 41 gives 5. The result is at
// least 1 as long as `firstShown` stays within the job, which showFrom ensures.
int PreviewWindow::shownSheets() const
{
    return qMin(lastPrintedSheet(job) - firstShown + 1, mostSheets);
}

// First, back, the sheet to show from, forward, last: by a window's worth
// of sheets.
QWidget *PreviewWindow::makeNavigation()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("navigation"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const int first = firstPrintedSheet(job);
    const int last = lastPrintedSheet(job);
    // The target is a function and not a number, so that back and forward read `firstShown` at the
    // time of the click, not when the bar is built.
    const auto add = [bar, this](const QString &text, const char *name, auto target) {
        QAction *action = bar->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, target] { showFrom(target()); });
    };
    add(tr("В начало"), "actionFirstSheets", [first] { return first; });
    // This may fall before the first sheet, which showFrom corrects: from sheet 5 the target is
    // -15, and sheet 1 is shown.
    add(tr("Назад"), "actionPreviousSheets", [this] { return firstShown - mostSheets; });
    sheetField = new QSpinBox(bar);
    sheetField->setObjectName(QStringLiteral("sboxPreviewSheet"));
    sheetField->setRange(first, last);
    sheetField->setPrefix(tr("с листа "));
    // Without this, typing 123 would repaint the preview for 1, for 12 and for 123; now the value
    // counts once Return is pressed or the field loses focus.
    sheetField->setKeyboardTracking(false);
    sheetField->setToolTip(tr("Показать листы начиная с этого"));
    // Connected after setRange, which can move the value and would then call showFrom in a
    // half-built window.
    connect(sheetField, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &PreviewWindow::showFrom);
    bar->addWidget(sheetField);
    add(tr("Вперёд"), "actionNextSheets", [this] { return firstShown + mostSheets; });
    // With sheets 1 to 45 this starts at 26 and shows 26 to 45; with 1 to 8 the difference is
    // negative and the first sheet is taken.
    add(tr("В конец"), "actionLastSheets",
        [first, last] { return qMax(first, last - mostSheets + 1); });
    return bar;
}

void PreviewWindow::showFrom(int sheet)
{
    // Must come first: shownSheets and lastShown below are both worked out from `firstShown`. Any
    // number may be passed in, as it is held within the job's own range.
    firstShown = qBound(firstPrintedSheet(job), sheet, lastPrintedSheet(job));
    const int shown = shownSheets();
    // The total is that of the whole grid, even when the job prints a part: sheets 5 to 8 of 40
    // read «листы 5–8 из 40».
    setWindowTitle(shown == 1 ? tr("Просмотр: лист %1 из %2").arg(firstShown).arg(job.grid.sheets)
                              : tr("Просмотр: листы %1–%2 из %3")
                                    .arg(firstShown)
                                    .arg(lastShown())
                                    .arg(job.grid.sheets));
    printShown->setText(shown == 1 ? tr("Печать листа %1…").arg(firstShown)
                                   : tr("Печать листов %1–%2…").arg(firstShown).arg(lastShown()));
    // Setting the field would otherwise emit valueChanged, enter showFrom again and paint the
    // sheets twice.
    const QSignalBlocker quiet(sheetField);
    sheetField->setValue(firstShown);
    preview->updatePreview();
}

// The sheets shown are only where the range starts: a reprint after a jam
// is often a few sheets, and any sheets of the job may be asked.
void PreviewWindow::askSheetsToPrint()
{
    SheetRangeDialog range(job, firstShown, lastShown(), this);
    if (range.exec() != QDialog::Accepted)
        return;
    // Stored before accept, since the caller looks at them once exec returns. A first sheet above
    // 0 is its sign that a range was asked; a cancelled range dialog leaves both untouched.
    chosenFirst = range.firstSheet();
    chosenLast = range.lastSheet();
    accept();
}

// The fit and zoom actions change only the view of pages already painted. The outlines are part of
// the pages, so switching them needs a new painting pass.
QToolBar *PreviewWindow::makeToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [bar](const QString &text, const char *name) {
        QAction *action = bar->addAction(text);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    connect(add(tr("Страница целиком"), "actionFitPage"), &QAction::triggered, this,
            [this] { preview->fitInView(); });
    connect(add(tr("По ширине"), "actionFitWidth"), &QAction::triggered, this,
            [this] { preview->fitToWidth(); });
    connect(add(tr("Крупнее"), "actionZoomIn"), &QAction::triggered, this,
            [this] { preview->zoomIn(); });
    connect(add(tr("Мельче"), "actionZoomOut"), &QAction::triggered, this,
            [this] { preview->zoomOut(); });
    bar->addSeparator();
    outlines = add(tr("Контуры"), "actionOutlines");
    outlines->setCheckable(true);
    outlines->setChecked(true);
    outlines->setToolTip(tr("Контуры объектов и рамки вокруг номеров, которые выходят за свой "
                            "объект или за край листа. Только на экране."));
    // Connected after setChecked, so the initial state does not ask for an update while the window
    // is being built.
    connect(outlines, &QAction::toggled, this, [this] { preview->updatePreview(); });
    QAction *test = add(tr("Пробный лист"), "actionTestSheet");
    test->setToolTip(tr("Напечатать первый показанный лист с контурами объектов и линейками "
                        "по 10 см для калибровки"));
    // Both ends are set to one sheet: with 21 to 40 on view, only sheet 21 is printed. ShowPreview
    // then adds outlines and rulers and sets a single copy.
    connect(test, &QAction::triggered, this, [this] {
        testSheet = true;
        chosenFirst = chosenLast = firstShown;
        accept();
    });
    return bar;
}

void PreviewWindow::paintSheets(QPrinter *printer)
{
    // The sheets shown, once each, in the job's order.
    PrintJob shown = job;
    shown.outlines = outlines->isChecked();
    shown.firstSheet = firstShown;
    shown.lastSheet = lastShown();
    // With three copies of each sheet, 20 sheets would otherwise fill 60 pages of the preview.
    shown.production.sheetCopies = 1;
    shown.production.reverseSheets = false;
    CopyCheck check(shown);
    // Reset on each pass, so that the counts cover the sheets now shown and do not grow with every
    // zoom to other sheets or switch of the outlines.
    found = CopyFaults();
    run::SheetExtras extras;
    extras.before = [this, printer](QPainter &painter, int) {
        drawBackdrop(painter, backdrop, printer->resolution());
    };
    // `check` and `shown` are captured by reference, so they must live until paintPages returns.
    // The faults are added whether or not the outlines are on; the flag is only handed on to the
    // check.
    extras.after = [this, &check, &shown](QPainter &painter, int sheet) {
        found += check.checkSheet(painter, sheet, shown.outlines);
    };
    QPainter painter(printer);
    run::paintPages(painter, *printer, shown, extras);
    painter.end();
    showFaults();
}

// Called at the end of a pass, because `found` is complete only after the last sheet has been
// checked.
void PreviewWindow::showFaults()
{
    offPaper->setText(offPaperText(found.offPaper));
    offObject->setText(offObjectText(found.offObject));
}
