#include "inspect/structure_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "disk/selected_drive.h"
#include "files/index_watch.h"
#include "inspect/drive_owners.h"
#include "inspect/owner_text.h"
#include "inspect/shown_words.h"
#include "inspect/stoppable_sector_source.h"
#include "inspect/structure_text.h"
#include "structures/describe.h"
#include "structures/model/reader_sector_source.h"
#include "widgets/hex_grid.h"

namespace {

constexpr int kOffsetRole = Qt::UserRole;
constexpr int kLengthRole = Qt::UserRole + 1;
constexpr int kTargetRole = Qt::UserRole + 2;

QTreeWidgetItem* itemOf(const Field& field) {
    auto* item =
        new QTreeWidgetItem({fieldName(field), QString::number(field.offset),
                             QString::number(field.length), shownRaw(field), fieldMeaning(field)});
    item->setData(0, kOffsetRole, field.offset);
    item->setData(0, kLengthRole, field.length);
    if (field.target) item->setData(0, kTargetRole, QVariant::fromValue<qulonglong>(*field.target));
    item->setData(0, Qt::AccessibleTextRole, fieldReading(field));
    item->setToolTip(3, QString::fromStdString(field.raw));
    for (const Field& child : field.children) item->addChild(itemOf(child));
    return item;
}

}  // namespace

StructureWindow::StructureWindow(BesideHost& host, QWidget* parent)
    : BesideWindow(host, "FmStructure", kStructureCaption, QSize(760, 520), parent),
      owners_(std::make_shared<DriveOwners>()),
      indexingTimer_(new QTimer(this)) {
    description_ = makeJob<Described>([this] { showLateDescription(); });
    indexingTimer_->setInterval(200);
    connect(indexingTimer_, &QTimer::timeout, this, [this] { showIndexing(); });
    buildLayout();
    connect(&host_.hexView(), &HexGrid::byteClicked, this,
            [this](std::uint32_t byte) { VstByteClick(byte); });
}

StructureWindow::~StructureWindow() {
    // A walk under way is awaited by nobody now: the job's end waits no longer for it.
    owners_->abandonBefore(UINT64_MAX);
}

void StructureWindow::opened(bool wasHidden) {
    if (wasHidden) describe(host_.sectorInView(), host_.bytesInView());
}

void StructureWindow::sectorShown(std::uint64_t lba, const std::vector<std::uint8_t>& bytes) {
    if (isVisible()) describe(lba, bytes);
}

void StructureWindow::driveSelected() {
    // A description of the drive before, still under way, is no longer
    // awaited: a box the new drive brings up may let its reply through first.
    driveSectors_.reset();
    awaited_.reset();
    ++selection_;
    owners_->abandonBefore(selection_);
}

void StructureWindow::describe(std::uint64_t lba, const std::vector<std::uint8_t>& bytes) {
    host_.hexView().clearHighlight();
    // A description of this very sector under way reads the sector itself:
    // the bytes the main view brought since would only begin it again.
    if (awaited_ != lba) request(lba, bytes);
    if (auto reply = awaitBriefly(*description_, ticket_)) {
        awaited_.reset();
        driveSectors_ = reply->driveSectors;
        showDescription(*reply);
        return;
    }
    showDescription(Described{lba, 0, Structure{}, std::nullopt, std::nullopt});
    LblHeading->setText(readingHeading(lba));
    showIndexing();
    indexingTimer_->start();
}

void StructureWindow::showIndexing() {
    if (!awaited_) {
        indexingTimer_->stop();
        return;
    }
    if (const auto filesSeen = owners_->indexing())
        fillOwnerText(::shown(indexingWords(*filesSeen)));
}

void StructureWindow::request(std::uint64_t lba, const std::vector<std::uint8_t>& bytes) {
    // The job asks the device through a reader of its own, over a copy of
    // the drive: the window never waits for the device. The drive's size is
    // asked once per drive selected. A later request stops it at its next
    // read, so a sector the user has left holds up the next one no longer
    // than the read the device is making. Whose a data sector is, is asked
    // of the drive's files the job keeps: the first question in a partition
    // walks its file system whole, showing how far it has got, and holds up
    // the requests after it meanwhile, whose latest alone is answered; only
    // another drive selected stops the walk.
    ticket_ = description_->request([&device = host_.reader().device(), drive = host_.driveState(),
                                     known = driveSectors_, lba, bytes, owners = owners_,
                                     selection = selection_](const std::stop_token& stop) {
        const SectorReader reader(device, drive);
        const std::uint64_t sectors = known ? *known : driveSectorsOf(device, drive);
        const ReaderSectorSource all(reader, drive.BytesPerSector, sectors);
        const StoppableSectorSource source(all, stop);
        std::vector<std::uint8_t> sector = bytes;
        if (sector.empty()) {
            if (const auto read = source.read(lba, 1, sector); !read)
                return Described{lba, sectors, Structure{}, read.failure(), std::nullopt};
        }
        Described described{lba, sectors, describeSector(source, lba, sector), std::nullopt,
                            std::nullopt};
        if (described.structure.kind == StructureKind::Unknown && !stop.stop_requested())
            described.owner = owners->ownerOf(device, drive, selection, sectors, lba);
        return described;
    });
    awaited_ = lba;
}

void StructureWindow::showLateDescription() {
    auto reply = description_->take();
    if (!reply || reply->lba != awaited_) return;
    awaited_.reset();
    if (!isVisible()) return;
    driveSectors_ = reply->driveSectors;
    showDescription(*reply);
}

void StructureWindow::showDescription(const Described& described) {
    const bool hadFields = !structure_.fields.empty();
    structure_ = described.structure;
    LblHeading->setText(described.unreadable
                            ? unreadableHeading(described.lba, *described.unreadable)
                            : headingOf(described.lba, structure_));
    // A control whose content stays the same is left alone: scrolling
    // through data sectors repaints the heading only.
    if (hadFields || !structure_.fields.empty()) fillTree();
    fillChecks();
    fillOwner(described.owner);
}

void StructureWindow::fillOwner(const std::optional<SectorOwner>& owner) {
    fillOwnerText(owner ? ownerLines(*owner).join(QLatin1Char('\n')) : QString());
}

void StructureWindow::fillOwnerText(const QString& text) {
    if (text == LblOwner->text()) return;
    LblOwner->setText(text);
    LblOwner->setVisible(!text.isEmpty());
}

void StructureWindow::fillChecks() {
    QStringList lines;
    for (const Check& check : structure_.checks) lines << checkLine(check);
    for (const Words& note : structure_.notes) lines << noteLine(note);
    if (lines == shownChecks_) return;
    shownChecks_ = lines;
    LstChecks->clear();
    for (int i = 0; i < lines.size(); ++i) {
        auto* line = new QListWidgetItem(lines[i], LstChecks);
        if (i < static_cast<int>(structure_.checks.size()) &&
            !structure_.checks[static_cast<std::size_t>(i)].passed)
            line->setForeground(Qt::red);
    }
}

void StructureWindow::fillTree() {
    const QSignalBlocker quiet(TreeFields);
    TreeFields->clear();
    for (const Field& field : structure_.fields) TreeFields->addTopLevelItem(itemOf(field));
    TreeFields->expandAll();
    BtnFollow->setEnabled(false);
}

const QTreeWidgetItem* StructureWindow::selectedField() const {
    // Selected, not merely current: the focus entering the tree makes its
    // first row current, and that marks nothing.
    const QList<QTreeWidgetItem*> selected = TreeFields->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void StructureWindow::TreeFieldsChange() {
    const QTreeWidgetItem* item = selectedField();
    if (!item) {
        host_.hexView().clearHighlight();
        BtnFollow->setEnabled(false);
        return;
    }
    host_.hexView().setHighlight(item->data(0, kOffsetRole).toUInt(),
                                 item->data(0, kLengthRole).toUInt());
    BtnFollow->setEnabled(item->data(0, kTargetRole).isValid());
}

void StructureWindow::BtnFollowClick() {
    const QTreeWidgetItem* item = selectedField();
    if (!item || !item->data(0, kTargetRole).isValid()) return;
    host_.showSector(item->data(0, kTargetRole).toULongLong(), std::nullopt);
}

QTreeWidgetItem* StructureWindow::innermostAt(QTreeWidgetItem* parent,
                                              std::uint32_t byteOffset) const {
    const int count = parent ? parent->childCount() : TreeFields->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : TreeFields->topLevelItem(i);
        const std::uint32_t offset = item->data(0, kOffsetRole).toUInt();
        const std::uint32_t length = item->data(0, kLengthRole).toUInt();
        if (byteOffset < offset || byteOffset - offset >= length) continue;
        QTreeWidgetItem* inner = innermostAt(item, byteOffset);
        return inner ? inner : item;
    }
    return nullptr;
}

void StructureWindow::VstByteClick(std::uint32_t byteOffset) {
    if (!isVisible()) return;
    if (QTreeWidgetItem* item = innermostAt(nullptr, byteOffset)) {
        TreeFields->setCurrentItem(item);
        TreeFields->scrollToItem(item);
    } else {
        TreeFields->clearSelection();
    }
}

void StructureWindow::hideEvent(QHideEvent* event) {
    // What the window marked goes with it: the hex view looks as it did.
    host_.hexView().clearHighlight();
    QDialog::hideEvent(event);
}
