// The files window's controls, captions and font.
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "inspect/disk_band.h"
#include "inspect/files_window.h"

// Creates each control as a child of this window, so Qt deletes it with the window, then connects
// the signals to the handlers. The class gives the control pointers no initial value, so this has
// to run before other code touches one.
void FilesWindow::buildLayout() {
    LblPartition = new QLabel(this);
    LblPartition->setObjectName(QStringLiteral("LblPartition"));
    LblPartition->setAccessibleName(QStringLiteral("分区"));
    LblPartition->setWordWrap(true);

    TreeFiles = new QTreeWidget(this);
    TreeFiles->setObjectName(QStringLiteral("TreeFiles"));
    TreeFiles->setAccessibleName(QStringLiteral("文件夹"));
    // Qt measures one row and uses its height for the rest, which keeps large folders quick to lay
    // out. It holds only while the rows are equally tall.
    TreeFiles->setUniformRowHeights(true);
    // The labels also fix the number and order of the columns, so code that fills a row must give
    // its texts in this order.
    TreeFiles->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("大小"),
                                QStringLiteral("修改时间"), QStringLiteral("编号"),
                                QStringLiteral("状态")});
    // Columns follow their contents and the last is not stretched, so a long name makes the tree
    // scroll sideways.
    TreeFiles->header()->setStretchLastSection(false);
    TreeFiles->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(TreeFiles, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { TreeFilesExpand(item); });
    // Also emitted when the keyboard moves the selection or the selection is cleared; it carries
    // no item, so the handler must look up the selection itself.
    connect(TreeFiles, &QTreeWidget::itemSelectionChanged, this, [this] { TreeFilesChange(); });
    connect(TreeFiles, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { TreeFilesActivate(item); });

    LblFile = new QLabel(this);
    LblFile->setObjectName(QStringLiteral("LblFile"));
    LblFile->setAccessibleName(QStringLiteral("选中的文件"));
    LblFile->setWordWrap(true);

    LstRuns = new QTreeWidget(this);
    LstRuns->setObjectName(QStringLiteral("LstRuns"));
    LstRuns->setAccessibleName(QStringLiteral("文件的扇区段"));
    LstRuns->setRootIsDecorated(false);
    LstRuns->setUniformRowHeights(true);
    LstRuns->setHeaderLabels({QStringLiteral("首扇区"), QStringLiteral("扇区数"),
                              QStringLiteral("文件内偏移"), QStringLiteral("字节数"),
                              QStringLiteral("流")});
    LstRuns->header()->setStretchLastSection(false);
    LstRuns->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    LstRuns->setMaximumHeight(140);
    connect(LstRuns, &QTreeWidget::itemClicked, this, [this] { LstRunsClick(); });
    connect(LstRuns, &QTreeWidget::itemActivated, this, [this] { LstRunsClick(); });

    LblBand = new QLabel(QStringLiteral("文件在磁盘上的位置"), this);
    LblBand->setObjectName(QStringLiteral("LblBand"));
    PnlBand = new DiskBand(this);
    PnlBand->setObjectName(QStringLiteral("PnlBand"));
    PnlBand->setAccessibleName(LblBand->text());
    LblBand->setBuddy(PnlBand);

    LblUnreadable = new QLabel(this);
    LblUnreadable->setObjectName(QStringLiteral("LblUnreadable"));
    LblUnreadable->setAccessibleName(QStringLiteral("无法读取的扇区"));
    LblUnreadable->setWordWrap(true);
    LblUnreadable->setStyleSheet(QStringLiteral("color: red"));
    // A hidden widget takes no room in the layout, so the line costs no height until it is shown.
    LblUnreadable->hide();

    auto* column = new QVBoxLayout(this);
    column->addWidget(LblPartition);
    // The one stretch factor: spare height goes to the tree, while the run list keeps to its 140
    // pixels and scrolls.
    column->addWidget(TreeFiles, 1);
    column->addWidget(LblFile);
    column->addWidget(LstRuns);
    column->addWidget(LblBand);
    column->addWidget(PnlBand);
    column->addWidget(LblUnreadable);
}
