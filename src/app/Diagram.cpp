/*
 * Sets up the main window, connects its controls to the handlers, and guards closing while points
 * are unsaved. The constructor creates the controls first and then runs each feature's wiring.
 * Pointer events arrive in view pixels and are mapped through View() before they reach handlers
 * that work in picture pixels.
 */
#include "Diagram.h"

#include "ui_Diagram.h"

#include "About.h"
#include "FormFont.h"
#include "SeriesList.h"

#include "platform/TApplication.h"
#include "platform/TColorDialog.h"
#include "platform/TPicture.h"

#include <QCloseEvent>
#include <QFont>

// The ui object exists from the initializer list on, but its control pointers are usable only
// after setupUi, so everything that touches a control follows that call.
TDiagramForm::TDiagramForm(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TDiagramForm>()),
      OpenDialog1(
          TFileDialog::Kind::Open,
          [] {
              // The filter alternates captions and pattern lists, separated by "|"; patterns
              // within one list are joined by ";", as in "*.bmp;*.jpg".
              return QStringLiteral("Képfájlok (*.bmp, *.jpg)|*.bmp;*.jpg;*.jpeg|"
                                    "Minden betölthető kép|") +
                     TPicture::LoadablePatterns().join(QLatin1Char(';')) +
                     QStringLiteral("|PDF-fájlok (*.pdf)|*.pdf|Munkafájlok (*.zelmora)|*.zelmora");
          },
          QStringLiteral("bmp")),
      SaveDialog(TFileDialog::Kind::Save, QStringLiteral("Adatfájlok (*.csv)|*.csv"),
                 QStringLiteral("csv")),
      WorkDialog1(TFileDialog::Kind::Save, QStringLiteral("Munkafájlok (*.zelmora)|*.zelmora"),
                  QStringLiteral("zelmora")) {
    // Every control takes the window's font: 8 points of the forms' design family.
    QFont designFont(app::FormFamily());
    designFont.setPointSize(8);
    // Set before setupUi so that the controls inherit it and adjustSize below measures the
    // captions in this font.
    setFont(designFont);
    ui->setupUi(this);
    ui->Shape1->SetBrushColor(Qt::red);
    // These labels size themselves to their captions, as the form's other labels need not.
    ui->Label8->adjustSize();
    ui->Label9->adjustSize();
    ui->Image2->SetPicture(QStringLiteral(":/logo.png"), true);
    SetUpSeries();
    WireEvents();
    WireScrollBars();
    WireGestures();
    WireMarks();
    WireZoom();
    WireAxes();
    SetUpStraighten();

    TApplication::SetHintHidePause(this, 5000);
}

// Defaulted here because the header only forward-declares types held by unique_ptr, such as
// SeriesList and TPicture; deleting them needs the full definitions included above.
TDiagramForm::~TDiagramForm() = default;

void TDiagramForm::WireEvents() {
    // Wraps a member function in a slot that runs it through TApplication::Guarded. The handler
    // pointer is captured by value, since the slot outlives this call.
    auto guarded = [this](void (TDiagramForm::*handler)()) {
        return [this, handler] {
            TApplication::Guarded(this, [this, handler] { (this->*handler)(); });
        };
    };
    connect(ui->LoadButton, &QPushButton::clicked, this, guarded(&TDiagramForm::LoadButtonClick));
    connect(ui->EraseButton, &QPushButton::clicked, this, guarded(&TDiagramForm::EraseButtonClick));
    connect(ui->CreateFunctionButton, &QPushButton::clicked, this,
            guarded(&TDiagramForm::CreateFunctionButtonClick));
    connect(ui->SaveButton, &QPushButton::clicked, this, guarded(&TDiagramForm::SaveButtonClick));
    connect(ui->ClipboardButton, &QPushButton::clicked, this,
            guarded(&TDiagramForm::ClipboardButtonClick));
    ui->Shape1->SetOnMouseDown(
        [this](Qt::MouseButton) { TApplication::Guarded(this, [this] { Shape1MouseDown(); }); });
    // A single click opens the box, whatever the handler's name suggests.
    ui->Image2->SetOnClick([this] { TApplication::Guarded(this, [this] { Image2DblClick(); }); });
    // The paint and pointer-move callbacks run without Guarded, so an exception must not leave
    // them.
    ui->PaintBox1->SetOnPaint([this](TCanvas& canvas) { PaintBox1Paint(canvas); });
    ui->MagniGlass->SetOnPaint([this](TCanvas& canvas) { MagniGlassPaint(canvas); });
    ui->xAxis->SetOnPaint([this](TCanvas& canvas) { xAxisPaint(canvas); });
    ui->yAxis->SetOnPaint([this](TCanvas& canvas) { yAxisPaint(canvas); });
    ui->PaintBox1->SetOnMouseMove([this](Qt::KeyboardModifiers, int X, int Y) {
        // Takes view pixels and does its own mapping; the two drag handlers need picture pixels.
        // At 200 % zoom and unscrolled, view pixel (100, 40) lies over picture pixel (50, 20).
        ViewMouseMove(X, Y);
        MarkDragTo(View().ToPicture({X, Y}));
        CornerDragTo(View().ToPicture({X, Y}));
    });
    ui->PaintBox1->SetOnMouseDown(
        [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y) {
            const zelmora::ViewPixel at = View().ToPicture({X, Y});
            TApplication::Guarded(this, [&] {
                // The order sets the priority: corner handles, then marks, then the ordinary
                // click. The first to return true keeps the press from the rest. CornerPress gets
                // the view point, the others the picture pixel.
                if (!CornerPress(button, {X, Y}) && !MarkPress(button, shift, at)) {
                    Image1MouseDown(button, shift, at.column, at.row);
                }
            });
        });
    ui->PaintBox1->SetOnMouseUp(
        [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y) {
            // Nothing here remembers who took the press, so a release is passed to the corner,
            // mark and click handlers in turn.
            CornerRelease();
            const zelmora::ViewPixel at = View().ToPicture({X, Y});
            TApplication::Guarded(this, [&] {
                MarkRelease(at);
                Image1MouseUp(button, shift, at.column, at.row);
            });
        });
}

void TDiagramForm::Image2DblClick() {
    TAboutBox box(this);
    box.exec();
}

void TDiagramForm::closeEvent(QCloseEvent* event) {
    // An edit still open in a cell is committed first, so that the check for unsaved points sees
    // it.
    CurrentGrid().CommitEdit();
    // The question is asked only when there are unsaved points; any answer but Yes keeps the
    // window open.
    if (series->HasUnsavedPoints() &&
        TApplication::MessageBox(
            this, QStringLiteral("A táblázatban mentetlen pontok vannak. Biztosan kilép?"),
            windowTitle(),
            TApplication::MB_YESNO | TApplication::MB_ICONQUESTION) != TApplication::IDYES) {
        event->ignore();
        return;
    }
    event->accept();
}
