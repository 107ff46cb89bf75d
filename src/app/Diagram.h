#pragma once

// The main window owns all state of the program: the picture, the calibration, the series of
// points (each a point table living in a grid of its own, DataGrid the first, changed through
// PointTable, its points marked on the picture; SeriesList holds them, their undo history and the
// current one), the last fit, the view's zoom, the last pointer position, and the work file the
// whole was last saved to or opened from. Its handlers keep the component-and-event names of the
// form; each reads the controls, calls core and writes the controls. Handlers run one at a time on
// the GUI thread; the ones that can throw are wired through TApplication::Guarded, so no exception
// crosses the event loop. The handlers are spread over Diagram*.cpp by feature; the groups below
// name their files.

#include "PictureOrigin.h"
#include "TraceOptions.h"

#include "core/Calibration.h"
#include "core/PointMarks.h"
#include "core/ViewTransform.h"
#include "core/WorkFile.h"
#include "core/Zoom.h"
#include "core/extraction/AxisReading.h"
#include "core/extraction/PlotFrame.h"
#include "core/straighten/CornerHandles.h"
#include "core/straighten/Straightening.h"
#include "core/extraction/PlotFrames.h"
#include "platform/TFileDialog.h"

#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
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
class QLabel;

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
    // rulers. The handlers of the picture view take picture pixels: the view's own pixels are
    // turned into them through View() as the events arrive.
    bool ScaleIsValid();
    bool PixelToValue(std::int32_t column, std::int32_t row, float& x, float& y) const;
    bool ValueToPixel(float x, float y, std::int32_t& column, std::int32_t& row) const;
    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    // Ends a Ctrl+click or a Ctrl+drag in data entry: the trace starts at the press.
    void Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void xAxisPaint(TCanvas& canvas);
    void yAxisPaint(TCanvas& canvas);

    // DiagramAxes.cpp: Ctrl+L in scale entry reads the axes off the picture and proposes the
    // markers and their values in a bar over the view; Enter (or its button) takes them, Escape
    // drops them.
    void ReadAxesClick();
    void AcceptAxesProposal();
    void CancelAxesProposal();
    // The bar of the proposal, hidden while there is none.
    QWidget& AxesProposalBar() { return *axesBar; }

    // DiagramView.cpp: the picture, the function colour, the view, the magnifier, the readout.
    // The mapping between the picture's pixels and the view's at the zoom and scroll of now.
    zelmora::ViewTransform View() const;
    void LoadButtonClick();
    void Shape1MouseDown();
    void PaintBox1Paint(TCanvas& canvas);
    void MagniGlassPaint(TCanvas& canvas);
    void PaintBox1MouseMove(int X, int Y);
    void Image1MouseMove(int X, int Y);
    // A picture file named outside the open dialog (dropped on the window, given on the command
    // line): loaded as a file chosen in the dialog is, and the dialog then starts from it.
    // systemName: the name's bytes where they are no text (see TPicture::LoadFromFile).
    void OpenPictureFile(const QString& fileName, const QByteArray& systemName = {});

    // DiagramZoom.cpp: the zoom keys (Ctrl+plus, Ctrl+minus, Ctrl+0 for 100 %, Ctrl+9 for the
    // whole picture), each about the middle of the visible part.
    void ZoomIn();
    void ZoomOut();
    void ZoomToActualSize();
    void ZoomToWholePicture();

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

    // DiagramPointEdit.cpp: points fixed where they are seen. Shift with a press on a mark of the
    // current series (within kMarkHitRadius picture pixels) takes it: let go where it was pressed,
    // it selects the mark's row (further marks join it); dragged, the mark follows the pointer and
    // its row gets the values of the pixel it is let go at. True when the press took a mark.
    static constexpr int kMarkHitRadius = 4;
    bool MarkPress(Qt::MouseButton button, Qt::KeyboardModifiers shift, zelmora::ViewPixel at);
    void MarkDragTo(zelmora::ViewPixel at);
    void MarkRelease(zelmora::ViewPixel at);
    // Ctrl+Delete: the selected rows of the current series are removed, the rows below moving up.
    void RemoveSelectedRows();

    // DiagramStraighten.cpp: straightening a rotated scan or a photographed page before
    // calibrating. Ctrl+R in scale entry shows the plot frame's corners as handles (those last
    // confirmed on the picture, or found around the pointer or the middle of the view, else
    // placed by four clicks); they are dragged, or
    // picked with Tab and moved with the arrow keys, Enter straightens the picture and Escape
    // gives up. With a straightened picture, Ctrl+R (or Ctrl+Z in scale entry) brings the original
    // back. A press, a pointer move or a key the corners take goes no further.
    void StraightenKey();
    bool CornerPress(Qt::MouseButton button, zelmora::ViewPoint at);
    void CornerDragTo(zelmora::ViewPixel at);
    void CornerRelease();
    bool CornerKeyDown(int key, Qt::KeyboardModifiers shift);
    // The handles shown, and the step that made the picture shown, for the tests.
    const std::optional<zelmora::CornerHandles>& Corners() const { return cornerEdit; }
    const std::optional<zelmora::Straightening>& Straightened() const { return straightening; }
    QLabel& StraightenHint() { return *straightenHint; }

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
    void LoadPictureFile(const QString& fileName, const QByteArray& systemName = {});
    // A PDF file: its only page, or the page and resolution asked for, at the resolution chosen
    // last.
    void LoadPdfPage(const QString& fileName);
    // Drops the picture and loads a new one, which came from `origin`: on a failure the view shows
    // none.
    void ReplacePicture(const std::function<void(TPicture&)>& load, const PictureOrigin& origin);
    void SizeViewToPicture();
    // A new picture: the zoom back to 100 % and the view the picture's size.
    void ShowAtActualSize();
    // A pointer move over the view's pixel (X, Y): the pointer's handlers get the picture pixel
    // under it.
    void ViewMouseMove(int X, int Y);
    // Moves the pointer to picture pixel (X, Y) as a pointer move there would.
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
    // The work's series come as the tables given, their grids filled and their marks read; its
    // picture as decoded, and straightened where the work's picture was.
    void RestoreWork(const zelmora::Work& work, std::unique_ptr<TPicture> decoded,
                     std::unique_ptr<TPicture> straightened,
                     std::vector<std::unique_ptr<PointTable>> tables, const QString& workFile);
    void SaveWorkTo(const QString& fileName);
    // After the view moved under a pointer that stands still: the magnifier and the readout
    // follow the pixel now under it.
    void FollowPointer();
    // DiagramZoom.cpp: Ctrl+wheel over the view.
    void WireZoom();
    // Zooms to `to`, keeping the picture's point under `at` (in the visible part) in place as far
    // as the picture's edges let it.
    void ZoomAbout(zelmora::Zoom to, QPoint at);
    // The zoom beside the load button, hidden at 100 %.
    void ShowZoom();
    // DiagramTable.cpp
    void DataClick(int X, int Y);
    // DiagramTrace.cpp: Ctrl with a data click finds the symbols like the one under the pointer,
    // or follows the curve there, and appends the points; with columns, only those between them
    // (a Ctrl+drag).
    void TraceClick(int X, int Y, std::optional<std::pair<double, double>> columns = std::nullopt);
    // DiagramFit.cpp: the fitted curve and the points of the last fit, in the function colour.
    void DrawFitOverlay(TCanvas& canvas);
    // DiagramStraighten.cpp
    void SetUpStraighten();
    // The plot frame around the pointer, else around the middle of the part of the picture in
    // view.
    std::optional<zelmora::PlotFrame> FrameInView();
    void ConfirmStraighten();
    void UndoStraighten();
    // Shows the straightened picture made by `step` from the picture shown, which is kept for the
    // way back.
    void ApplyStraighten(const zelmora::Straightening& step,
                         std::unique_ptr<TPicture> straightened);
    // The corners' handles go.
    void EndCornerEdit();
    // A new picture: no handles, no straightening, no original kept.
    void ForgetStraightening();
    void ShowCornerHint();
    // The hint at the bottom-left corner of the view, as wide as the view lets it be.
    void PlaceCornerHint();
    // The view after the picture changed its size and pixels.
    void ShowNewPixels();
    std::array<std::int32_t, 4> Markers() const;
    void SetMarkers(const std::array<std::int32_t, 4>& markers);
    void DrawCornerHandles(TCanvas& canvas);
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
    // Asks for a repaint of the largest mark's box at the picture pixel.
    void RepaintMarkAt(zelmora::ViewPixel pixel);
    void ScrollToMark(int row);
    void DrawMarkerLines(TCanvas& canvas);
    void DrawPointMarks(TCanvas& canvas);
    // DiagramAxes.cpp
    void WireAxes();
    // The proposal's bar at the view's top-right corner, as wide as the view lets it be.
    void PlaceAxesBar();
    // The proposal on the view (the ticks found, the labels read, the chosen markers' lines) and
    // on the rulers (the chosen markers).
    void DrawAxesProposal(TCanvas& canvas);
    // `position` gives the ruler coordinate a picture column (row) is drawn beside.
    void DrawAxesProposalOnRuler(TCanvas& canvas, bool alongX,
                                 const std::function<int(std::int32_t)>& position);

    std::unique_ptr<Ui::TDiagramForm> ui;
    std::unique_ptr<TPicture> picture;
    // While the picture shown is straightened: the picture as it came, the step, and the markers
    // before and just after it, so that the way back restores markers left as they were.
    std::unique_ptr<TPicture> originalPicture;
    std::optional<zelmora::Straightening> straightening;
    std::array<std::int32_t, 4> markersBeforeStraighten{};
    std::array<std::int32_t, 4> markersAfterStraighten{};
    // The corners last confirmed on this picture, which the next Ctrl+R offers again.
    std::optional<std::array<zelmora::FramePoint, 4>> confirmedCorners;
    // The corners' handles while they are shown, and whether the picked one is being dragged.
    std::optional<zelmora::CornerHandles> cornerEdit;
    bool cornerDragged = false;
    QLabel* straightenHint = nullptr;
    zelmora::Zoom zoom;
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
    // A mark being dragged: its row, and whether it has left the pixel it was pressed at.
    struct MarkDrag {
        int row;
        bool moved;
    };
    std::optional<MarkDrag> markDrag;
    // The rows Shift+clicks on their marks selected, while the selection is theirs.
    std::set<int> markPicked;
    std::unique_ptr<SeriesList> series;
    QTabBar* seriesTabs = nullptr;
    // The axes read by the last Ctrl+L while its proposal is shown; the label reader, opened at
    // the first Ctrl+L (nothing when its data is missing).
    std::optional<zelmora::AxesReading> axesProposal;
    std::unique_ptr<zelmora::LabelReader> labelReader;
    bool labelReaderOpened = false;
    QWidget* axesBar = nullptr;
    class QLabel* axesBarText = nullptr;
    class QPushButton* axesBarAccept = nullptr;
    // Grids of removed series, hidden, for the next new ones.
    std::vector<TStringGrid*> spareGrids;
};
