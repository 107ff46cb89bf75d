// The picture: loading it (a page of a PDF file too), the function colour, the view and its
// scrolling, the pointer, the magnifier and the value readout.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "PdfPageSelect.h"
#include "core/NumberText.h"
#include "platform/Locale.h"
#include "platform/TCanvas.h"
#include "platform/TColorDialog.h"
#include "platform/TPicture.h"
#include "platform/TScrollView.h"

#include <QCursor>
#include <QFileInfo>
#include <QScrollBar>
#include <QSettings>
#include <algorithm>

namespace {

constexpr int kMagnification = 2;
constexpr int kCrossHairArm = 20;
constexpr int kCrossHairWidth = 3;
// How far from the view's edge the view scrolls to keep a pointer moved by the keyboard in sight.
constexpr int kPointerMargin = 20;
// The resolution last chosen for a PDF page, in the program's settings.
const QString kPdfResolutionSetting = QStringLiteral("pdf/resolution");

} // namespace

void TDiagramForm::WireScrollBars() {
    // A scroll moves the picture under a pointer that stands still: the rulers follow the
    // picture, and the magnifier and the readout the pixel now under the pointer.
    auto scrolled = [this](TPaintBox* ruler) {
        return [this, ruler] {
            ruler->Invalidate();
            FollowPointer();
        };
    };
    connect(ui->ScrollBox1->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            scrolled(ui->xAxis));
    connect(ui->ScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this,
            scrolled(ui->yAxis));
}

zelmora::ViewTransform TDiagramForm::View() const {
    const QPoint scroll = ui->ScrollBox1->Position();
    return {zoom, {scroll.x(), scroll.y()}};
}

void TDiagramForm::LoadButtonClick() {
    if (!OpenDialog1.Execute(this)) {
        return;
    }
    OpenPictureFile(OpenDialog1.FileName());
}

void TDiagramForm::OpenPictureFile(const QString& fileName, const QByteArray& systemName) {
    if (QFileInfo(fileName).suffix().compare(QLatin1String("zelmora"), Qt::CaseInsensitive) == 0) {
        OpenWorkFile(fileName);
        return;
    }
    OpenDialog1.SetFileName(fileName);
    LoadPictureFile(OpenDialog1.FileName(), systemName);
}

void TDiagramForm::LoadPictureFile(const QString& fileName, const QByteArray& systemName) {
    if (TPicture::IsPdf(fileName)) {
        LoadPdfPage(fileName);
        return;
    }
    ReplacePicture(
        [&](TPicture& loaded) { loaded.LoadFromFile(fileName, systemName); },
        PictureOrigin::OfFile(systemName.isEmpty() ? fileName : QFile::decodeName(systemName)));
}

void TDiagramForm::LoadPdfPage(const QString& fileName) {
    // Until a page is chosen the picture shown stays: a file that cannot be read, or a choice
    // cancelled, leaves it.
    PdfDocument document = TPicture::OpenPdf(fileName);
    QSettings settings;
    int page = 1;
    int resolution = settings.value(kPdfResolutionSetting, PdfDocument::kDefaultResolution).toInt();
    if (document.PageCount() > 1) {
        TPdfPageForm dialog(this, document, resolution);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        page = dialog.Page();
        resolution = dialog.ChosenResolution();
        settings.setValue(kPdfResolutionSetting, resolution);
    }
    ReplacePicture([&](TPicture& loaded) { loaded.LoadFromPdfPage(document, page, resolution); },
                   PictureOrigin::OfPdfPage(fileName, page, resolution));
}

void TDiagramForm::ReplacePicture(const std::function<void(TPicture&)>& load,
                                  const PictureOrigin& origin) {
    ForgetStraightening();
    picture = std::make_unique<TPicture>();
    plotFrames.Forget();
    pictureOrigin = PictureOrigin();
    // The view gives up the old picture's size first, so a failed load leaves no scroll bars;
    // a new picture shows at 100 %.
    ShowAtActualSize();
    try {
        load(*picture);
    } catch (...) {
        // The old picture is gone: the view must not go on showing it.
        ui->PaintBox1->Invalidate();
        throw;
    }
    pictureOrigin = origin;
    SizeViewToPicture();
    ui->PaintBox1->Invalidate();
}

void TDiagramForm::ShowAtActualSize() {
    zoom = zelmora::Zoom();
    ShowZoom();
    SizeViewToPicture();
}

void TDiagramForm::SizeViewToPicture() {
    QSize size;
    if (picture) {
        const zelmora::ViewPoint shown = View().ViewSize(picture->Width(), picture->Height());
        size = QSize(int(shown.x), int(shown.y));
    }
    ui->ScrollBox1->SetContentSize(size);
}

void TDiagramForm::Shape1MouseDown() {
    if (!ColorDialog1) {
        ColorDialog1 = std::make_unique<TColorDialog>();
    }
    ColorDialog1->SetColor(ui->Shape1->BrushColor());
    if (ColorDialog1->Execute(this)) {
        ui->Shape1->SetBrushColor(ColorDialog1->Color());
        // The curve, the fit points and the cross-hair are drawn in this colour.
        ui->PaintBox1->Invalidate();
        ui->MagniGlass->Invalidate();
    }
}

void TDiagramForm::PaintBox1Paint(TCanvas& canvas) {
    canvas.SetBrushColor(Qt::white);
    canvas.FillRect({0, 0, ui->PaintBox1->width(), ui->PaintBox1->height()});
    if (picture) {
        canvas.DrawZoomed(*picture, View());
    }
    if (ui->AxisSet->isChecked()) {
        DrawMarkerLines(canvas);
    }
    DrawPointMarks(canvas);
    DrawAxesProposal(canvas);
    if (!coefficients.empty()) {
        DrawFitOverlay(canvas);
    }
    if (cornerEdit) {
        DrawCornerHandles(canvas);
    }
}

void TDiagramForm::MagniGlassPaint(TCanvas& canvas) {
    const int W = ui->MagniGlass->width();
    const int H = ui->MagniGlass->height();
    canvas.SetBrushColor(Qt::white);
    canvas.FillRect({0, 0, W, H});
    // Until a picture file is chosen (or a picture pasted) the magnifier stays blank.
    if (OpenDialog1.FileName().isEmpty() && !picture) {
        return;
    }
    const int halfW = W / 2;
    const int halfH = H / 2;
    if (picture) {
        const int left = halfW - kMagnification * mouseX;
        const int top = halfH - kMagnification * mouseY;
        canvas.StretchDraw({left, top, left + kMagnification * picture->Width(),
                            top + kMagnification * picture->Height()},
                           *picture);
    }
    canvas.SetPenColor(ui->Shape1->BrushColor());
    canvas.SetPenWidth(kCrossHairWidth);
    canvas.MoveTo(halfW - kCrossHairArm, halfH);
    canvas.LineTo(halfW + kCrossHairArm, halfH);
    canvas.MoveTo(halfW, halfH - kCrossHairArm);
    canvas.LineTo(halfW, halfH + kCrossHairArm);
}

void TDiagramForm::FollowPointer() {
    if (ui->PaintBox1->underMouse()) {
        const QPoint at = ui->PaintBox1->mapFromGlobal(QCursor::pos());
        ViewMouseMove(at.x(), at.y());
    }
}

void TDiagramForm::ViewMouseMove(int X, int Y) {
    const zelmora::ViewPixel at = View().ToPicture({X, Y});
    PaintBox1MouseMove(at.column, at.row);
    Image1MouseMove(at.column, at.row);
}

void TDiagramForm::PaintBox1MouseMove(int X, int Y) {
    mouseX = X;
    mouseY = Y;
    ui->MagniGlass->Invalidate();
}

void TDiagramForm::Image1MouseMove(int X, int Y) {
    if (!ui->DataSet->isChecked() || !ScaleIsValid()) {
        return;
    }
    float x = 0;
    float y = 0;
    if (!PixelToValue(X, Y, x, y)) {
        ui->xValue->setText(QString());
        ui->yValue->setText(QString());
        return;
    }
    const char separator = platform::DecimalSeparator();
    ui->xValue->setText(QString::fromLatin1(zelmora::FormatValue(x, separator)));
    ui->yValue->setText(QString::fromLatin1(zelmora::FormatValue(y, separator)));
}

void TDiagramForm::MovePointer(int X, int Y) {
    // The pointer stays on the pixels the view shows.
    const zelmora::ViewTransform view = View();
    const zelmora::ViewPixel last =
        view.ToPicture({ui->PaintBox1->width() - 1, ui->PaintBox1->height() - 1});
    X = std::clamp(X, 0, last.column);
    Y = std::clamp(Y, 0, last.row);
    const zelmora::ViewPoint at = view.ToView({X, Y});
    ui->ScrollBox1->ensureVisible(int(at.x), int(at.y), kPointerMargin, kPointerMargin);
    // The system pointer is not warped along: its moves would come back later as pointer moves
    // to older pixels and undo steps typed quickly.
    PaintBox1MouseMove(X, Y);
    Image1MouseMove(X, Y);
}
