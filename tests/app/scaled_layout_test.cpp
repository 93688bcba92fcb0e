// Both windows at the scale factor of the environment (QT_SCALE_FACTOR): the
// fixed layout grows as a whole, and no caption, value or hex view text is
// cut off by the control that holds it.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "find/find_form.h"
#include "inspect/files_window.h"
#include "inspect/partition_window.h"
#include "inspect/structure_window.h"
#include "platform/faulty_device_api.h"
#include "search/seek_form.h"
#include "tests/browser/form_fixture.h"
#include "tests/support/named_control.h"
#include "widgets/hex_grid.h"
#include "widgets/strict_scroll_bar.h"

namespace {

QString shownText(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// The room a control gives its text, and the text as drawn.
struct TextBox {
    QWidget* control;
    QString text;
    int room;
};

std::vector<TextBox> textBoxesOf(QWidget& window) {
    std::vector<TextBox> boxes;
    for (auto* label : window.findChildren<QLabel*>())
        boxes.push_back({label, label->text(), label->contentsRect().width()});
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty()) continue;  // the up-down arrows
        // A button's own size hint is its text plus the frame and indicator
        // its style draws around it.
        const int around = button->sizeHint().width() -
                           button->fontMetrics().horizontalAdvance(shownText(button->text()));
        boxes.push_back({button, shownText(button->text()), button->width() - around});
    }
    for (auto* group : window.findChildren<QGroupBox*>())
        boxes.push_back({group, group->title(), group->width() - 16});
    return boxes;
}

// The rows a text's ink covers, above (negative) and below its baseline, drawn
// at the screen's scale and given in pixels of the layout.
std::pair<double, double> inkRows(const QFont& font, const QString& text, double scale) {
    const int ascent = QFontMetrics(font).ascent();
    QImage image(QSize(QFontMetrics(font).horizontalAdvance(text) + 8, 4 * ascent) * scale,
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPointF(4, 2 * ascent), text);
    painter.end();
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 250) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {top / scale - 2 * ascent, (bottom + 1) / scale - 2 * ascent};
}

void expectEveryTextFits(QWidget& window, double scale) {
    for (const TextBox& box : textBoxesOf(window)) {
        const std::string name = box.control->objectName().toStdString();
        // A label that wraps shows whole where its lines fit its height.
        if (auto* label = qobject_cast<QLabel*>(box.control); label && label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height())
                << name << " \"" << box.text.toStdString() << '"';
            continue;
        }
        const QFontMetrics metrics = box.control->fontMetrics();
        EXPECT_LE(metrics.horizontalAdvance(box.text), box.room)
            << name << " \"" << box.text.toStdString() << '"';
        if (qobject_cast<QGroupBox*>(box.control)) continue;  // its title has the room above
        // Centred as the controls draw it, the ink stays inside the control.
        const int baseline = (box.control->height() - metrics.height()) / 2 + metrics.ascent();
        const auto [above, below] = inkRows(box.control->font(), box.text, scale);
        EXPECT_GE(baseline + above, 0) << name;
        EXPECT_LE(baseline + below, box.control->height()) << name;
    }
}

class ScaledLayout : public MainFormTest {
protected:
    double scale() const {
        const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
        return factor.isEmpty() ? 1.0 : factor.toDouble();
    }
};

TEST_F(ScaledLayout, TheMainWindowGrowsAsAWholeAndCutsNoText) {
    // A 2 TiB drive gives the widest values the panel shows.
    addDrive(0, 267349);
    TFmMain& fm = open();
    fm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fm));
    EXPECT_DOUBLE_EQ(fm.windowHandle()->devicePixelRatio(), scale());
    EXPECT_EQ(fm.size(), QSize(892, 604));  // in pixels of 96 DPI, at any scale
    EXPECT_EQ(fm.DrvSize->text(), "2199020382720Bytes");
    expectEveryTextFits(fm, scale());

    // The hex view's texts fit their columns: headers and the widest rows.
    fm.SclBar->setPosition(fm.SclBar->Max());
    ASSERT_GT(fm.Vst->model()->rowCount(), 0);
    const QFontMetrics metrics = fm.Vst->fontMetrics();
    for (int column = 0; column < 3; ++column) {
        const QString header = fm.Vst->model()->headerData(column, Qt::Horizontal).toString();
        const QString row = cell(fm.Vst->model()->rowCount() - 1, column);
        const int room = fm.Vst->columnWidth(column);
        EXPECT_LE(fm.Vst->horizontalHeader()->fontMetrics().horizontalAdvance(header), room)
            << header.toStdString();
        EXPECT_LT(metrics.horizontalAdvance(row), room) << row.toStdString();
    }
}

// Whether a drawn image has ink (dark pixels) in a rectangle given in pixels
// of the layout.
bool hasInk(const QImage& image, const QRect& area, double scale) {
    const QRect pixels =
        QRect(QPoint(area.left() * scale, area.top() * scale),
              QPoint((area.right() + 1) * scale - 1, (area.bottom() + 1) * scale - 1))
            .intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
}

// The 32 rows of a 512-byte sector and the header fill 599 of the view's
// 602 pixels: sector 0 shows whole, down to its boot signature, without a
// scroll, and the 16-pixel face is not clipped by the 18-pixel rows.
TEST_F(ScaledLayout, TheWholeSectorIsInViewWithoutScrolling) {
    addDrive(0, 16);
    device.drive(drivePathOf(0)).put(510, {0x55, 0xAA});
    TFmMain& fm = open();
    fm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fm));
    HexGrid& view = *fm.Vst;
    ASSERT_EQ(view.model()->rowCount(), 32);
    EXPECT_EQ(view.horizontalHeader()->height(), 23);
    const int last = 31;
    EXPECT_EQ(view.rowHeight(last), 18);
    EXPECT_EQ(view.verticalHeader()->length(), 32 * 18);

    QWidget& rows = *view.viewport();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);  // nothing to scroll to
    EXPECT_EQ(view.rowViewportPosition(0), 0);
    const QRect lastCell = view.visualRect(view.model()->index(last, 1));
    EXPECT_TRUE(rows.rect().contains(lastCell)) << lastCell.bottom() << " " << rows.height();
    EXPECT_EQ(view.indexAt(lastCell.center()).row(), last);
    // The rows' area lies inside the window, the header above it.
    const QRect inWindow(rows.mapTo(&fm, QPoint(0, 0)), rows.size());
    EXPECT_TRUE(fm.rect().contains(inWindow));
    EXPECT_EQ(inWindow.top(), 1 + view.frameWidth() + 23);
    EXPECT_EQ(cell(last, 0), "0000000001F0:");
    EXPECT_TRUE(cell(last, 1).endsWith("55 AA "));

    // Each text of the last row, and every character a row can show, centred
    // in its cell above the grid line as the view draws it, keeps its ink
    // inside the row.
    const QFontMetrics metrics = view.fontMetrics();
    const int room = lastCell.height();  // the row less its grid line
    EXPECT_EQ(room, 17);
    const int baseline = (room - metrics.height()) / 2 + metrics.ascent();
    QString everyCharacter;
    for (char c = 0x20; c < 0x7F; ++c) everyCharacter += QLatin1Char(c);
    for (const QString& text : {cell(last, 0), cell(last, 1), cell(last, 2), everyCharacter}) {
        const auto [above, below] = inkRows(view.font(), text, scale());
        EXPECT_GE(baseline + above, 0) << text.toStdString();
        EXPECT_LE(baseline + below, room) << text.toStdString();
    }
    // And it is drawn: the signature's row carries ink on the screen.
    const QImage shot = rows.grab().toImage();
    EXPECT_TRUE(hasInk(shot, lastCell.adjusted(2, 0, -2, 0), scale()));
}

TEST_F(ScaledLayout, TheSearchWindowCutsNoText) {
    addDrive(0, 16);
    TFmMain& fm = open();
    TFmSeekDisk seek(fm);
    seek.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&seek));
    EXPECT_EQ(seek.size(), QSize(452, 306));
    expectEveryTextFits(seek, scale());
}

}  // namespace

namespace {

// The windows beside the main one, on a drive with an MBR: their captions,
// headings, buttons and lines fit at every scale.
TEST_F(ScaledLayout, TheWindowsBesideTheMainOneCutNoText) {
    addDrive(0, 16);
    device.drive(drivePathOf(0))
        .put(446, {0x00, 0x20, 0x21, 0x00, 0x83, 0x34, 0x30, 0x04, 0x00, 0x08, 0x00, 0x00, 0x00,
                   0x00, 0x01, 0x00});
    device.drive(drivePathOf(0)).put(510, {0x55, 0xAA});
    TFmMain& fm = open();
    StructureWindow structure(fm);
    PartitionWindow partitions(fm);
    FilesWindow files(fm);
    structure.open();
    partitions.open();
    files.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&structure));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&partitions));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&files));
    EXPECT_EQ(structure.shown().kind, StructureKind::Mbr);
    ASSERT_EQ(partitions.shown().partitions.size(), 1u);
    // Its partition holds no file system: the longest line it says.
    EXPECT_EQ(files.partition(), 1u);
    expectEveryTextFits(structure, scale());
    expectEveryTextFits(partitions, scale());
    expectEveryTextFits(files, scale());
}

}  // namespace

namespace {

// The find's end on a disk with sectors it cannot read, the longest line it
// says, reads whole: broken over lines, not cut mid-word.
TEST_F(ScaledLayout, TheFindWindowSaysItsEndWhole) {
    addDrive(0, 40);
    for (std::uint64_t sector = 300000; sector < 300100; ++sector)
        device.drive(drivePathOf(0)).put(sector * 512, {'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'});
    FaultyDeviceApi faulty(device, parseFaultList("bad=1000-200999"));
    TFmMain fm(faulty, state);
    TFmFind find(fm);
    fm.show();
    find.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&find));
    control<QLineEdit>(find, "EdtPattern").setText(QStringLiteral("EFI PART"));
    find.BtnBeginClick();
    const QString status = control<QLabel>(find, "LblStatus").text();
    ASSERT_TRUE(status.contains(QStringLiteral("无法读取"))) << status.toStdString();
    expectEveryTextFits(find, scale());
}

}  // namespace
