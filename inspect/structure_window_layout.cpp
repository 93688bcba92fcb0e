// The structure window's controls, captions and font.
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "inspect/structure_window.h"
#include "widgets/push_button.h"

// Each control gets the window as parent, so Qt deletes it with the window. The control pointers
// have no initial value in the class, so the constructor has to run this before any handler or
// description uses them.
void StructureWindow::buildLayout() {
    LblHeading = new QLabel(this);
    LblHeading->setObjectName(QStringLiteral("LblHeading"));
    LblHeading->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    LblOwner = new QLabel(this);
    LblOwner->setObjectName(QStringLiteral("LblOwner"));
    LblOwner->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    LblOwner->setWordWrap(true);
    // Must start hidden: fillOwnerText returns early when the text is unchanged, so a first empty
    // text would leave an empty label showing.
    LblOwner->hide();

    TreeFields = new QTreeWidget(this);
    TreeFields->setObjectName(QStringLiteral("TreeFields"));
    TreeFields->setAccessibleName(QStringLiteral("字段"));
    // The column order is the one itemOf fills; its tooltip with the raw bytes goes to column 3.
    TreeFields->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("偏移"),
                                 QStringLiteral("长度"), QStringLiteral("值"),
                                 QStringLiteral("含义")});
    TreeFields->setUniformRowHeights(true);
    // selectedField takes the first selected row as the only one, which holds in this mode.
    TreeFields->setSelectionMode(QAbstractItemView::SingleSelection);
    // Names, offsets, lengths and values as wide as their widest text (a
    // value shows 16 bytes at most); the meaning takes the rest.
    for (int column = 0; column < 4; ++column)
        TreeFields->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // fillTree blocks this signal while it rebuilds the rows, and so disables BtnFollow itself.
    connect(TreeFields, &QTreeWidget::itemSelectionChanged, this, [this] { TreeFieldsChange(); });
    // Activation reaches rows without a target too, whatever the state of BtnFollow;
    // BtnFollowClick checks for the target itself.
    connect(TreeFields, &QTreeWidget::itemActivated, this, [this] { BtnFollowClick(); });

    LblChecks = new QLabel(QStringLiteral("检查"), this);
    LblChecks->setObjectName(QStringLiteral("LblChecks"));
    LstChecks = new QListWidget(this);
    LstChecks->setObjectName(QStringLiteral("LstChecks"));
    LstChecks->setAccessibleName(LblChecks->text());
    LblChecks->setBuddy(LstChecks);
    LstChecks->setMaximumHeight(120);

    BtnFollow = new PushButton(QString::fromUtf8(kFollowCaption), this);
    BtnFollow->setObjectName(QStringLiteral("BtnFollow"));
    BtnFollow->setEnabled(false);
    connect(BtnFollow, &QPushButton::clicked, this, [this] { BtnFollowClick(); });

    auto* column = new QVBoxLayout(this);
    column->addWidget(LblHeading);
    column->addWidget(LblOwner);
    column->addWidget(TreeFields, 1);
    column->addWidget(LblChecks);
    column->addWidget(LstChecks);
    column->addWidget(BtnFollow, 0, Qt::AlignRight);
}
