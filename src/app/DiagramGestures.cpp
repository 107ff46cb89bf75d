// Gestures beyond the buttons: a picture file dropped on the window, a pasted picture, undo and
// redo of the table changes, the Delete key in the table, the keyboard on the picture view.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "SeriesList.h"
#include "platform/TApplication.h"
#include "platform/TPicture.h"
#include "platform/TScrollView.h"
#include "platform/TStringGrid.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QUrl>

namespace {

constexpr int kPointerStep = 1;
constexpr int kPointerShiftStep = 10;

// The first local file among dragged links; an empty link when there is none.
QUrl DroppedFile(const QMimeData* data) {
    if (data == nullptr) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url;
        }
    }
    return {};
}

// The bytes of a dropped file's name, which its link carries percent-encoded, where its text lost
// them (a name that is no UTF-8 text); empty where the text holds the name.
QByteArray SystemNameOf(const QUrl& file) {
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(file.path(QUrl::FullyEncoded).toLatin1());
    return !file.host().isEmpty() || QFile::encodeName(file.toLocalFile()) == bytes ? QByteArray()
                                                                                    : bytes;
}

// The edit boxes, the coefficient list and the grid's cell editor keep their own undo and paste.
bool TakesText(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr;
}

} // namespace

void TDiagramForm::WireGestures() {
    setAcceptDrops(true);
    // The edit boxes, the memo and a cell editor would take a dropped file's name as text: every
    // drag of a file over the window comes here first.
    qApp->installEventFilter(this);
    auto shortcut = [this](QKeyCombination keys, void (TDiagramForm::*handler)()) {
        auto* key = new QShortcut(QKeySequence(keys), this);
        connect(key, &QShortcut::activated, this, [this, handler] {
            TApplication::Guarded(this, [this, handler] { (this->*handler)(); });
        });
    };
    shortcut(Qt::CTRL | Qt::Key_V, &TDiagramForm::PastePicture);
    shortcut(Qt::CTRL | Qt::Key_Z, &TDiagramForm::UndoTableChange);
    shortcut(Qt::CTRL | Qt::Key_Y, &TDiagramForm::RedoTableChange);
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Z, &TDiagramForm::RedoTableChange);
    shortcut(Qt::CTRL | Qt::Key_N, &TDiagramForm::NewSeries);
    shortcut(Qt::CTRL | Qt::Key_PageDown, &TDiagramForm::NextSeries);
    shortcut(Qt::CTRL | Qt::Key_PageUp, &TDiagramForm::PreviousSeries);
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_S, &TDiagramForm::SaveAllSeriesClick);
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_C, &TDiagramForm::CopyAllSeriesClick);
    shortcut(Qt::CTRL | Qt::Key_S, &TDiagramForm::SaveWorkClick);
    shortcut(Qt::CTRL | Qt::Key_Delete, &TDiagramForm::RemoveSelectedRows);
    shortcut(QKeyCombination(Qt::Key_F12), &TDiagramForm::SaveWorkAsClick);
    // Ctrl+= is Ctrl+plus without Shift on keyboards whose plus is shifted.
    for (const Qt::Key in : {Qt::Key_Plus, Qt::Key_Equal}) {
        shortcut(Qt::CTRL | in, &TDiagramForm::ZoomIn);
    }
    shortcut(Qt::CTRL | Qt::Key_Minus, &TDiagramForm::ZoomOut);
    shortcut(Qt::CTRL | Qt::Key_0, &TDiagramForm::ZoomToActualSize);
    shortcut(Qt::CTRL | Qt::Key_9, &TDiagramForm::ZoomToWholePicture);
    shortcut(Qt::CTRL | Qt::Key_R, &TDiagramForm::StraightenKey);
    shortcut(Qt::CTRL | Qt::Key_T, &TDiagramForm::TraceSettingsClick);
    ui->PaintBox1->SetOnKeyDown([this](int key, Qt::KeyboardModifiers shift, bool autoRepeat) {
        return PaintBox1KeyDown(key, shift, autoRepeat);
    });
}

bool TDiagramForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The straightening's hint and the axes' proposal keep to the view's corners as the view
    // changes its size.
    if (type == QEvent::Resize && watched == ui->ScrollBox1->viewport()) {
        if (cornerEdit) {
            PlaceCornerHint();
        }
        if (axesBar->isVisible()) {
            PlaceAxesBar();
        }
    }
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return QWidget::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* drag = static_cast<QDropEvent*>(event);
    if (widget == nullptr || widget->window() != this || DroppedFile(drag->mimeData()).isEmpty()) {
        return QWidget::eventFilter(watched, event);
    }
    if (type == QEvent::Drop) {
        dropEvent(drag);
    } else {
        drag->acceptProposedAction();
    }
    return true;
}

void TDiagramForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TDiagramForm::dropEvent(QDropEvent* event) {
    const QUrl file = DroppedFile(event->mimeData());
    if (file.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // Loaded once the drop has been answered, so that an error box does not keep the program the
    // file came from waiting.
    QMetaObject::invokeMethod(
        this,
        [this, fileName = file.toLocalFile(), systemName = SystemNameOf(file)] {
            TApplication::Guarded(this, [&] { OpenPictureFile(fileName, systemName); });
        },
        Qt::QueuedConnection);
}

void TDiagramForm::PastePicture() {
    const QWidget* focus = QApplication::focusWidget();
    if (TakesText(focus) || qobject_cast<const TStringGrid*>(focus) != nullptr) {
        return;
    }
    // A refused picture leaves the one shown before.
    auto pasted = std::make_unique<TPicture>();
    if (!pasted->LoadFromClipboard()) {
        return;
    }
    ForgetStraightening();
    picture = std::move(pasted);
    plotFrames.Forget();
    pictureOrigin = PictureOrigin();
    ShowAtActualSize();
    ui->PaintBox1->Invalidate();
}

void TDiagramForm::UndoTableChange() {
    if (TakesText(QApplication::focusWidget())) {
        return;
    }
    // In scale entry the straightening is the step to take back, while there is one.
    if (ui->AxisSet->isChecked() && straightening && !cornerEdit) {
        UndoStraighten();
        return;
    }
    series->Undo();
}

void TDiagramForm::RedoTableChange() {
    if (!TakesText(QApplication::focusWidget())) {
        series->Redo();
    }
}

void TDiagramForm::DataGridDeleteKey() {
    series->Current().DeleteSelectedCells();
}

bool TDiagramForm::PaintBox1KeyDown(int key, Qt::KeyboardModifiers shift, bool autoRepeat) {
    if (CornerKeyDown(key, shift)) {
        return true;
    }
    const int step = shift & Qt::ShiftModifier ? kPointerShiftStep : kPointerStep;
    switch (key) {
    case Qt::Key_Left:
        MovePointer(mouseX - step, mouseY);
        return true;
    case Qt::Key_Right:
        MovePointer(mouseX + step, mouseY);
        return true;
    case Qt::Key_Up:
        MovePointer(mouseX, mouseY - step);
        return true;
    case Qt::Key_Down:
        MovePointer(mouseX, mouseY + step);
        return true;
    case Qt::Key_Delete:
        // Ctrl+Delete is the window's shortcut; Delete clears the selected cells, as in the table.
        DataGridDeleteKey();
        return true;
    case Qt::Key_Space:
        // A held key would click again with every repeat.
        if (!autoRepeat) {
            TApplication::Guarded(this, [&] {
                Image1MouseDown(Qt::LeftButton, shift, mouseX, mouseY);
                Image1MouseUp(Qt::LeftButton, shift, mouseX, mouseY);
            });
        }
        return true;
    default:
        return false;
    }
}
