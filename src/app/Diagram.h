#pragma once

// The main window owns all state of the program: the picture, the calibration, the series of
// points (each a point table living in a grid of its own, DataGrid the first, changed through
// PointTable, its points marked on the picture; SeriesList holds them, their undo history and the
// current one), the last fit and the last pointer position. Its handlers keep the
// component-and-event names of the form; each reads the controls, calls core and writes the
// controls. Handlers run one at a time on the GUI thread; the ones that can throw are wired
// through TApplication::Guarded, so no exception crosses the event loop. The handlers are spread
// over Diagram*.cpp by feature; the groups below name their files.

#include "PictureOrigin.h"
#include "TraceOptions.h"

#include "core/Calibration.h"
#include "core/PointMarks.h"
#include "core/WorkFile.h"
#include "core/extraction/PlotFrames.h"
#include "platform/TFileDialog.h"

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TCanvas;
class TPicture;
class TColorDialog;
class TStringGrid;
class PointTable;
class SeriesList;
class QTabBar;

namespace Ui {
class TDiagramForm;
}

class TDiagramForm : public QWidget {
    Q_OBJECT
public:
    // Diagram.cpp: construction, the About box.
    explicit TDiagramForm(QWidget* parent = nullptr);
    ~TDiagramForm() override;
    void Image2DblClick();

    // The form's components under their form names, and the window's state, for the tests.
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
    SeriesList& Series() { return *series; }
    // The strip of the series' tabs above the table, shown while there are two series or more.
    QTabBar& SeriesTabs() { return *seriesTabs; }

    // DiagramScale.cpp: the calibration's check and conversions, the clicks on the picture, the
    // rulers.
    bool ScaleIsValid();
    bool PixelToValue(std::int32_t column, std::int32_t row, float& x, float& y) const;
    bool ValueToPixel(float x, float y, std::int32_t& column, std::int32_t& row) const;
    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    // Ends a Ctrl+click or a Ctrl+drag in data entry: the trace starts at the press.
    void Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void xAxisPaint(TCanvas& canvas);
    void yAxisPaint(TCanvas& canvas);

    // DiagramView.cpp: the picture, the function colour, the view, the magnifier, the readout.
    void LoadButtonClick();
    void Shape1MouseDown();
    void PaintBox1Paint(TCanvas& canvas);
    void MagniGlassPaint(TCanvas& canvas);
    void PaintBox1MouseMove(int X, int Y);
    void Image1MouseMove(int X, int Y);
    // A picture file named outside the open dialog (dropped on the window, given on the command
    // line): loaded as a file chosen in the dialog is, and the dialog then starts from it.
    void OpenPictureFile(const QString& fileName);

    // DiagramTable.cpp: erasing the point table, sorting it by x.
    void EraseButtonClick();
    void SortByXClick();

    // DiagramExport.cpp: the current series as a CSV file and on the clipboard; every series side
    // by side, the same two ways.
    void SaveButtonClick();
    void ClipboardButtonClick();
    void SaveAllSeriesClick();
    void CopyAllSeriesClick();

    // DiagramWork.cpp: the whole work saved in a work file, and a work file opened again.
    void SaveWorkClick();
    void SaveWorkAsClick();
    // Replaces the work with the file's (asking first about unsaved points); a file that cannot
    // be read leaves the work as it was and tells why.
    void OpenWorkFile(const QString& fileName);
    TFileDialog& WorkDialog() { return WorkDialog1; }

    // DiagramSeries.cpp: making, switching, renaming and removing series.
    void NewSeries();
    void NextSeries();
    void PreviousSeries();
    void RenameSeries(int index);
    // Asks first when the series holds unsaved points.
    void RemoveSeries(int index);

    // DiagramFit.cpp: the polynomial fit.
    void CreateFunctionButtonClick();

    // DiagramGestures.cpp: gestures beyond the buttons: a picture pasted with Ctrl+V, undo and
    // redo of the table changes, the Delete key in the table, the keyboard on the focused view.
    void PastePicture();
    // DiagramTrace.cpp: the tracing settings dialog (Ctrl+T).
    void TraceSettingsClick();
    void UndoTableChange();
    void RedoTableChange();
    void DataGridDeleteKey();
    bool PaintBox1KeyDown(int key, Qt::KeyboardModifiers shift, bool autoRepeat);

protected:
    // Diagram.cpp: the question about unsaved points.
    void closeEvent(QCloseEvent* event) override;
    // DiagramGestures.cpp
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Diagram.cpp
    void WireEvents();
    // DiagramScale.cpp
    zelmora::AxisKinds Kinds() const;
    // The 8-bit texts of the four scale entries.
    zelmora::ScaleTexts ScaleEntries() const;
    // The calibration with the values the scale entries hold now, when it can be used; the
    // window's own fields stay as the last ScaleIsValid left them.
    std::optional<zelmora::Calibration> UsableCalibration() const;
    void ScaleClick(int X, int Y);
    // DiagramView.cpp
    // A scroll moves the picture under the pointer: the rulers, the magnifier and the readout
    // follow.
    void WireScrollBars();
    // Replaces the picture with the file's; the view takes the picture's size where it is larger.
    void LoadPictureFile(const QString& fileName);
    void SizeViewToPicture();
    // Moves the pointer over the view as a pointer move there would.
    void MovePointer(int X, int Y);
    // DiagramSeries.cpp
    void SetUpSeries();
    // A grid's own wiring, once for each grid: its keys, its menu, its selection on the marks.
    void WireGrid(TStringGrid& grid);
    // Shows the series list as it is now: the tabs, the current series' grid, the marks.
    void ShowSeries();
    void ShowSeriesMenu(const QPoint& globalPos, int index);
    // Removes the series without a question; its grid is kept for the next new series.
    void DropSeries(int index);
    // A hidden grid holding the header and one empty row: one a removed series left, or a new one
    // in DataGrid's place.
    TStringGrid& TakeGrid();
    // The current series' grid.
    TStringGrid& CurrentGrid();
    // DiagramWork.cpp
    zelmora::Work CurrentWork() const;
    // The work's series come in the grids given, filled with their cells.
    void RestoreWork(const zelmora::Work& work, std::unique_ptr<TPicture> shown,
                     const std::vector<TStringGrid*>& grids, const QString& workFile);
    void SaveWorkTo(const QString& fileName);
    // DiagramTable.cpp
    void DataClick(int X, int Y);
    // DiagramTrace.cpp: Ctrl with a data click finds the symbols like the one under the pointer,
    // or follows the curve there, and appends the points; with columns, only those between them
    // (a Ctrl+drag).
    void TraceClick(int X, int Y, std::optional<std::pair<double, double>> columns = std::nullopt);
    // DiagramFit.cpp: the fitted curve and the points of the last fit, in the function colour.
    void DrawFitOverlay(TCanvas& canvas);
    // DiagramGestures.cpp
    void WireGestures();
    // DiagramMarks.cpp: every table point marked on the picture, the rows selected in the table
    // larger and in another colour; in scale entry the markers drawn across the picture too.
    void WireMarks();
    // A new series' marks follow its table.
    void WireMarksOf(PointTable& table);
    void PointTableRowsChanged(PointTable& table, int firstRow, int lastRow);
    // Places the marks by the calibration as it is now.
    void PlaceMarks();
    void ScrollToMark(int row);
    void DrawMarkerLines(TCanvas& canvas);
    void DrawPointMarks(TCanvas& canvas);

    std::unique_ptr<Ui::TDiagramForm> ui;
    std::unique_ptr<TPicture> picture;
    // The plot frames found on the picture, forgotten whenever it is replaced.
    zelmora::PlotFrames plotFrames;
    // How Ctrl+clicks trace, as the settings dialog last set it.
    TraceOptions traceOptions = TraceOptions::Load();
    // Where a Ctrl+click in data entry was pressed, until the button comes up.
    std::optional<QPoint> tracePress;
    // A Ctrl+click whose release lies at most this many columns from its press is no drag.
    static constexpr int kDragSlop = 2;
    zelmora::Calibration calibration;
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;
    std::vector<float> fitX;
    std::vector<float> fitY;
    std::vector<double> coefficients;
    // The fit points' view pixels and the calibration they were placed for: a paint places them
    // again only when the calibration changed, a new reading of the points forgets them.
    std::vector<zelmora::ViewPixel> fitPixels;
    std::optional<std::pair<zelmora::Calibration, zelmora::AxisKinds>> fitPixelsPlacedFor;
    TFileDialog OpenDialog1;
    TFileDialog SaveDialog;
    TFileDialog WorkDialog1;
    // The work file last saved or opened; empty before.
    QString workFileName;
    PictureOrigin pictureOrigin;
    std::unique_ptr<TColorDialog> ColorDialog1;
    std::unique_ptr<SeriesList> series;
    QTabBar* seriesTabs = nullptr;
    // Grids of removed series, hidden, for the next new ones.
    std::vector<TStringGrid*> spareGrids;
};
