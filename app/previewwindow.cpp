#include "previewwindow.h"

#include "sheetpainter.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

PreviewWindow::PreviewWindow(const PrintJob &shownJob, QPrinter *printer, QWidget *parent)
    : QDialog(parent), job(shownJob)
{
    const int shown = shownSheets();
    const int first = firstPrintedSheet(job);
    setWindowTitle(shown == 1 ? tr("Просмотр: лист %1 из %2").arg(first).arg(job.grid.sheets)
                              : tr("Просмотр: листы %1–%2 из %3")
                                    .arg(first)
                                    .arg(first + shown - 1)
                                    .arg(job.grid.sheets));
    preview = new QPrintPreviewWidget(printer, this);
    preview->setObjectName(QStringLiteral("preview"));
    offPaper = new QLabel(this);
    offPaper->setObjectName(QStringLiteral("labOffPaper"));
    offObject = new QLabel(this);
    offObject->setObjectName(QStringLiteral("labOffObject"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *print = buttons->addButton(tr("Печать"), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("btnPreviewPrint"));
    QPushButton *close = buttons->addButton(tr("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnPreviewClose"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *counts = new QVBoxLayout;
    counts->addWidget(offPaper);
    counts->addWidget(offObject);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(9, 0, 9, 0);
    bottom->addLayout(counts, 1);
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(makeToolBar());
    layout->addWidget(preview, 1);
    layout->addLayout(bottom);

    connect(preview, &QPrintPreviewWidget::paintRequested, this, &PreviewWindow::paintSheets);
    preview->fitInView();
    resize(720, 860);
}

int PreviewWindow::shownSheets() const
{
    return qMin(printedSheetCount(job), mostSheets);
}

QToolBar *PreviewWindow::makeToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [bar, this](const QString &text, const char *name) {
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
    connect(outlines, &QAction::toggled, this, [this] { preview->updatePreview(); });
    return bar;
}

void PreviewWindow::paintSheets(QPrinter *printer)
{
    PrintJob shown = job;
    shown.outlines = outlines->isChecked();
    SheetPainter sheets(shown);
    CopyCheck check(shown);
    found = CopyFaults();
    QPainter painter(printer);
    sheets.preparePainter(painter);
    const int first = firstPrintedSheet(job);
    for (int sheet = first; sheet < first + shownSheets(); ++sheet) {
        if (sheet > first)
            printer->newPage();
        sheets.paintSheet(painter, sheet);
        found += check.checkSheet(painter, sheet, shown.outlines);
    }
    painter.end();
    showFaults();
}

void PreviewWindow::showFaults()
{
    offPaper->setText(offPaperText(found.offPaper));
    offObject->setText(offObjectText(found.offObject));
}
