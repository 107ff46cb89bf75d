// Straightening the picture before calibrating: the calibration reads x from the column alone and
// y from the row alone, so a rotated scan or a photographed page must first be resampled until
// its plot frame is an upright rectangle. The frame's corners are shown as handles to be checked
// and fixed; the straightened picture replaces the shown one, which is kept for the way back.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "PictureRgbSource.h"
#include "StraightenedPicture.h"
#include "platform/BusyCursor.h"
#include "platform/TApplication.h"
#include "platform/TCanvas.h"
#include "platform/TPicture.h"
#include "platform/TScrollView.h"
#include "platform/TStringGrid.h"

#include "core/Exception.h"
#include "core/extraction/PlotFrames.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {

// A handle is a square ring around its corner's pixel, dark outside and light inside so that it
// shows on any picture, the corner's own pixels left clear; the picked one has a wider ring in
// the colour of the selected marks.
constexpr int kHandleHalf = 5;
constexpr QRgb kHandleOuter = qRgb(0, 0, 0);
constexpr QRgb kHandleInner = qRgb(255, 255, 255);
constexpr QRgb kPickedHandle = qRgb(255, 120, 0);
// The frame's sides between the handles, stopping short of them.
constexpr QRgb kFrameLine = qRgb(0, 120, 255);
constexpr int kFrameLineGap = kHandleHalf + 3;
// The keyboard moves a picked handle by a pixel, with Shift by ten.
constexpr double kHandleStep = 1;
constexpr double kHandleShiftStep = 10;

void Ring(TCanvas& canvas, int c, int r, int half, QRgb colour) {
    canvas.SetBrushColor(colour);
    canvas.FillRect({c - half, r - half, c + half + 1, r - half + 1});
    canvas.FillRect({c - half, r + half, c + half + 1, r + half + 1});
    canvas.FillRect({c - half, r - half, c - half + 1, r + half + 1});
    canvas.FillRect({c + half, r - half, c + half + 1, r + half + 1});
}

zelmora::FramePoint PointOf(zelmora::ViewPixel pixel) {
    return {double(pixel.column), double(pixel.row)};
}

} // namespace

void TDiagramForm::SetUpStraighten() {
    // The hint lies over the bottom-left corner of the view while the handles are shown (below a
    // picture smaller than the view, and clear of a frame's corners when the whole picture is in
    // view); the pointer's events go through it to the picture.
    straightenHint = new QLabel(ui->ScrollBox1->viewport());
    straightenHint->setObjectName(QStringLiteral("StraightenHint"));
    straightenHint->setAutoFillBackground(true);
    straightenHint->setBackgroundRole(QPalette::ToolTipBase);
    straightenHint->setForegroundRole(QPalette::ToolTipText);
    straightenHint->setMargin(3);
    straightenHint->setWordWrap(true);
    straightenHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    straightenHint->hide();
    // The handles belong to scale entry.
    connect(ui->DataSet, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) {
            EndCornerEdit();
        }
    });
}

void TDiagramForm::StraightenKey() {
    if (!ui->AxisSet->isChecked() || !picture || picture->Empty()) {
        return;
    }
    if (cornerEdit) {
        EndCornerEdit();
        return;
    }
    if (straightening) {
        UndoStraighten();
        return;
    }
    CurrentGrid().CommitEdit();
    if (confirmedCorners) {
        // A straightening taken back is offered again as it was confirmed.
        cornerEdit.emplace(*confirmedCorners, picture->Width(), picture->Height());
    } else if (const std::optional<zelmora::PlotFrame> frame = FrameInView()) {
        cornerEdit.emplace(
            std::array{frame->topLeft, frame->topRight, frame->bottomRight, frame->bottomLeft},
            picture->Width(), picture->Height());
    } else {
        cornerEdit.emplace(picture->Width(), picture->Height());
    }
    ShowCornerHint();
    ui->PaintBox1->setFocus(Qt::ShortcutFocusReason);
    ui->PaintBox1->Invalidate();
}

std::optional<zelmora::PlotFrame> TDiagramForm::FrameInView() {
    const BusyCursor busy;
    const zelmora::PictureSource source = app::PictureRgbSource(*picture);
    // Around the pointer first (a page of several charts: the one pointed at), else around the
    // middle of the part of the picture in view.
    if (std::optional<zelmora::PlotFrame> frame = plotFrames.Around(source, mouseX, mouseY)) {
        return frame;
    }
    const QSize room = ui->ScrollBox1->viewport()->size();
    const zelmora::PixelBox shown = View().VisiblePicture(room.width(), room.height());
    // The visible part may reach past the picture's edges.
    const std::int32_t column =
        (std::max(shown.left, 0) + std::min(shown.right, picture->Width())) / 2;
    const std::int32_t row =
        (std::max(shown.top, 0) + std::min(shown.bottom, picture->Height())) / 2;
    return plotFrames.Around(source, column, row);
}

void TDiagramForm::ShowCornerHint() {
    if (!cornerEdit->Complete()) {
        straightenHint->setText(
            QStringLiteral("Kiegyenesítés: a diagram kerete nem található; kattintson a keret "
                           "négy sarkára (még %1), Esc: mégse")
                .arg(4 - cornerEdit->Count()));
    } else {
        straightenHint->setText(
            QStringLiteral("Kiegyenesítés: húzza a sarkokat a keret sarkaira (Tab: következő "
                           "sarok, nyilak: mozgatás), Enter: kiegyenesítés, Esc: mégse"));
    }
    PlaceCornerHint();
    straightenHint->show();
    straightenHint->raise();
}

void TDiagramForm::PlaceCornerHint() {
    // As wide as the view at most, its lines broken to fit.
    const QWidget* view = ui->ScrollBox1->viewport();
    straightenHint->setMaximumWidth(view->width());
    straightenHint->adjustSize();
    straightenHint->move(0, view->height() - straightenHint->height());
}

bool TDiagramForm::CornerPress(Qt::MouseButton button, zelmora::ViewPoint at) {
    if (!cornerEdit) {
        return false;
    }
    if (button != Qt::LeftButton) {
        return true;
    }
    if (!cornerEdit->Complete()) {
        cornerEdit->Place(PointOf(View().ToPicture(at)));
        ShowCornerHint();
    } else if (const std::optional<std::size_t> handle = cornerEdit->HandleAt(View(), at)) {
        cornerEdit->Pick(*handle);
        cornerDragged = true;
    }
    ui->PaintBox1->Invalidate();
    return true;
}

void TDiagramForm::CornerDragTo(zelmora::ViewPixel at) {
    if (!cornerEdit || !cornerDragged || !cornerEdit->Picked()) {
        return;
    }
    cornerEdit->Move(*cornerEdit->Picked(), PointOf(at));
    ui->PaintBox1->Invalidate();
}

void TDiagramForm::CornerRelease() {
    cornerDragged = false;
}

bool TDiagramForm::CornerKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (!cornerEdit) {
        return false;
    }
    const double step = shift & Qt::ShiftModifier ? kHandleShiftStep : kHandleStep;
    auto move = [this](double columns, double rows) {
        if (!cornerEdit->Picked()) {
            return false; // the arrows move the pointer
        }
        cornerEdit->MovePicked(columns, rows);
        ui->PaintBox1->Invalidate();
        return true;
    };
    switch (key) {
    case Qt::Key_Escape:
        EndCornerEdit();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (cornerEdit->Complete()) {
            TApplication::Guarded(this, [this] { ConfirmStraighten(); });
        }
        return true;
    case Qt::Key_Tab:
        cornerEdit->PickNext();
        ui->PaintBox1->Invalidate();
        return true;
    case Qt::Key_Backtab:
        cornerEdit->PickPrevious();
        ui->PaintBox1->Invalidate();
        return true;
    case Qt::Key_Space:
        // While the corners are placed, Space places one at the pointer; it sets no marker.
        if (!cornerEdit->Complete()) {
            cornerEdit->Place({double(mouseX), double(mouseY)});
            ShowCornerHint();
            ui->PaintBox1->Invalidate();
        }
        return true;
    case Qt::Key_Left:
        return move(-step, 0);
    case Qt::Key_Right:
        return move(step, 0);
    case Qt::Key_Up:
        return move(0, -step);
    case Qt::Key_Down:
        return move(0, step);
    default:
        return false;
    }
}

void TDiagramForm::ConfirmStraighten() {
    const std::optional<zelmora::Straightening> step =
        zelmora::Straightening::Plan(cornerEdit->Corners(), picture->Width(), picture->Height());
    if (!step) {
        throw zelmora::Exception(
            "A kép nem egyenesíthető ki: a négy sarok nem alkot keretet (a keret oldalai legalább "
            "8 képpont hosszúak, és nem metszik egymást).");
    }
    std::unique_ptr<TPicture> straightened;
    {
        const BusyCursor busy;
        straightened =
            app::StraightenedPicture(*picture, *step, QStringLiteral("A kiegyenesített kép"));
    }
    markersBeforeStraighten = Markers();
    markersAfterStraighten = step->MarkersToStraightened(markersBeforeStraighten);
    SetMarkers(markersAfterStraighten);
    ApplyStraighten(*step, std::move(straightened));
    confirmedCorners = step->corners;
    EndCornerEdit();
    ShowNewPixels();
}

void TDiagramForm::ApplyStraighten(const zelmora::Straightening& step,
                                   std::unique_ptr<TPicture> straightened) {
    originalPicture = std::move(picture);
    picture = std::move(straightened);
    plotFrames.Forget();
    straightening = step;
}

void TDiagramForm::UndoStraighten() {
    // Markers left where the straightening put them go back to where they were; markers set
    // since are carried back.
    const std::array<std::int32_t, 4> now = Markers();
    std::array<std::int32_t, 4> back =
        straightening->MarkersToOriginal(now, originalPicture->Width(), originalPicture->Height());
    for (std::size_t i = 0; i < back.size(); ++i) {
        if (now[i] == markersAfterStraighten[i]) {
            back[i] = markersBeforeStraighten[i];
        }
    }
    SetMarkers(back);
    picture = std::move(originalPicture);
    plotFrames.Forget();
    straightening.reset();
    ShowNewPixels();
}

void TDiagramForm::EndCornerEdit() {
    if (!cornerEdit) {
        return;
    }
    cornerEdit.reset();
    cornerDragged = false;
    straightenHint->hide();
    ui->PaintBox1->Invalidate();
}

void TDiagramForm::ForgetStraightening() {
    EndCornerEdit();
    straightening.reset();
    originalPicture.reset();
    confirmedCorners.reset();
}

void TDiagramForm::ShowNewPixels() {
    SizeViewToPicture();
    ui->PaintBox1->Invalidate();
    ui->xAxis->Invalidate();
    ui->yAxis->Invalidate();
    ui->MagniGlass->Invalidate();
    FollowPointer();
}

std::array<std::int32_t, 4> TDiagramForm::Markers() const {
    return {calibration.xMinPixel, calibration.xMaxPixel, calibration.yMinPixel,
            calibration.yMaxPixel};
}

void TDiagramForm::SetMarkers(const std::array<std::int32_t, 4>& markers) {
    calibration.xMinPixel = markers[0];
    calibration.xMaxPixel = markers[1];
    calibration.yMinPixel = markers[2];
    calibration.yMaxPixel = markers[3];
}

void TDiagramForm::DrawCornerHandles(TCanvas& canvas) {
    const zelmora::ViewTransform view = View();
    const std::size_t count = cornerEdit->Count();
    auto at = [&](std::size_t handle) { return view.ToView(cornerEdit->Pixel(handle)); };
    canvas.SetPenColor(kFrameLine);
    canvas.SetPenWidth(1);
    for (std::size_t i = 0; i + 1 < count || (cornerEdit->Complete() && i < count); ++i) {
        const zelmora::ViewPoint p = at(i);
        const zelmora::ViewPoint q = at((i + 1) % count);
        const double length = std::hypot(double(q.x - p.x), double(q.y - p.y));
        if (length <= 2 * kFrameLineGap) {
            continue;
        }
        const double ux = double(q.x - p.x) / length;
        const double uy = double(q.y - p.y) / length;
        auto point = [&](const zelmora::ViewPoint& from, double sign) {
            return QPoint(
                zelmora::OnCanvas(std::llround(double(from.x) + sign * kFrameLineGap * ux)),
                zelmora::OnCanvas(std::llround(double(from.y) + sign * kFrameLineGap * uy)));
        };
        const QPoint from = point(p, 1);
        const QPoint to = point(q, -1);
        canvas.MoveTo(from.x(), from.y());
        canvas.LineTo(to.x(), to.y());
    }
    for (std::size_t i = 0; i < count; ++i) {
        const zelmora::ViewPoint p = at(i);
        const int c = zelmora::OnCanvas(p.x);
        const int r = zelmora::OnCanvas(p.y);
        if (cornerEdit->Picked() == i) {
            Ring(canvas, c, r, kHandleHalf + 2, kPickedHandle);
            Ring(canvas, c, r, kHandleHalf + 1, kPickedHandle);
        }
        Ring(canvas, c, r, kHandleHalf, kHandleOuter);
        Ring(canvas, c, r, kHandleHalf - 1, kHandleInner);
    }
}
