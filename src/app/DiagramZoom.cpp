// Zooming the picture view: Ctrl+wheel about the pointer, the keys about the middle of the
// visible part, and the zoom shown beside the load button while it is not 100 %.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "core/NumberText.h"
#include "platform/Locale.h"
#include "platform/TPicture.h"
#include "platform/TScrollView.h"

#include <QScrollBar>
#include <cmath>

void TDiagramForm::WireZoom() {
    ui->ScrollBox1->SetOnZoom([this](QPoint at, int steps) {
        zelmora::Zoom to = zoom;
        for (; steps > 0; --steps) {
            to = to.In();
        }
        for (; steps < 0; ++steps) {
            to = to.Out();
        }
        ZoomAbout(to, at);
    });
}

void TDiagramForm::ZoomIn() {
    ZoomAbout(zoom.In(), ui->ScrollBox1->viewport()->rect().center());
}

void TDiagramForm::ZoomOut() {
    ZoomAbout(zoom.Out(), ui->ScrollBox1->viewport()->rect().center());
}

void TDiagramForm::ZoomToActualSize() {
    ZoomAbout(zelmora::Zoom(), ui->ScrollBox1->viewport()->rect().center());
}

void TDiagramForm::ZoomToWholePicture() {
    if (!picture || picture->Empty()) {
        return;
    }
    // The whole view's size, without the scroll bars a picture that fits does not get.
    const QSize room = ui->ScrollBox1->size();
    ZoomAbout(zelmora::Zoom::WholePicture(picture->Width(), picture->Height(), room.width(),
                                          room.height()),
              {});
}

void TDiagramForm::ZoomAbout(zelmora::Zoom to, QPoint at) {
    if (to == zoom) {
        return;
    }
    // The point of the picture under `at`, in picture pixels and their fractions, stays there as
    // far as the picture's edges let it.
    const zelmora::ViewTransform before = View();
    auto pictureAt = [&before](std::int64_t scroll, int position) {
        return (double(scroll + position) + 0.5) * double(before.Scale().Denominator()) /
               double(before.Scale().Numerator());
    };
    const double x = pictureAt(before.Scroll().x, at.x());
    const double y = pictureAt(before.Scroll().y, at.y());
    zoom = to;
    SizeViewToPicture();
    auto scrollTo = [&to](double coordinate, int position) {
        return int(std::lround(coordinate * double(to.Numerator()) / double(to.Denominator()) -
                               0.5 - position));
    };
    ui->ScrollBox1->SetPosition({scrollTo(x, at.x()), scrollTo(y, at.y())});
    ShowZoom();
    ui->PaintBox1->Invalidate();
    ui->xAxis->Invalidate();
    ui->yAxis->Invalidate();
    // The pointer now stands over another picture pixel.
    FollowPointer();
}

void TDiagramForm::ShowZoom() {
    const bool shown = zoom != zelmora::Zoom();
    if (shown) {
        const long double percent = std::round(zoom.Percent() * 10) / 10;
        ui->ZoomLabel->setText(
            QString::fromLatin1(zelmora::FormatGeneral(percent, 5, platform::DecimalSeparator())) +
            QStringLiteral(" %"));
    }
    ui->ZoomLabel->setVisible(shown);
}
