#pragma once

// The main window owns all state of the program: the picture, the calibration, the point table
// (which lives in DataGrid itself), the last fit and the last pointer position. Its handlers keep
// the component-and-event names of the form; each reads the controls, calls core and writes the
// controls. Handlers run one at a time on the GUI thread; the ones that can throw are wired
// through TApplication::Guarded, so no exception crosses the event loop.

#include "core/Calibration.h"
#include "platform/TFileDialog.h"

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCanvas;
class TPicture;
class TColorDialog;
class TableUndo;

namespace Ui {
class TDiagramForm;
}

class TDiagramForm : public QWidget {
    Q_OBJECT
public:
    explicit TDiagramForm(QWidget* parent = nullptr);
    ~TDiagramForm() override;

    // The form's components, under their form names.
    Ui::TDiagramForm& Form() { return *ui; }

    const zelmora::Calibration& CalibrationRecord() const { return calibration; }
    const std::vector<float>& FitX() const { return fitX; }
    const std::vector<float>& FitY() const { return fitY; }
    const std::vector<double>& Coefficients() const { return coefficients; }
    int MouseX() const { return mouseX; }
    int MouseY() const { return mouseY; }
    const TPicture* Picture() const { return picture.get(); }
    TFileDialog& OpenDialog() { return OpenDialog1; }
    TFileDialog& SaveDialogBox() { return SaveDialog; }

    bool ScaleIsValid();
    bool PixelToValue(std::int32_t column, std::int32_t row, float& x, float& y) const;
    bool ValueToPixel(float x, float y, std::int32_t& column, std::int32_t& row) const;

    // Handlers.
    void LoadButtonClick();
    void Shape1MouseDown();
    void PaintBox1Paint(TCanvas& canvas);
    void MagniGlassPaint(TCanvas& canvas);
    void PaintBox1MouseMove(int X, int Y);
    void Image1MouseMove(int X, int Y);
    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void xAxisPaint(TCanvas& canvas);
    void yAxisPaint(TCanvas& canvas);
    void EraseButtonClick();
    void CreateFunctionButtonClick();
    void SaveButtonClick();
    void ClipboardButtonClick();
    void Image2DblClick();
    // Gestures beyond the buttons: a picture file dropped on the window, a picture pasted with
    // Ctrl+V, undo and redo of the table changes, the keyboard on the focused view.
    void FormDropFile(const QString& fileName);
    void PastePicture();
    void UndoTableChange();
    void RedoTableChange();
    void DataGridDeleteKey();
    bool PaintBox1KeyDown(int key, Qt::KeyboardModifiers shift, bool autoRepeat);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void WireEvents();
    void WireGestures();
    // Replaces the picture with the file's; the view takes the picture's size where it is larger.
    void LoadPictureFile(const QString& fileName);
    void SizeViewToPicture();
    // Moves the pointer over the view as a pointer move there would.
    void MovePointer(int X, int Y);
    zelmora::AxisKinds Kinds() const;
    void ScaleClick(int X, int Y);
    void DataClick(int X, int Y);
    // Ctrl with a data click: follows the curve under the pointer and appends its points.
    void TraceClick(int X, int Y);
    // Writes a point as a data click does, into the first free row from fromRow on (the table
    // grows by a row when there is none); answers the row written.
    int WritePoint(int fromRow, float x, float y);
    // The fit reads its points from the table this way: rows with an empty text are skipped, the
    // first rejected text throws with the points before it kept in fitX and fitY.
    void ReadFitPoints();
    // The fitted curve and the points of the last fit, in the function colour.
    void DrawFitOverlay(TCanvas& canvas);

    std::unique_ptr<Ui::TDiagramForm> ui;
    std::unique_ptr<TPicture> picture;
    zelmora::Calibration calibration;
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
    std::vector<float> fitX;
    std::vector<float> fitY;
    std::vector<double> coefficients;
    TFileDialog OpenDialog1;
    TFileDialog SaveDialog;
    std::unique_ptr<TColorDialog> ColorDialog1;
    std::unique_ptr<TableUndo> tableUndo;
    // True while the table holds points changed since they were last saved or copied.
    bool pointsUnsaved = false;
};
