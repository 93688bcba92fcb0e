// The partition window's controls, captions and font.
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "inspect/disk_band.h"
#include "inspect/partition_window.h"

// Creates the controls as children of the window, connects the list's signals and stacks the
// controls in one column. The constructor connects the band's own signal afterwards, as PicDisk
// exists only once this has run.
void PartitionWindow::buildLayout() {
    LblTable = new QLabel(this);
    LblTable->setObjectName(QStringLiteral("LblTable"));
    // A long drive path and table id wrap rather than widen the window.
    LblTable->setWordWrap(true);

    LstPartitions = new QTreeWidget(this);
    LstPartitions->setObjectName(QStringLiteral("LstPartitions"));
    LstPartitions->setAccessibleName(QStringLiteral("分区"));
    // The list is flat, so the space for expand arrows is dropped.
    LstPartitions->setRootIsDecorated(false);
    LstPartitions->setUniformRowHeights(true);
    LstPartitions->setHeaderLabels(
        {QStringLiteral("编号"), QStringLiteral("起始"), QStringLiteral("结束"),
         QStringLiteral("扇区数"), QStringLiteral("大小"), QStringLiteral("类型"),
         QStringLiteral("名称"), QStringLiteral("文件系统"), QStringLiteral("卷标")});
    // Every column as wide as its widest text: a type reads whole, GUID and
    // name; the list scrolls sideways where the window is narrower.
    LstPartitions->header()->setStretchLastSection(false);
    LstPartitions->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A double click emits itemClicked first, so the main window moves to the partition's first
    // sector before the files are opened.
    connect(LstPartitions, &QTreeWidget::itemClicked, this, [this] { LstPartitionsClick(); });
    connect(LstPartitions, &QTreeWidget::itemActivated, this, [this] { LstPartitionsClick(); });
    connect(LstPartitions, &QTreeWidget::itemDoubleClicked, this,
            [this] { LstPartitionsDblClick(); });
    // A partition's line opens its files from its context menu too.
    LstPartitions->setContextMenuPolicy(Qt::CustomContextMenu);
    // Built once and owned by the list; the lambda below keeps the pointer, which stays valid as
    // long as the list does.
    auto* lineMenu = new QMenu(LstPartitions);
    lineMenu->setObjectName(QStringLiteral("LstPartitionsMenu"));
    lineMenu->addAction(QString::fromUtf8(kPartitionFilesCommand), this,
                        [this] { LstPartitionsDblClick(); });
    connect(LstPartitions, &QWidget::customContextMenuRequested, this,
            [this, lineMenu](const QPoint& at) {
                QTreeWidgetItem* line = LstPartitions->itemAt(at);
                // No menu over empty space, nor without an opener, when its one command would do
                // nothing.
                if (!line || !openFiles_) return;
                // LstPartitionsDblClick works on the current item, so the line under the pointer
                // has to become current before the command can run.
                LstPartitions->setCurrentItem(line);
                // An item view reports this point in the coordinates of its viewport; mapped
                // through the list itself, the menu would be off by the height of the header.
                lineMenu->popup(LstPartitions->viewport()->mapToGlobal(at));
            });

    LblPicture = new QLabel(QStringLiteral("分区图"), this);
    LblPicture->setObjectName(QStringLiteral("LblPicture"));
    PicDisk = new DiskBand(this);
    PicDisk->setObjectName(QStringLiteral("PicDisk"));
    // Taken from the label, so the accessible name and the visible caption stay the same.
    PicDisk->setAccessibleName(LblPicture->text());
    LblPicture->setBuddy(PicDisk);

    LblChecks = new QLabel(QStringLiteral("检查"), this);
    LblChecks->setObjectName(QStringLiteral("LblChecks"));
    LstChecks = new QListWidget(this);
    LstChecks->setObjectName(QStringLiteral("LstChecks"));
    LstChecks->setAccessibleName(LblChecks->text());
    LblChecks->setBuddy(LstChecks);
    LstChecks->setMaximumHeight(110);

    auto* column = new QVBoxLayout(this);
    column->addWidget(LblTable);
    // Spare height goes to the partitions; the checks are capped at 110 pixels and scroll beyond
    // that.
    column->addWidget(LstPartitions, 1);
    column->addWidget(LblPicture);
    column->addWidget(PicDisk);
    column->addWidget(LblChecks);
    column->addWidget(LstChecks);
}
