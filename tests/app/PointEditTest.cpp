// Points fixed where they are seen, through the real window: a Shift+click on a mark selects its
// row, a Shift+drag moves its point, Delete clears and Ctrl+Delete removes the selected rows; the
// cells, the marks on the screen and the undo history after each.

#include "app/MarkLooks.h"
#include "support/ModalAnswer.h"
#include "support/WindowFixture.h"
#include "ui_Diagram.h"

#include "SeriesList.h"
#include "platform/TStringGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <set>
#include <string>
#include <vector>

namespace {

class PointEditTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        QImage picture(400, 300, QImage::Format_RGB888);
        picture.fill(Dark);
        const QString path = folder.filePath("dark.bmp");
        ASSERT_TRUE(picture.save(path));
        Load(path);
        CalibrateTenByTen();
        for (const auto& [a, b] : {std::pair{1, 1}, {4, 4}, {7, 7}, {8, 2}}) {
            ClickPoint(a, b);
        }
    }
    TStringGrid& Grid() { return window->Series().Current().Grid(); }
    QImage View() { return Shown(form().PaintBox1); }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int r = 1; r < Grid().RowCount(); ++r) {
            rows.push_back((Grid().Cells(0, r) + ';' + Grid().Cells(1, r)).toStdString());
        }
        return rows;
    }
    std::set<int> Selected() {
        std::set<int> rows;
        for (const TStringGrid::RowSpan& span : Grid().SelectedRows()) {
            for (int r = span.first; r <= span.last; ++r) {
                rows.insert(r);
            }
        }
        return rows;
    }
    void ShiftClick(QPoint at) { ClickView(at.x(), at.y(), Qt::LeftButton, Qt::ShiftModifier); }
};

const std::vector<std::string> kFour{"1;1", "4;4", "7;7", "8;2"};

TEST_F(PointEditTest, AShiftClickOnAMarkSelectsItsRowAndOneBesideAMarkAddsAPoint) {
    // Within four pixels of the mark at (4, 4), nearer to it than to any other.
    ShiftClick(TenByTenPixel(4, 4) + QPoint(3, -2));
    EXPECT_EQ(Rows(), kFour);
    EXPECT_EQ(Selected(), std::set<int>({2}));
    EXPECT_TRUE(ShowsMark(View(), TenByTenPixel(4, 4), SelectedMark));
    // Further marks join the selection.
    ShiftClick(TenByTenPixel(8, 2));
    EXPECT_EQ(Selected(), std::set<int>({2, 4}));
    // A selection of the user's own starts anew.
    Grid().clearSelection();
    Grid().setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
    ShiftClick(TenByTenPixel(7, 7));
    EXPECT_EQ(Selected(), std::set<int>({3}));
    // Five pixels away from every mark, a Shift+click is a click.
    ShiftClick(TenByTenPixel(7, 7) + QPoint(5, 0));
    ASSERT_EQ(Rows().size(), 5u);
    EXPECT_EQ(Rows().back(), "7.5;7");
}

TEST_F(PointEditTest, AShiftDragMovesThePointWhereTheMarkIsLetGoAsOneStep) {
    const QPoint from = TenByTenPixel(4, 4);
    const QPoint to = TenByTenPixel(5, 6) + QPoint(3, 0);
    driver::DragOnView(*window, from + QPoint(1, 1), to, Qt::ShiftModifier);
    // The texts a click at the pixel writes.
    EXPECT_EQ(Rows(), std::vector<std::string>({"1;1", "5.3;6", "7;7", "8;2"}));
    QImage view = View();
    EXPECT_TRUE(Bare(view, from));
    EXPECT_TRUE(ShowsMark(view, to, Mark));
    Key(form().LoadButton, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(), kFour);
    view = View();
    EXPECT_TRUE(ShowsMark(view, from, Mark));
    EXPECT_TRUE(Bare(view, to));
    // The one click before the drag is the next step back.
    Key(form().LoadButton, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(), std::vector<std::string>({"1;1", "4;4", "7;7"}));
}

// Gathers the parts of a widget painted while it lives.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~PaintedRegion() override { widget_->removeEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

private:
    QWidget* widget_;
};

void SendMouse(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held,
                      Qt::ShiftModifier);
    QApplication::sendEvent(view, &event);
}

TEST_F(PointEditTest, WhileAMarkIsDraggedOnlyItsOldAndNewBoxesArePainted) {
    const QPoint from = TenByTenPixel(4, 4);
    const QPoint to = TenByTenPixel(6, 5);
    QWidget* view = form().PaintBox1;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QRegion painted;
    {
        PaintedRegion spy(view);
        SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
        SendMouse(view, QEvent::MouseMove, to, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        painted = spy.region;
    }
    const int reach = SelectedMark.arm + 2;
    auto box = [reach](QPoint at) {
        return QRegion(QRect(at - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1)));
    };
    EXPECT_FALSE(painted.isEmpty());
    EXPECT_TRUE((painted - box(from) - box(to)).isEmpty());
    EXPECT_TRUE(ShowsMark(View(), to, Mark));
    SendMouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_EQ(Rows(), std::vector<std::string>({"1;1", "6;5", "7;7", "8;2"}));
}

TEST_F(PointEditTest, DeleteClearsAndCtrlDeleteRemovesTheSelectedRows) {
    QWidget* view = form().PaintBox1;
    ShiftClick(TenByTenPixel(4, 4));
    ShiftClick(TenByTenPixel(8, 2));
    view->setFocus();
    Key(view, Qt::Key_Delete);
    EXPECT_EQ(Rows(), std::vector<std::string>({"1;1", ";", "7;7", ";"}));
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Rows(), kFour);

    // Ctrl+Delete in the view: the rows below move up, one step.
    Grid().clearSelection();
    ShiftClick(TenByTenPixel(1, 1));
    ShiftClick(TenByTenPixel(7, 7));
    Key(view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Rows(), std::vector<std::string>({"4;4", "8;2"}));
    QImage shown = View();
    EXPECT_TRUE(Bare(shown, TenByTenPixel(1, 1)));
    EXPECT_TRUE(ShowsMark(shown, TenByTenPixel(4, 4), Mark));
    // The next click fills a new row at the end, as the table is in x order again.
    ClickPoint(9, 9);
    EXPECT_EQ(Rows().back(), "9;9");
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    Key(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(), kFour);

    // In the table, by the key and by its menu; removing every row leaves one empty row.
    TStringGrid& grid = Grid();
    grid.setFocus();
    grid.setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 1), true);
    Key(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Rows(), std::vector<std::string>({"1;1", "8;2"}));
    grid.setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                            grid.viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(grid.viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* remove = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::fromUtf8("Kijelölt sorok törlése")) {
            remove = action;
        }
    }
    ASSERT_NE(remove, nullptr);
    menu->close();
    remove->trigger();
    EXPECT_EQ(Rows(), std::vector<std::string>({";"}));
    Key(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(), std::vector<std::string>({"1;1", "8;2"}));
}

TEST_F(PointEditTest, AtAZoomAMarkIsTakenWhereItIsSeen) {
    Key(form().LoadButton, Qt::Key_Plus, Qt::ControlModifier);
    Key(form().LoadButton, Qt::Key_Plus, Qt::ControlModifier);
    // 200 %: the picture pixel (p) is seen at view pixels 2p and 2p + 1.
    const QPoint mark = TenByTenPixel(4, 4) * 2 + QPoint(1, 1);
    ShiftClick(mark + QPoint(6, 0));
    EXPECT_EQ(Selected(), std::set<int>({2}));
    ShiftClick(mark + QPoint(10, 0));
    EXPECT_EQ(Rows().size(), 5u);
}

} // namespace
