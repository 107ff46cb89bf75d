// The work file: the picture, the calibration, every series and the fit saved together, and
// opened again into the same window.

#include "Diagram.h"

#include "ui_Diagram.h"

#include "PointTable.h"
#include "SeriesList.h"
#include "StraightenedPicture.h"
#include "WholeFile.h"

#include "core/Exception.h"
#include "platform/BusyCursor.h"
#include "platform/TApplication.h"
#include "platform/TPicture.h"
#include "platform/TScrollView.h"
#include "platform/TStringGrid.h"
#include "platform/VersionInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <future>
#include <utility>

namespace {

// The whole work file must fit in memory beside the picture it holds.
constexpr qint64 kMaxWorkFileBytes = qint64(zelmora::WorkFile::kMaxPictureBytes) +
                                     qint64(zelmora::WorkFile::kMaxManifestBytes) + (1 << 20);

// Names the file as the subject of a refusal's sentence. OpenWorkFile also adds a word to it to
// name the work's picture or its straightened picture in their own refusals.
QString WorkFileText(const QString& fileName) {
    return QStringLiteral("A(z) „%1” munkafájl").arg(QDir::toNativeSeparators(fileName));
}

// Always throws, so callers need no return after it. The template supplies the final full stop, so
// `reason` comes without one. Both texts go in with a single arg call, which keeps a "%1" or "%2"
// inside a file name from being taken for a placeholder.
[[noreturn]] void RefuseWorkFile(const QString& fileName, const QString& reason) {
    throw zelmora::Exception(QStringLiteral("%1 nem nyitható meg: %2.")
                                 .arg(WorkFileText(fileName), reason)
                                 .toStdString());
}

// Reads the file in one piece or refuses it. The checks run from the most basic to the most
// specific, so that a missing file, a folder, an oversized file and one that cannot be opened each
// get their own reason.
std::string ReadWorkFileBytes(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.exists()) {
        RefuseWorkFile(fileName, QStringLiteral("a fájl nem található"));
    }
    if (!info.isFile()) {
        RefuseWorkFile(fileName, QStringLiteral("ez nem fájl"));
    }
    // The size is checked before the buffer below is allocated, so an enormous file is refused
    // without its memory ever being asked for.
    if (info.size() > kMaxWorkFileBytes) {
        RefuseWorkFile(fileName, QStringLiteral("a fájl túl nagy (%1 bájt) ahhoz, hogy munkafájl "
                                                "legyen")
                                     .arg(info.size()));
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        RefuseWorkFile(fileName,
                       QStringLiteral("a fájl nem nyitható meg (%1)").arg(file.errorString()));
    }
    std::string bytes(static_cast<std::size_t>(info.size()), '\0');
    // A short read counts as a failure too, for instance when the file has shrunk since its size
    // was taken; otherwise the tail of the buffer would stay zero bytes.
    if (file.read(bytes.data(), info.size()) != info.size()) {
        RefuseWorkFile(fileName,
                       QStringLiteral("hiba a fájl olvasása közben (%1)").arg(file.errorString()));
    }
    return bytes;
}

// The picture decoded on a thread of its own; `name` begins a refusal's message.
std::future<std::unique_ptr<TPicture>> DecodedAside(zelmora::Work::Picture kept,
                                                    const QString& name) {
    // The thread owns its copies of the record and the name, so the caller's may go. An exception
    // thrown while decoding is kept in the future and comes out at get(). Destroying such a future
    // waits for the thread, so leaving OpenWorkFile early still lets the decoding finish.
    return std::async(std::launch::async, [kept = std::move(kept), name] {
        auto shown = std::make_unique<TPicture>();
        QByteArray bytes = QByteArray::fromStdString(kept.bytes);
        // A page number above zero marks a page of a PDF, counted from 1; otherwise the bytes are
        // a picture file whose kind is told by the suffix.
        if (kept.pdfPage > 0) {
            shown->LoadFromPdfBytes(bytes, kept.pdfPage, kept.pdfResolution, name);
        } else {
            shown->LoadFromBytes(std::move(bytes), QString::fromStdString(kept.suffix), name);
        }
        return shown;
    });
}

// The decoded picture and the one straightened from it by `step`, both made on a thread of their
// own; `name` begins a refusal's message.
using Pictures = std::pair<std::unique_ptr<TPicture>, std::unique_ptr<TPicture>>;
std::future<Pictures> StraightenedAside(std::future<std::unique_ptr<TPicture>> decoded,
                                        const zelmora::Straightening& step, const QString& name) {
    // This thread waits for the decoding, so the window's thread has only one future to wait for.
    // A failed decoding is rethrown by decoded.get() and passes on through the new future. The
    // lambda is mutable because get() changes the future it holds.
    return std::async(std::launch::async, [decoded = std::move(decoded), step, name]() mutable {
        Pictures pictures{decoded.get(), nullptr};
        pictures.second = app::StraightenedPicture(*pictures.first, step, name);
        return pictures;
    });
}

// A grid of a new series holds the header and one empty row; it gets the rows of a kept series.
void FillGrid(TStringGrid& grid, const std::vector<std::pair<std::string, std::string>>& rows) {
    // One row more than the series has, for the header in row 0: three kept rows make four grid
    // rows, filled from 1 to 3.
    grid.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        grid.SetCells(0, row, QString::fromStdString(rows[i].first));
        grid.SetCells(1, row, QString::fromStdString(rows[i].second));
    }
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

void TDiagramForm::SaveWorkClick() {
    if (workFileName.isEmpty()) {
        SaveWorkAsClick();
        return;
    }
    SaveWorkTo(workFileName);
}

// Proposes the present file if there is one. Cancelling writes nothing and keeps the present name,
// since only SaveWorkTo changes it.
void TDiagramForm::SaveWorkAsClick() {
    if (!workFileName.isEmpty()) {
        WorkDialog1.SetFileName(workFileName);
    }
    if (!WorkDialog1.Execute(this)) {
        return;
    }
    SaveWorkTo(WorkDialog1.FileName());
}

void TDiagramForm::SaveWorkTo(const QString& fileName) {
    // A cell still being edited is committed first, or CurrentWork would save its old text.
    CurrentGrid().CommitEdit();
    app::WriteWholeFile(fileName, zelmora::WorkFile::Bytes(CurrentWork()));
    // The name and the saved marks change only after the write has returned: if it throws, the
    // points still count as unsaved and the next save goes to the earlier file.
    workFileName = fileName;
    for (int i = 0; i < series->Count(); ++i) {
        series->At(i).MarkSaved();
    }
}

// Gathers the state from the widgets and members without changing them. RestoreWork is its
// counterpart: a value added here must be put back there.
zelmora::Work TDiagramForm::CurrentWork() const {
    zelmora::Work work;
    if (const std::optional<TVersionRecord> version = platform::ProgramVersion()) {
        work.programVersion = std::to_string(version->major) + "." + std::to_string(version->minor);
    }
    // The work file keeps the picture as it came, and the straightening that redoes the one
    // shown.
    if (straightening) {
        // Whenever `straightening` is set, originalPicture must be too, as it is dereferenced
        // here. The step is added afterwards because this assignment sets the whole picture
        // record.
        work.picture = pictureOrigin.ForWork(*originalPicture);
        work.picture->straightening = straightening;
    } else if (picture && !picture->Empty()) {
        work.picture = pictureOrigin.ForWork(*picture);
    }
    // The order, x minimum, x maximum, y minimum, y maximum, holds for the markers and the scale
    // texts alike; RestoreWork reads the texts back by index.
    work.markers = {calibration.xMinPixel, calibration.xMaxPixel, calibration.yMinPixel,
                    calibration.yMaxPixel};
    work.scaleTexts = {Utf8(ui->xmin->text()), Utf8(ui->xmax->text()), Utf8(ui->ymin->text()),
                       Utf8(ui->ymax->text())};
    work.xAxisLog = ui->xAxisLog->isChecked();
    work.yAxisLog = ui->yAxisLog->isChecked();
    work.dataEntry = ui->DataSet->isChecked();
    work.series.clear();
    for (int i = 0; i < series->Count(); ++i) {
        const PointTable& table = series->At(i);
        zelmora::Work::Series kept{Utf8(table.Name()), {}};
        // Row 0 is the header. The cells are kept as text, not as numbers, so half-filled or
        // unreadable rows come back as they were typed.
        for (int row = 1; row < table.RowCount(); ++row) {
            kept.rows.emplace_back(Utf8(table.Grid().Cells(0, row)),
                                   Utf8(table.Grid().Cells(1, row)));
        }
        work.series.push_back(std::move(kept));
    }
    work.currentSeries = series->CurrentIndex();
    // The list starts at degree 1, so index 2 is degree 3; RestoreWork subtracts the one again.
    work.fit.degree = ui->PolinomDegree->currentIndex() + 1;
    work.fit.colour = Utf8(ui->Shape1->BrushColor().name());
    work.fit.descending = ui->CoeffOrder->isChecked();
    // An empty list is passed over because splitting an empty text would still give one empty
    // line.
    if (const QString list = ui->Memo1->toPlainText(); !list.isEmpty()) {
        for (const QString& line : list.split(QLatin1Char('\n'))) {
            work.fit.listLines.push_back(Utf8(line));
        }
    }
    work.fit.coefficients = coefficients;
    work.fit.x = fitX;
    work.fit.y = fitY;
    work.zoomNumerator = zoom.Numerator();
    work.zoomDenominator = zoom.Denominator();
    const QPoint scrolled = ui->ScrollBox1->Position();
    work.scrollX = scrolled.x();
    work.scrollY = scrolled.y();
    return work;
}

void TDiagramForm::OpenWorkFile(const QString& fileName) {
    // A value still being typed must be in the table before the question of unsaved points is put.
    CurrentGrid().CommitEdit();
    if (series->HasUnsavedPoints() &&
        TApplication::MessageBox(
            this,
            QStringLiteral("A táblázatban mentetlen pontok vannak. Biztosan megnyitja a(z) „%1” "
                           "munkafájlt?")
                .arg(QDir::toNativeSeparators(fileName)),
            windowTitle(),
            TApplication::MB_YESNO | TApplication::MB_ICONQUESTION) != TApplication::IDYES) {
        return;
    }
    const BusyCursor busy;
    // Everything is read and decoded before anything of the present work changes: the picture on
    // a thread of its own while the manifest is read and the series' cells go into grids not yet
    // shown.
    const std::string bytes = ReadWorkFileBytes(fileName);
    const QString pictureName = WorkFileText(fileName) + QStringLiteral(" képe");
    std::optional<zelmora::Work::Picture> ahead = zelmora::WorkFile::PictureAhead(bytes);
    // Copied out now, because the record is moved to the thread just below while Read still needs
    // the suffix.
    const std::string suffixAhead = ahead ? ahead->suffix : std::string();
    std::future<std::unique_ptr<TPicture>> decoded;
    if (ahead) {
        decoded = DecodedAside(std::move(*ahead), pictureName);
    }
    zelmora::Work work;
    try {
        work = zelmora::WorkFile::Read(bytes, suffixAhead);
    } catch (const zelmora::Exception& error) {
        RefuseWorkFile(fileName, QString::fromUtf8(error.what()));
    }
    // Three cases: no picture drops what was decoded ahead; a picture that comes with bytes is
    // decoded anew; one without bytes is the entry read ahead, whose decoding stands.
    if (!work.picture) {
        // The manifest names no picture: an entry beside it is none of the work's.
        decoded = {};
    } else if (!work.picture->bytes.empty()) {
        // The manifest named another entry than the one read ahead, or a PDF's page. Only the
        // bytes go to the thread: the rest of the picture's record stays for the work.
        zelmora::Work::Picture named = *work.picture;
        work.picture->bytes.clear();
        decoded = DecodedAside(std::move(named), pictureName);
    }
    std::future<Pictures> straightenedAside;
    if (work.picture && work.picture->straightening) {
        // `decoded` gives up its result here and is no longer valid, which is why
        // straightenedAside is asked first when the pictures are collected.
        straightenedAside = StraightenedAside(std::move(decoded), *work.picture->straightening,
                                              WorkFileText(fileName) +
                                                  QStringLiteral(" kiegyenesített képe"));
    }
    std::vector<std::unique_ptr<PointTable>> tables;
    for (std::size_t i = 0; i < work.series.size(); ++i) {
        TStringGrid& grid = TakeGrid();
        FillGrid(grid, work.series[i].rows);
        tables.push_back(
            series->MakeTable(grid, FromUtf8(work.series[i].name), static_cast<int>(i)));
        WireMarksOf(*tables.back());
        // Reported once the rows are filled and the marks wired; the count is that of the rows
        // without the header.
        PointTableRowsChanged(*tables.back(), 1, tables.back()->RowCount() - 1);
    }
    Pictures shown;
    try {
        if (straightenedAside.valid()) {
            shown = straightenedAside.get();
        } else if (decoded.valid()) {
            shown.first = decoded.get();
        }
    } catch (...) {
        // The tables end with this scope, but their grids are kept as spares, so a picture that
        // cannot be decoded does not lose them.
        for (const std::unique_ptr<PointTable>& table : tables) {
            spareGrids.push_back(&table->Grid());
        }
        throw;
    }
    RestoreWork(work, std::move(shown.first), std::move(shown.second), std::move(tables),
                fileName);
}

// Puts a fully read work into the window. `decoded` is null for a work without a picture, and
// `straightened` is null unless the work holds a straightening step.
void TDiagramForm::RestoreWork(const zelmora::Work& work, std::unique_ptr<TPicture> decoded,
                               std::unique_ptr<TPicture> straightened,
                               std::vector<std::unique_ptr<PointTable>> tables,
                               const QString& workFile) {
    pictureOrigin =
        work.picture ? PictureOrigin::OfWorkFile(workFile, FromUtf8(work.picture->fileName),
                                                 FromUtf8(work.picture->suffix),
                                                 work.picture->pdfPage, work.picture->pdfResolution)
                     : PictureOrigin();
    ForgetStraightening();
    picture = std::move(decoded);
    plotFrames.Forget();
    if (straightened) {
        // The markers kept are the straightened picture's; the way back carries them along.
        const zelmora::Straightening& step = *work.picture->straightening;
        // `picture` is still the unstraightened one here, and its size is what the conversion
        // needs, so this must come before ApplyStraighten.
        markersBeforeStraighten =
            step.MarkersToOriginal(work.markers, picture->Width(), picture->Height());
        markersAfterStraighten = work.markers;
        ApplyStraighten(step, std::move(straightened));
        confirmedCorners = step.corners;
    }
    // The zoom is set before the view is sized, since SizeViewToPicture reckons with it. It is
    // kept as a fraction, so 3 over 2 comes back as exactly 150 %.
    zoom = zelmora::Zoom(work.zoomNumerator, work.zoomDenominator);
    ShowZoom();
    SizeViewToPicture();
    OpenDialog1.SetFileName(workFile);
    workFileName = workFile;

    SetMarkers(work.markers);
    ui->xmin->setText(FromUtf8(work.scaleTexts[0]));
    ui->xmax->setText(FromUtf8(work.scaleTexts[1]));
    ui->ymin->setText(FromUtf8(work.scaleTexts[2]));
    ui->ymax->setText(FromUtf8(work.scaleTexts[3]));
    ui->xAxisLog->setChecked(work.xAxisLog);
    ui->yAxisLog->setChecked(work.yAxisLog);
    (work.dataEntry ? ui->DataSet : ui->AxisSet)->setChecked(true);

    // The grids of the series that go leave the window before the new ones are shown, so that
    // the window never has to make room for two tables.
    for (int i = 0; i < series->Count(); ++i) {
        series->At(i).Grid().hide();
    }
    const std::vector<TStringGrid*> gone = series->Replace(std::move(tables), work.currentSeries);
    // The replaced series' grids are kept as spares rather than deleted.
    spareGrids.insert(spareGrids.end(), gone.begin(), gone.end());

    ui->PolinomDegree->setCurrentIndex(work.fit.degree - 1);
    ui->Shape1->SetBrushColor(QColor(FromUtf8(work.fit.colour)));
    ui->CoeffOrder->setChecked(work.fit.descending);
    QStringList lines;
    for (const std::string& line : work.fit.listLines) {
        lines << FromUtf8(line);
    }
    ui->Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    coefficients = work.fit.coefficients;
    fitX = work.fit.x;
    fitY = work.fit.y;
    fitPixelsPlacedFor.reset();

    // The scroll position comes after SizeViewToPicture, because scroll bars hold a value within
    // their present range and would cut it to the old picture's.
    ui->ScrollBox1->SetPosition(QPoint(work.scrollX, work.scrollY));
    ui->xAxis->Invalidate();
    ui->yAxis->Invalidate();
    ui->PaintBox1->Invalidate();
    ui->MagniGlass->Invalidate();
}
