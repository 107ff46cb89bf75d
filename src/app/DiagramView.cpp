// The picture: loading it, the function colour, the view, the magnifier and the value readout.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "core/NumberText.h"
#include "platform/Locale.h"
#include "platform/TCanvas.h"
#include "platform/TColorDialog.h"
#include "platform/TPicture.h"

namespace {

constexpr int Magnification = 2;
constexpr int CrossHairArm = 20;
constexpr int CrossHairWidth = 3;

} // namespace

void TDiagramForm::LoadButtonClick() {
    if (!OpenDialog1.Execute(this)) {
        return;
    }
    LoadPictureFile(OpenDialog1.FileName());
}

void TDiagramForm::OpenPictureFile(const QString& fileName) {
    OpenDialog1.SetFileName(fileName);
    LoadPictureFile(OpenDialog1.FileName());
}

void TDiagramForm::LoadPictureFile(const QString& fileName) {
    picture = std::make_unique<TPicture>();
    // The view gives up the old picture's size first, so a failed load leaves no scroll bars.
    SizeViewToPicture();
    try {
        picture->LoadFromFile(fileName);
    } catch (...) {
        // The old picture is gone: the view must not go on showing it.
        ui->PaintBox1->Invalidate();
        throw;
    }
    SizeViewToPicture();
    ui->PaintBox1->Invalidate();
}

void TDiagramForm::SizeViewToPicture() {
    ui->ScrollBox1->SetContentSize(picture ? QSize(picture->Width(), picture->Height()) : QSize());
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
        canvas.Draw(0, 0, *picture);
    }
    if (!coefficients.empty()) {
        DrawFitOverlay(canvas);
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
        const int left = halfW - Magnification * mouseX;
        const int top = halfH - Magnification * mouseY;
        canvas.StretchDraw({left, top, left + Magnification * picture->Width(),
                            top + Magnification * picture->Height()},
                           *picture);
    }
    canvas.SetPenColor(ui->Shape1->BrushColor());
    canvas.SetPenWidth(CrossHairWidth);
    canvas.MoveTo(halfW - CrossHairArm, halfH);
    canvas.LineTo(halfW + CrossHairArm, halfH);
    canvas.MoveTo(halfW, halfH - CrossHairArm);
    canvas.LineTo(halfW, halfH + CrossHairArm);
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
    const char separator = DecimalSeparator();
    ui->xValue->setText(QString::fromLatin1(zelmora::FormatValue(x, separator)));
    ui->yValue->setText(QString::fromLatin1(zelmora::FormatValue(y, separator)));
}
